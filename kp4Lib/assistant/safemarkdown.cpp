#include "safemarkdown.h"

#include <QStringList>

namespace {

// The fence marker of a line that opens or closes a fenced code block ("```" or "~~~", after
// at most three spaces), empty otherwise.
QString fenceOf(const QString& line)
{
    int at = 0;
    while (at < line.size() && at < 3 && line.at(at) == QLatin1Char(' '))
        ++at;
    const QStringView rest = QStringView(line).mid(at);
    if (rest.startsWith(QLatin1String("```")))
        return QStringLiteral("```");
    if (rest.startsWith(QLatin1String("~~~")))
        return QStringLiteral("~~~");
    return {};
}

int runLength(const QString& line, int at, QChar c)
{
    int end = at;
    while (end < line.size() && line.at(end) == c)
        ++end;
    return end - at;
}

// The end of the code span opened by `length` backticks at `at`, or -1 when it is not closed
// on this line.
int codeSpanEnd(const QString& line, int at, int length)
{
    for (int i = at + length; i < line.size();) {
        const int run = runLength(line, i, QLatin1Char('`'));
        if (run == length)
            return i + run;
        i += run ? run : 1;
    }
    return -1;
}

QString safeLine(const QString& line)
{
    QString out;
    out.reserve(line.size() + 8);
    for (int i = 0; i < line.size();) {
        const QChar c = line.at(i);
        if (c == QLatin1Char('\\') && i + 1 < line.size()) {
            out += line.mid(i, 2); // an escape the author wrote stays as written
            i += 2;
        } else if (c == QLatin1Char('`')) {
            const int length = runLength(line, i, c);
            const int end = codeSpanEnd(line, i, length);
            const int next = end < 0 ? i + length : end;
            out += line.mid(i, next - i);
            i = next;
        } else if (c == QLatin1Char('<')) {
            out += QLatin1String("\\<");
            ++i;
        } else if (c == QLatin1Char('!') && i + 1 < line.size()
                   && line.at(i + 1) == QLatin1Char('[')) {
            out += QLatin1String("\\!");
            ++i;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

} // namespace

QString safeMarkdown(const QString& markdown)
{
    QStringList lines = markdown.split(QLatin1Char('\n'));
    QString openFence;
    for (QString& line : lines) {
        const QString fence = fenceOf(line);
        if (!openFence.isEmpty()) {
            if (fence == openFence)
                openFence.clear();
            continue;
        }
        if (!fence.isEmpty()) {
            openFence = fence;
            continue;
        }
        line = safeLine(line);
    }
    return lines.join(QLatin1Char('\n'));
}

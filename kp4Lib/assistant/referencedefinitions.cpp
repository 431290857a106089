#include "assistant/referencedefinitions.h"

#include <QList>
#include <QTextDocument>

#include <md4c.h>

namespace {

constexpr unsigned kDialect = unsigned(QTextDocument::MarkdownDialectGitHub);
// A definition's label, destination and title take a few lines at most.
constexpr int kMaxLines = 6;

int onBlock(MD_BLOCKTYPE type, void*, void* user)
{
    if (type != MD_BLOCK_DOC)
        *static_cast<bool*>(user) = true;
    return 0;
}

int onSpan(MD_SPANTYPE, void*, void* user)
{
    *static_cast<bool*>(user) = true;
    return 0;
}

int onText(MD_TEXTTYPE, const MD_CHAR*, MD_SIZE, void* user)
{
    *static_cast<bool*>(user) = true;
    return 0;
}

// md4c reads the text as definitions only: it shows nothing at all.
bool onlyDefinitions(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    bool shows = false;
    const MD_PARSER parser{0, kDialect, onBlock, onBlock, onSpan, onSpan, onText, nullptr, nullptr};
    return md_parse(utf8.constData(), MD_SIZE(utf8.size()), &parser, &shows) == 0 && !shows;
}

// How much of the line is container markers (indent, quote marks, one list marker) before a
// "[", or -1 when no "[" follows them.
qsizetype prefixBeforeLabel(QStringView line, bool* listItem)
{
    qsizetype at = 0;
    bool& marker = *listItem;
    marker = false;
    while (at < line.size()) {
        const QChar c = line.at(at);
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('>')) {
            ++at;
        } else if (!marker
                   && (c == QLatin1Char('-') || c == QLatin1Char('+') || c == QLatin1Char('*'))
                   && at + 1 < line.size() && line.at(at + 1) == QLatin1Char(' ')) {
            marker = true;
            at += 2;
        } else if (!marker && c.isDigit()) {
            qsizetype end = at;
            while (end < line.size() && line.at(end).isDigit())
                ++end;
            if (end + 1 >= line.size()
                || (line.at(end) != QLatin1Char('.') && line.at(end) != QLatin1Char(')'))
                || line.at(end + 1) != QLatin1Char(' '))
                return -1;
            marker = true;
            at = end + 2;
        } else {
            break;
        }
    }
    return at < line.size() && line.at(at) == QLatin1Char('[') ? at : -1;
}

// A line after the first, without the container's indent or quote marks (at most `width`
// characters of them).
QStringView withoutPrefix(QStringView line, qsizetype width)
{
    qsizetype at = 0;
    while (at < width && at < line.size()
           && (line.at(at) == QLatin1Char(' ') || line.at(at) == QLatin1Char('>')))
        ++at;
    return line.mid(at);
}

// A fence line ("```", "~~~", at most three spaces in): code until the same fence comes again.
QStringView fenceOf(QStringView line)
{
    qsizetype indent = 0;
    while (indent < line.size() && line.at(indent) == QLatin1Char(' '))
        ++indent;
    if (indent > 3 || indent >= line.size())
        return {};
    const QChar c = line.at(indent);
    if (c != QLatin1Char('`') && c != QLatin1Char('~'))
        return {};
    qsizetype run = 0;
    while (indent + run < line.size() && line.at(indent + run) == c)
        ++run;
    return run >= 3 ? line.mid(indent, run) : QStringView();
}

} // namespace

void ReferenceDefinitions::scan(QStringView block)
{
    if (!block.contains(QLatin1String("]:")))
        return;
    const QList<QStringView> lines = block.split(QLatin1Char('\n'));
    QStringView fence;
    // A definition cannot interrupt a paragraph: it begins a block, or follows another one.
    bool blockStart = true;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringView fenceHere = fenceOf(lines.at(i));
        if (!fence.isEmpty()) {
            if (fenceHere.startsWith(fence))
                fence = {};
            blockStart = fence.isEmpty();
            continue;
        }
        if (!fenceHere.isEmpty()) {
            fence = fenceHere;
            continue;
        }
        bool listItem = false;
        const qsizetype prefix = prefixBeforeLabel(lines.at(i), &listItem);
        const bool starts = blockStart || listItem;
        blockStart = lines.at(i).trimmed().isEmpty();
        if (prefix < 0 || !starts)
            continue;
        // The longest run of lines from here that md4c reads as definitions only.
        QString candidate;
        QString found;
        qsizetype used = 0;
        for (qsizetype k = i; k < lines.size() && k < i + kMaxLines; ++k) {
            const QStringView line =
                    k == i ? lines.at(k).mid(prefix) : withoutPrefix(lines.at(k), prefix);
            if (line.trimmed().isEmpty())
                break;
            candidate += line;
            candidate += QLatin1Char('\n');
            if (onlyDefinitions(candidate)) {
                found = candidate;
                used = k - i;
            }
        }
        if (found.isEmpty() || m_text.size() + found.size() + 1 > kMaxLength)
            continue;
        m_text += found + QLatin1Char('\n');
        ++m_count;
        i += used;
        blockStart = true;
    }
}

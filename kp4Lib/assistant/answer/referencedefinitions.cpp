#include "assistant/answer/referencedefinitions.h"

#include "assistant/answer/markdownstructure.h"
#include "assistant/answer/safemarkdown.h"

#include <QList>
#include <QSet>

namespace {

// A definition's label, destination and title take a few lines at most.
constexpr int kMaxLines = 6;
// CommonMark's longest label.
constexpr qsizetype kMaxLabel = 999;

// md4c reads the text as definitions only: it shows nothing at all.
bool onlyDefinitions(const QString& text)
{
    return MarkdownStructure::showsNothing(text);
}

// How much of the line is container markers (indent, quote marks, one list marker) before a
// "[", or -1 when no "[" follows them.
qsizetype prefixBeforeLabel(QStringView line)
{
    qsizetype at = 0;
    bool marker = false;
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

// A key every label md4c matches with the label shares (md4c folds case fully: "ẞ", "ß" and
// "SS" match, "ﬀ" and "FF"), which a few labels md4c tells apart may share too: md4c itself
// decides which definition a reference takes, as a block is read with every definition of the
// keys it names. Its runs of white space are one space; Qt's upper and lower casing are full
// ("ß" to "SS", "İ" to "i̇"), its case folding simple, so the three together, until they settle,
// take each label to what md4c folds it to; marks over letters are dropped.
QString keyOf(QStringView label)
{
    QString key = label.toString().simplified();
    for (int round = 0; round < 4; ++round) {
        QString folded = key.toUpper().toLower().toCaseFolded();
        if (folded == key)
            break;
        key = std::move(folded);
    }
    key.removeIf([](QChar c) { return c.category() == QChar::Mark_NonSpacing; });
    return key;
}

// The label of a definition: from its "[" to the first "]" not escaped.
QStringView labelOf(QStringView definition)
{
    const qsizetype open = definition.indexOf(QLatin1Char('['));
    for (qsizetype i = open + 1; i < definition.size(); ++i) {
        if (definition.at(i) == QLatin1Char('\\'))
            ++i;
        else if (definition.at(i) == QLatin1Char(']'))
            return definition.sliced(open + 1, i - open - 1);
    }
    return {};
}

struct Line
{
    qsizetype from = 0;
    qsizetype to = 0;
    qsizetype utf8From = 0;
    qsizetype utf8To = 0;
};

QList<Line> linesOf(QStringView block)
{
    QList<Line> lines;
    qsizetype utf8 = 0;
    for (qsizetype at = 0; at < block.size();) {
        qsizetype next = 0;
        const qsizetype end = MarkdownStructure::lineEnd(block, at, &next);
        const qsizetype size = block.sliced(at, end - at).toUtf8().size();
        lines.append({at, end, utf8, utf8 + size});
        if (next < 0)
            next = end < block.size() ? block.size() : end;
        utf8 += size + block.sliced(end, next - end).toUtf8().size();
        if (next <= at)
            break;
        at = next;
    }
    return lines;
}

} // namespace

void ReferenceDefinitions::scan(QStringView block)
{
    if (!block.contains(QLatin1String("]:")))
        return;
    const QByteArray utf8 = block.toUtf8();
    const QList<bool> shown = MarkdownStructure::shownBytes(utf8);
    const QList<Line> lines = linesOf(block);
    // A line md4c shows nothing of: blank, a fence or a rule, or part of a definition.
    const auto hidden = [&](const Line& line) {
        for (qsizetype i = line.utf8From; i < line.utf8To; ++i) {
            if (shown.at(i))
                return false;
        }
        return !MarkdownStructure::isBlank(block.sliced(line.from, line.to - line.from));
    };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringView first = block.sliced(lines.at(i).from, lines.at(i).to - lines.at(i).from);
        const qsizetype prefix = prefixBeforeLabel(first);
        if (prefix < 0 || !hidden(lines.at(i)))
            continue;
        // The longest run of hidden lines from here that md4c reads as definitions only.
        QStringList candidate;
        qsizetype used = -1;
        for (qsizetype k = i; k < lines.size() && k < i + kMaxLines && hidden(lines.at(k)); ++k) {
            const QStringView line =
                    block.sliced(lines.at(k).from, lines.at(k).to - lines.at(k).from);
            candidate.append((k == i ? line.mid(prefix) : withoutPrefix(line, prefix)).toString()
                             + QLatin1Char('\n'));
            if (onlyDefinitions(candidate.join(QString())))
                used = k - i;
        }
        if (used < 0)
            continue;
        takeRun(candidate.first(used + 1));
        i += used;
    }
}

// A run of definitions, each keyed by its label: a definition begins at each line that begins
// with "[" (its destination and title never do), unless the run read so is not definitions
// only, then the run is one.
void ReferenceDefinitions::takeRun(const QStringList& lines)
{
    QStringList definitions;
    for (const QString& line : lines) {
        if (definitions.isEmpty() || line.startsWith(QLatin1Char('[')))
            definitions.append(line);
        else
            definitions.last() += line;
    }
    for (const QString& definition : std::as_const(definitions)) {
        if (!onlyDefinitions(definition)) {
            const QString run = lines.join(QString());
            take(labelOf(run), run);
            return;
        }
    }
    for (const QString& definition : std::as_const(definitions))
        take(labelOf(definition), definition);
}

void ReferenceDefinitions::take(QStringView label, const QString& definition)
{
    const QString key = keyOf(label);
    if (key.isEmpty() || m_length + definition.size() + 1 > kMaxLength)
        return;
    m_safe[key].append(safeMarkdown(definition));
    m_length += definition.size() + 1;
    ++m_count;
}

QStringList ReferenceDefinitions::labelsIn(QStringView text)
{
    QStringList labels;
    QSet<QString> seen;
    for (qsizetype open = text.indexOf(QLatin1Char('[')); open >= 0;) {
        qsizetype next = -1;
        for (qsizetype i = open + 1; i < text.size() && i <= open + kMaxLabel + 1; ++i) {
            const QChar c = text.at(i);
            if (c == QLatin1Char('\\')) {
                ++i;
            } else if (c == QLatin1Char('[')) {
                next = i;
                break;
            } else if (c == QLatin1Char(']')) {
                const QString key = keyOf(text.sliced(open + 1, i - open - 1));
                if (!key.isEmpty() && !seen.contains(key)) {
                    seen.insert(key);
                    labels.append(key);
                }
                break;
            }
        }
        open = next >= 0 ? next : text.indexOf(QLatin1Char('['), open + 1);
    }
    return labels;
}

QString ReferenceDefinitions::definitionsOf(const QStringList& labels, int* found) const
{
    QString text;
    int count = 0;
    for (const QString& label : labels) {
        const auto it = m_safe.constFind(label);
        if (it == m_safe.cend())
            continue;
        text += it.value().join(QString());
        count += int(it.value().size());
    }
    if (found)
        *found = count;
    return text;
}

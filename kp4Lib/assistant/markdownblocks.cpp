#include "assistant/markdownblocks.h"

namespace {

qsizetype indentOf(QStringView line)
{
    qsizetype indent = 0;
    while (indent < line.size() && line.at(indent) == QLatin1Char(' '))
        ++indent;
    return indent;
}

bool isBlank(QStringView line)
{
    return line.trimmed().isEmpty();
}

// The run of "`" or "~" a fence line opens or closes with (at most three spaces in).
qsizetype fenceRun(QStringView line, QChar* fenceChar)
{
    const qsizetype indent = indentOf(line);
    if (indent > 3 || indent >= line.size())
        return 0;
    const QChar c = line.at(indent);
    if (c != QLatin1Char('`') && c != QLatin1Char('~'))
        return 0;
    qsizetype run = 0;
    while (indent + run < line.size() && line.at(indent + run) == c)
        ++run;
    if (run < 3)
        return 0;
    // A backtick fence's info string holds no backtick ("```x```" is inline code).
    if (c == QLatin1Char('`') && line.mid(indent + run).contains(QLatin1Char('`')))
        return 0;
    *fenceChar = c;
    return run;
}

// "-", "+", "*" followed by a space, or digits with "." or ")": a list item, which may continue
// the list before the blank line.
bool startsListItem(QStringView line)
{
    const QChar first = line.at(0);
    if (first == QLatin1Char('-') || first == QLatin1Char('+') || first == QLatin1Char('*'))
        return line.size() == 1 || line.at(1).isSpace();
    qsizetype digits = 0;
    while (digits < line.size() && line.at(digits).isDigit())
        ++digits;
    if (digits == 0 || digits == line.size())
        return false;
    const QChar after = line.at(digits);
    return after == QLatin1Char('.') || after == QLatin1Char(')');
}

// The HTML blocks that run over blank lines, up to their end marker: "<script", "<pre",
// "<style", "<textarea" (to the closing tag), a comment, a processing instruction, a
// declaration and a CDATA section. The end marker, or "" when the line opens none.
QString htmlBlockEnd(QStringView line)
{
    const qsizetype indent = indentOf(line);
    if (indent > 3)
        return {};
    const QStringView start = line.mid(indent);
    if (!start.startsWith(QLatin1Char('<')))
        return {};
    for (const char* tag : {"script", "pre", "style", "textarea"}) {
        const QLatin1String name(tag);
        if (!start.mid(1).startsWith(name, Qt::CaseInsensitive))
            continue;
        const qsizetype after = 1 + name.size();
        if (after == start.size() || start.at(after) == QLatin1Char('>')
            || start.at(after) == QLatin1Char(' ') || start.at(after) == QLatin1Char('\t'))
            return QStringLiteral("</") + name + QLatin1Char('>');
    }
    if (start.startsWith(QLatin1String("<!--")))
        return QStringLiteral("-->");
    if (start.startsWith(QLatin1String("<?")))
        return QStringLiteral("?>");
    if (start.startsWith(QLatin1String("<![CDATA[")))
        return QStringLiteral("]]>");
    if (start.size() > 2 && start.at(1) == QLatin1Char('!') && start.at(2).unicode() < 128
        && start.at(2).isLetter())
        return QStringLiteral(">");
    return {};
}

} // namespace

void MarkdownBlocks::append(QStringView text)
{
    m_text += text;
    scan(false);
}

void MarkdownBlocks::finish()
{
    scan(true);
}

void MarkdownBlocks::clear()
{
    *this = MarkdownBlocks();
}

QStringView MarkdownBlocks::block(qsizetype index) const
{
    const qsizetype from = index == 0 ? 0 : m_cuts.at(index - 1);
    const qsizetype to = index < m_cuts.size() ? m_cuts.at(index) : m_text.size();
    return QStringView(m_text).mid(from, to - from);
}

// Whole lines only, so a cut never depends on where the text was broken into pieces; the last
// line once the text is complete.
void MarkdownBlocks::scan(bool toEnd)
{
    while (m_scanned < m_text.size()) {
        const qsizetype end = m_text.indexOf(QLatin1Char('\n'), m_scanned);
        if (end < 0 && !toEnd) {
            cutEarly(m_scanned);
            return;
        }
        const qsizetype lineEnd = end < 0 ? m_text.size() : end;
        scanLine(m_scanned, lineEnd);
        m_scanned = end < 0 ? m_text.size() : end + 1;
    }
}

// The line still arriving already begins a new block when its first characters say so: the
// previous block closes now rather than when the line ends. The complete line decides the same.
void MarkdownBlocks::cutEarly(qsizetype from)
{
    if (!m_previousBlank || m_fenceLength > 0 || !m_htmlEnd.isEmpty()
        || (!m_cuts.isEmpty() && m_cuts.last() == from))
        return;
    const QStringView start = QStringView(m_text).mid(from);
    const QChar first = start.at(0);
    // A reference definition or a list item is known only from more of the line.
    if (first.isSpace() || first == QLatin1Char('['))
        return;
    const bool marker =
            first == QLatin1Char('-') || first == QLatin1Char('+') || first == QLatin1Char('*');
    if (marker && start.size() < 2)
        return;
    if (first.isDigit()) {
        qsizetype digits = 0;
        while (digits < start.size() && start.at(digits).isDigit())
            ++digits;
        if (digits == start.size())
            return;
    }
    if (!startsListItem(start))
        m_cuts.append(from);
}

void MarkdownBlocks::scanLine(qsizetype from, qsizetype to)
{
    QStringView line = QStringView(m_text).mid(from, to - from);
    if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    if (m_fenceLength > 0) {
        QChar closing;
        const qsizetype run = fenceRun(line, &closing);
        if (run >= m_fenceLength && closing == m_fenceChar
            && isBlank(line.mid(indentOf(line) + run)))
            m_fenceLength = 0;
        m_previousBlank = false;
        return;
    }
    if (!m_htmlEnd.isEmpty()) {
        if (line.contains(m_htmlEnd, Qt::CaseInsensitive))
            m_htmlEnd.clear();
        m_previousBlank = false;
        return;
    }
    const bool blank = isBlank(line);
    const bool cutAlready = !m_cuts.isEmpty() && m_cuts.last() == from;
    if (!blank && m_previousBlank && !cutAlready && !line.at(0).isSpace() && !startsListItem(line))
        m_cuts.append(from);
    m_fenceLength = fenceRun(line, &m_fenceChar);
    m_htmlEnd = htmlBlockEnd(line);
    // The end marker may close the block on its own first line.
    if (!m_htmlEnd.isEmpty()
        && line.mid(indentOf(line) + 2).contains(m_htmlEnd, Qt::CaseInsensitive))
        m_htmlEnd.clear();
    m_previousBlank = blank;
}

bool MarkdownBlocks::endsInside() const
{
    return m_fenceLength > 0 || !m_htmlEnd.isEmpty();
}

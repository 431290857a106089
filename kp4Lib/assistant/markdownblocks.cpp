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

// "[label]:" at most three spaces in.
bool definesReference(QStringView line)
{
    const qsizetype indent = indentOf(line);
    if (indent > 3 || indent >= line.size() || line.at(indent) != QLatin1Char('['))
        return false;
    const qsizetype close = line.indexOf(QLatin1String("]:"), indent + 1);
    return close > indent + 1;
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
    if (!m_previousBlank || m_uncut || m_fenceLength > 0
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
    const bool blank = isBlank(line);
    if (!blank && definesReference(line)) {
        m_uncut = true;
        m_cuts.clear();
    }
    const bool cutAlready = !m_cuts.isEmpty() && m_cuts.last() == from;
    if (!blank && m_previousBlank && !m_uncut && !cutAlready && !line.at(0).isSpace()
        && !startsListItem(line))
        m_cuts.append(from);
    m_fenceLength = fenceRun(line, &m_fenceChar);
    m_previousBlank = blank;
}

#include "assistant/answer/markdownblocks.h"

#include "assistant/answer/markdownstructure.h"

#include <algorithm>

namespace {

// "-", "+", "*" followed by a space, a tab or the line's end, or up to nine digits with "." or
// ")" followed by the same: a list item, which may continue the list after a blank line.
bool looksLikeListItem(QStringView line)
{
    const auto endsMarker = [&line](qsizetype at) {
        return at == line.size() || line.at(at) == QLatin1Char(' ')
               || line.at(at) == QLatin1Char('\t');
    };
    const QChar first = line.at(0);
    if (first == QLatin1Char('-') || first == QLatin1Char('+') || first == QLatin1Char('*'))
        return endsMarker(1);
    qsizetype digits = 0;
    while (digits < line.size() && digits < 10 && line.at(digits).isDigit())
        ++digits;
    if (digits == 0 || digits > 9 || digits == line.size())
        return false;
    const QChar after = line.at(digits);
    return (after == QLatin1Char('.') || after == QLatin1Char(')')) && endsMarker(digits + 1);
}

// A line still arriving whose first character can begin a list item is known only from more.
bool mayBeginListItem(QChar first)
{
    return first == QLatin1Char('-') || first == QLatin1Char('+') || first == QLatin1Char('*')
           || first.isDigit();
}

// The first line start after `from` and before `before`, else `before`: only that span is looked
// at. A CR at the end of the text counts as a line end.
qsizetype lineStartFrom(QStringView text, qsizetype from, qsizetype before)
{
    for (qsizetype i = from; i < before; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\n')
            || (c == QLatin1Char('\r')
                && (i + 1 == text.size() || text.at(i + 1) != QLatin1Char('\n'))))
            return i + 1;
    }
    return before;
}

} // namespace

void MarkdownBlocks::append(QStringView text)
{
    m_text += text;
    scan();
    // What stands for the block follows the lines decided, so no later call carries it far.
    carryTo(m_checked);
}

void MarkdownBlocks::finish()
{
    m_finished = true;
    scan();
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

// The line at `from`, without its line end, at most `kReadLength` of it and never half a pair.
QStringView firstLineAt(QStringView text, qsizetype from, qsizetype before)
{
    const qsizetype end =
            lineStartFrom(text, from, qMin(before, from + MarkdownBlocks::kReadLength));
    QStringView line = text.sliced(from, end - from);
    while (!line.isEmpty()
           && (line.last() == QLatin1Char('\n') || line.last() == QLatin1Char('\r')))
        line.chop(1);
    if (!line.isEmpty() && line.last().isHighSurrogate())
        line.chop(1);
    return line;
}

// The last line start in `(from, to]`, else -1.
qsizetype lastLineStartIn(QStringView text, qsizetype from, qsizetype to)
{
    for (qsizetype at = to; at > from; --at) {
        const QChar before = text.at(at - 1);
        if (before == QLatin1Char('\n')
            || (before == QLatin1Char('\r')
                && (at == text.size() || text.at(at) != QLatin1Char('\n'))))
            return at;
    }
    return -1;
}

QByteArray MarkdownBlocks::carried(QStringView text, qsizetype* at, qsizetype line,
                                   QByteArray standing)
{
    while (line - *at > kReadLength) {
        qsizetype next = lastLineStartIn(text, *at, *at + kReadLength);
        QByteArray read = standing;
        if (next < 0) {
            // A line longer than a step is read as its start and its end; one that runs on past
            // `line` (the end of a text, not a line start) is read from its start.
            const qsizetype end = MarkdownStructure::lineEnd(text, *at, &next);
            if (next < 0 || next > line)
                break;
            qsizetype head = *at + kReadLength / 2;
            if (text.at(head - 1).isHighSurrogate())
                --head;
            qsizetype tail = end - kReadLength / 2;
            if (text.at(tail).isLowSurrogate())
                ++tail;
            read += text.sliced(*at, head - *at).toUtf8() + text.sliced(tail, next - tail).toUtf8();
        } else {
            read += text.sliced(*at, next - *at).toUtf8();
        }
        standing = MarkdownStructure::standIn(read, kReadLength);
        *at = next;
    }
    return standing;
}

QString MarkdownBlocks::endOf(QStringView text)
{
    if (text.size() <= 2 * kReadLength)
        return text.toString();
    qsizetype tail = lineStartFrom(text, text.size() - kReadLength, text.size());
    if (tail == text.size())
        tail = text.at(text.size() - kReadLength).isLowSurrogate() ? text.size() - kReadLength + 1
                                                                   : text.size() - kReadLength;
    // The last line before the tail that follows a blank line and begins without indent.
    qsizetype first = 0;
    bool previousBlank = false;
    for (qsizetype at = 0; at < tail;) {
        qsizetype next = 0;
        const qsizetype end = MarkdownStructure::lineEnd(text, at, &next);
        const QStringView line = text.sliced(at, end - at);
        const bool blank = MarkdownStructure::isBlank(line);
        if (previousBlank && !blank && line.at(0) != QLatin1Char(' ')
            && line.at(0) != QLatin1Char('\t'))
            first = at;
        previousBlank = blank;
        if (next < 0)
            break;
        at = next;
    }
    // Beyond its steps the block's first line, a blank line, stands for it.
    QByteArray standing;
    qsizetype at = first;
    const qsizetype reach = tail - qsizetype(kEndSteps) * kReadLength;
    if (reach > first) {
        standing = firstLineAt(text, first, tail).toUtf8() + "\n\n";
        at = lineStartFrom(text, reach, tail);
    }
    standing = carried(text, &at, tail, standing);
    return QString::fromUtf8(standing) + text.sliced(at).toString();
}

void MarkdownBlocks::carryTo(qsizetype line)
{
    const qsizetype base = m_cuts.isEmpty() ? 0 : m_cuts.last();
    if (m_standingAt < base) {
        m_standingAt = base;
        m_standing.clear();
    }
    m_standing = carried(m_text, &m_standingAt, line, m_standing);
}

MarkdownBlocks::Reading MarkdownBlocks::readingFor(qsizetype line, qsizetype end)
{
    const QStringView text(m_text);
    carryTo(line);
    Reading reading;
    reading.from = m_standingAt;
    reading.utf8 = m_standing;
    reading.fromBytes = reading.utf8.size();
    reading.utf8 += text.sliced(reading.from, end - reading.from).toUtf8();
    return reading;
}

// Lines are decided once, in order: a complete line, or one still arriving whose first
// character already tells (what follows on it cannot change whether the block before it is
// closed), so the cuts never depend on where the text was broken into pieces. md4c reads a
// bounded piece for each (`readingFor`): a line longer than `kReadLength` is decided by its
// start, a long block by its first line and its last lines.
void MarkdownBlocks::scan()
{
    const QStringView text(m_text);
    // The lines of blocks begun before them, from one reading of the open block up to a little
    // past the line first asked about: each later line it covers is then decided without a
    // reading of its own, unless it is the first line of a block.
    QList<MarkdownStructure::Shown> shown;
    qsizetype shownTo = -1;
    qsizetype bytesAt = -1;
    const auto inside = [&](qsizetype at, qsizetype end) {
        if (end > shownTo) {
            shownTo = qMin(text.size(), end + kReadLength);
            const Reading reading = readingFor(at, shownTo);
            shown = MarkdownStructure::shownTexts(reading.utf8);
            bytesAt = reading.fromBytes
                      + text.sliced(reading.from, at - reading.from).toUtf8().size();
        }
        const qsizetype lineBytes = text.sliced(at, end - at).toUtf8().size();
        for (auto it = std::lower_bound(shown.cbegin(), shown.cend(), bytesAt);
             it != shown.cend() && it->at < bytesAt + lineBytes; ++it) {
            if (it->blockFirst < bytesAt)
                return true;
        }
        return false;
    };
    qsizetype at = m_checked;
    while (at < text.size()) {
        qsizetype next = 0;
        // The line still arriving was searched for its end up to where it had arrived.
        const qsizetype searched = qMax(at, m_searched - 1);
        const qsizetype end = MarkdownStructure::lineEnd(text, searched, &next);
        const bool complete = next >= 0 || m_finished;
        const QStringView line = text.sliced(at, end - at);
        const bool blank = MarkdownStructure::isBlank(line);
        const bool candidate = m_previousBlank && !blank && line.at(0) != QLatin1Char(' ')
                               && line.at(0) != QLatin1Char('\t')
                               && (m_cuts.isEmpty() || m_cuts.last() < at);
        if (!complete) {
            m_searched = text.size();
            if (candidate && !mayBeginListItem(line.at(0))
                && cutsBefore(at, qMin(text.size(), at + kReadLength)))
                m_cuts.append(at);
            return;
        }
        const qsizetype lineEnd = next < 0 ? end : next;
        // A line too long to read whole is decided by its start, as while it arrived.
        const bool whole = end - at <= kReadLength;
        if (candidate && !looksLikeListItem(line) && !inside(at, whole ? end : at + kReadLength)
            && cutsBefore(at, whole ? lineEnd : at + kReadLength))
            m_cuts.append(at);
        // A line past the reading is read anew with the next line asked about.
        if (bytesAt >= 0 && lineEnd <= shownTo)
            bytesAt += text.sliced(at, lineEnd - at).toUtf8().size();
        else
            shownTo = -1;
        m_previousBlank = blank;
        if (next < 0) {
            m_checked = text.size();
            return;
        }
        at = next;
        m_checked = at;
    }
}

// md4c reads the open block up to `line` as closed there, the line (to `end`) starting anew, and
// Qt's reader would not take the line into a list item left empty before it.
bool MarkdownBlocks::cutsBefore(qsizetype line, qsizetype end)
{
    const Reading reading = readingFor(line, end);
    const qsizetype lineBytes =
            reading.fromBytes
            + QStringView(m_text).sliced(reading.from, line - reading.from).toUtf8().size();
    return MarkdownStructure::splitsAt(reading.utf8, lineBytes, reading.utf8.size())
           && !MarkdownStructure::endsInEmptyItem(reading.utf8, lineBytes);
}

bool MarkdownBlocks::endsInside() const
{
    return !MarkdownStructure::endsClosed(block(closedCount()));
}

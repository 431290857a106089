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

} // namespace

void MarkdownBlocks::append(QStringView text)
{
    m_text += text;
    scan();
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

// Lines are decided once, in order: a complete line, or one still arriving whose first
// character already tells (what follows on it cannot change whether the block before it is
// closed), so the cuts never depend on where the text was broken into pieces.
void MarkdownBlocks::scan()
{
    const QStringView text(m_text);
    // The lines of blocks begun before them, from one reading of the open block, made when a
    // complete line is first asked about: each later line is then decided without a reading
    // of its own, unless it is the first line of a block.
    const qsizetype base = m_cuts.isEmpty() ? 0 : m_cuts.last();
    QList<MarkdownStructure::Shown> shown;
    qsizetype bytesAt = -1;
    const auto inside = [&](qsizetype at, qsizetype end) {
        if (bytesAt < 0) {
            shown = MarkdownStructure::shownTexts(text.sliced(base).toUtf8());
            bytesAt = text.sliced(base, at - base).toUtf8().size();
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
            if (candidate && !mayBeginListItem(line.at(0)) && cutsBefore(at, text.size()))
                m_cuts.append(at);
            return;
        }
        const qsizetype lineEnd = next < 0 ? end : next;
        if (candidate && !looksLikeListItem(line) && !inside(at, end) && cutsBefore(at, lineEnd))
            m_cuts.append(at);
        if (bytesAt >= 0)
            bytesAt += text.sliced(at, lineEnd - at).toUtf8().size();
        m_previousBlank = blank;
        if (next < 0) {
            m_checked = text.size();
            return;
        }
        at = next;
        m_checked = at;
    }
}

// md4c reads the open block up to `line` as closed there, the line (to `end`) starting anew.
bool MarkdownBlocks::cutsBefore(qsizetype line, qsizetype end)
{
    const qsizetype from = m_cuts.isEmpty() ? 0 : m_cuts.last();
    const QStringView open = QStringView(m_text).sliced(from, end - from);
    const QByteArray utf8 = open.toUtf8();
    return MarkdownStructure::splitsAt(utf8, open.first(line - from).toUtf8().size(), utf8.size());
}

bool MarkdownBlocks::endsInside() const
{
    return !MarkdownStructure::endsClosed(block(closedCount()));
}

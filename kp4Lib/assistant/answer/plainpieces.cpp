#include "assistant/answer/plainpieces.h"

#include "assistant/answer/markdownlayoutcost.h"

#include <algorithm>

PlainPieces::PlainPieces(QObject* parent)
    : ShownRowsModel(parent)
{}

int PlainPieces::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_shown.count() + 1;
}

QVariant PlainPieces::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const bool open = index.row() == m_shown.count();
    const ShownRows::Entry entry = open ? ShownRows::Entry{m_closed.size(), m_closed.size(), false}
                                        : m_shown.at(index.row());
    switch (role) {
    case PieceRole:
        return entry.gap ? QString()
               : open    ? shown(m_open, false)
                         : shown(m_closed.at(entry.first), true);
    case ShownRole:
        return !entry.gap;
    case LinesRole:
        if (open)
            return int(shown(m_open, false).count(QLatin1Char('\n')) + 1);
        return int(m_linesBefore.at(entry.last + 1) - m_linesBefore.at(entry.first));
    case CharactersRole:
        if (open)
            return int(m_open.size());
        return int(m_charactersBefore.at(entry.last + 1) - m_charactersBefore.at(entry.first));
    default:
        return {};
    }
}

QHash<int, QByteArray> PlainPieces::roleNames() const
{
    return {{PieceRole, "piece"},
            {ShownRole, "shown"},
            {LinesRole, "lines"},
            {CharactersRole, "characters"}};
}

// Where the line end at `at` ("\n", "\r\n" or a lone "\r") ends, or -1 while the text cannot
// tell yet (a "\r" at its end).
qsizetype PlainPieces::lineEndAt(QStringView text, qsizetype at)
{
    if (text.at(at) == QLatin1Char('\n'))
        return at + 1;
    if (at + 1 == text.size())
        return -1;
    return text.at(at + 1) == QLatin1Char('\n') ? at + 2 : at + 1;
}

// A piece as the view shows it: its line ends as "\n", and a closed one (`cut`) without the line
// end it was cut at.
QString PlainPieces::shown(QStringView piece, bool cut)
{
    if (cut && piece.endsWith(QLatin1Char('\n')))
        piece.chop(piece.endsWith(QLatin1String("\r\n")) ? 2 : 1);
    else if (cut && piece.endsWith(QLatin1Char('\r')))
        piece.chop(1);
    QString text = piece.toString();
    if (text.contains(QLatin1Char('\r'))) {
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    }
    return text;
}

// How much of a piece's bound the UTF-16 unit `c` takes: one for a unit of prose, of any script;
// `kSymbolWeight` for a unit of an emoji or symbol; two for a unit of a run without spaces past its
// `MarkdownLayoutCost::kWordLength`th (`run` counts the run so far, in the piece).
qsizetype PlainPieces::unitWeight(QChar c, qsizetype* run)
{
    *run = c.isSpace() ? 0 : *run + 1;
    if (MarkdownLayoutCost::isSymbolUnit(c))
        return kSymbolWeight;
    return *run > MarkdownLayoutCost::kWordLength ? 2 : 1;
}

qsizetype PlainPieces::weight(QStringView piece)
{
    qsizetype run = 0;
    qsizetype total = 0;
    for (const QChar c : piece)
        total += unitWeight(c, &run);
    return total;
}

// A piece may end before `at`: not inside a surrogate pair, nor inside what Qt draws as one
// character (before a mark, a variation selector, a joiner or a skin tone, after a joiner,
// between the two regional indicators of a flag: those counted from `from`, where a piece
// began).
bool PlainPieces::endsBefore(QStringView text, qsizetype from, qsizetype at)
{
    const QChar c = text.at(at);
    if (c.isLowSurrogate() || c.isMark() || c == QChar(0x200D) || text.at(at - 1) == QChar(0x200D))
        return false;
    if (!c.isHighSurrogate() || at + 1 == text.size())
        return true;
    const char32_t u = QChar::surrogateToUcs4(c, text.at(at + 1));
    if ((u >= 0x1F3FB && u <= 0x1F3FF) || (u >= 0xE0020 && u <= 0xE007F))
        return false;
    if (u < 0x1F1E6 || u > 0x1F1FF)
        return true;
    // Regional indicators pair from the first of their run.
    qsizetype before = 0;
    for (qsizetype i = at - 2; i >= from && text.at(i).isHighSurrogate() && i + 1 < at; i -= 2) {
        const char32_t v = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
        if (v < 0x1F1E6 || v > 0x1F1FF)
            break;
        ++before;
    }
    return before % 2 == 0;
}

// Where the piece that begins at `from` ends, or -1 while the text cannot tell yet. Only the
// piece's own characters are looked at, so a line of any length is cut in time in proportion to
// it. The bounds are weights (`weight`), so a piece of emoji is as costly to lay out as one of
// prose, not as long. A "\r\n" is never split: a piece ending in one may be a unit over
// `kMaxPiece`.
qsizetype PlainPieces::cutAfter(QStringView text, qsizetype from)
{
    qsizetype total = 0;
    qsizetype run = 0;
    qsizetype space = -1;
    qsizetype limit = -1;
    for (qsizetype at = from; at < text.size(); ++at) {
        const QChar c = text.at(at);
        if (total >= kMinPiece - 1 && (c == QLatin1Char('\n') || c == QLatin1Char('\r')))
            return lineEndAt(text, at);
        const qsizetype w = unitWeight(c, &run);
        if (total + w > kMaxPiece) {
            limit = at;
            break;
        }
        if (total >= kMinPiece && c == QLatin1Char(' '))
            space = at + 1;
        total += w;
        if (total == kMaxPiece) {
            limit = at + 1;
            break;
        }
    }
    // The character after the cut tells whether it may fall there (a skin tone, a flag's half).
    if (limit < 0 || limit == text.size()
        || (limit + 1 == text.size() && text.at(limit).isHighSurrogate()))
        return -1;
    if (space >= 0)
        return space;
    // Back to where a character Qt draws ends, within some units; else at least whole units.
    for (qsizetype end = limit; end > from + 1 && end > limit - kLongestCharacter; --end) {
        if (endsBefore(text, from, end))
            return end;
    }
    return text.at(limit - 1).isHighSurrogate() ? limit - 1 : limit;
}

// Closed pieces after the others, counted for the heights of the gaps they may fall in.
void PlainPieces::addClosed(const QStringList& closing)
{
    for (const QString& piece : closing) {
        m_closed.append(piece);
        m_closedLength += piece.size();
        const QString text = shown(piece, true);
        m_linesBefore.append(m_linesBefore.last() + text.count(QLatin1Char('\n')) + 1);
        m_charactersBefore.append(m_charactersBefore.last() + text.size());
    }
}

void PlainPieces::setText(QStringView text, bool grown)
{
    if (!grown) {
        beginResetModel();
        m_closed.clear();
        m_closedLength = 0;
        m_open.clear();
        m_linesBefore = {0};
        m_charactersBefore = {0};
        m_wanted.clear();
    }
    QStringList closing;
    qsizetype closedLength = m_closedLength;
    for (qsizetype end = cutAfter(text, closedLength); end >= 0;
         end = cutAfter(text, closedLength)) {
        closing.append(text.sliced(closedLength, end - closedLength).toString());
        closedLength = end;
    }
    const QStringView open = text.sliced(closedLength);
    if (!grown) {
        addClosed(closing);
        m_open = open.toString();
        m_shown.hideAll(m_closed.size());
        m_cursor = m_closed.size();
        endResetModel();
        return;
    }
    // The row that was open is the first piece closed now, or still the open one.
    const int wasOpen = m_shown.count();
    const bool changed = !closing.isEmpty() || open != m_open;
    if (!closing.isEmpty()) {
        const qsizetype hidden = hiddenOfGrown(closing, open);
        const qsizetype before = m_closed.size();
        beginInsertRows(QModelIndex(), wasOpen + 1,
                        wasOpen + int(closing.size() - hidden) + (hidden > 0 ? 1 : 0));
        addClosed(closing);
        m_shown.append();
        if (hidden > 0) {
            m_shown.appendHidden(hidden);
            m_cursor = qMax(m_cursor, before + hidden + 1);
        }
        for (qsizetype i = 1 + hidden; i < closing.size(); ++i)
            m_shown.append();
        m_open = open.toString();
        endInsertRows();
    } else {
        m_open = open.toString();
    }
    if (changed)
        emit dataChanged(index(wasOpen), index(wasOpen), {PieceRole, LinesRole, CharactersRole});
}

// Of the pieces that closed as the text grew, how many after the first (the piece that was
// open) wait for the steps: what arrived shows at once while it lays out within half a frame,
// the open piece and the latest first, so a flush of a line of emoji lays out no more than one
// of prose does.
qsizetype PlainPieces::hiddenOfGrown(const QStringList& closing, QStringView open)
{
    double spent = micros(open) + micros(closing.first());
    qsizetype shownFrom = closing.size();
    while (shownFrom > 1 && spent + micros(closing.at(shownFrom - 1)) <= kFlushUs) {
        spent += micros(closing.at(shownFrom - 1));
        --shownFrom;
    }
    return shownFrom - 1;
}

double PlainPieces::micros(QStringView piece)
{
    return kPerPieceUs + double(weight(piece)) * kPerCharacterUs
           + double(piece.count(QLatin1Char('\n')) + piece.count(QLatin1Char('\r'))) * kPerLineUs;
}

void PlainPieces::want(int row, qreal at)
{
    if (row < 0 || row >= m_shown.count() || !m_shown.at(row).gap)
        return;
    // The piece whose characters reach that far into the gap.
    const ShownRows::Entry gap = m_shown.at(row);
    const double target = double(m_charactersBefore.at(gap.first))
                          + qBound(0.0, double(at), 1.0)
                                    * double(m_charactersBefore.at(gap.last + 1)
                                             - m_charactersBefore.at(gap.first));
    const auto reaching = std::lower_bound(m_charactersBefore.cbegin() + gap.first + 1,
                                           m_charactersBefore.cbegin() + gap.last + 1, target);
    const qsizetype piece = (reaching - m_charactersBefore.cbegin()) - 1;
    if (!m_wanted.contains(piece))
        m_wanted.append(piece);
}

// Shows `piece` unless it is shown or would take `*spent` past `budget`.
bool PlainPieces::showPiece(qsizetype piece, double* spent, double budget)
{
    if (!m_shown.isShown(piece)) {
        const double cost = micros(m_closed.at(piece));
        if (*spent > 0 && *spent + cost > budget)
            return false;
        *spent += cost;
        const ShownRows::Notify notify = rowsNotify();
        m_shown.show(piece, &notify);
    }
    return true;
}

bool PlainPieces::showWanted(double* spent, double budget)
{
    qsizetype served = 0;
    while (served < m_wanted.size() && showPiece(m_wanted.at(served), spent, budget))
        ++served;
    m_wanted.remove(0, served);
    return unshown() == 0;
}

bool PlainPieces::showFromEnd(double* spent, double budget)
{
    showWanted(spent, budget);
    while (m_cursor > 0 && showPiece(m_cursor - 1, spent, budget))
        --m_cursor;
    if (unshown() == 0)
        m_wanted.clear();
    return unshown() == 0;
}

#include "assistant/answer/shownrows.h"

#include <algorithm>

void ShownRows::clear()
{
    m_entries.clear();
    m_rows = 0;
    m_unshown = 0;
}

void ShownRows::hideAll(qsizetype rows)
{
    clear();
    m_rows = rows;
    m_unshown = rows;
    if (rows > 0)
        m_entries.append({0, rows - 1, true});
}

void ShownRows::append()
{
    m_entries.append({m_rows, m_rows, false});
    ++m_rows;
}

void ShownRows::appendHidden(qsizetype rows)
{
    m_entries.append({m_rows, m_rows + rows - 1, true});
    m_rows += rows;
    m_unshown += rows;
}

int ShownRows::modelRowOf(qsizetype row) const
{
    const auto after =
            std::upper_bound(m_entries.cbegin(), m_entries.cend(), row,
                             [](qsizetype at, const Entry& entry) { return at < entry.first; });
    return int(after - m_entries.cbegin()) - 1;
}

// The gap `first .. last` holding `row` becomes what is left of it before the row, the row, and
// what is left after it: the rows that are new are inserted, the gap's own model row keeps the
// first part (or the row itself, when nothing is left before it).
void ShownRows::show(qsizetype row, const Notify* notify)
{
    const int at = modelRowOf(row);
    const Entry gap = m_entries.at(at);
    QList<Entry> parts;
    if (gap.first < row)
        parts.append({gap.first, row - 1, true});
    parts.append({row, row, false});
    if (row < gap.last)
        parts.append({row + 1, gap.last, true});
    const int added = int(parts.size()) - 1;
    if (added > 0 && notify)
        notify->inserting(at + 1, at + added);
    m_entries[at] = parts.first();
    m_entries.insert(at + 1, added, Entry());
    std::copy(parts.cbegin() + 1, parts.cend(), m_entries.begin() + at + 1);
    --m_unshown;
    if (added > 0 && notify)
        notify->inserted();
    // The model row that was the gap now holds something else; a gap after the row is new.
    if (notify)
        notify->changed(at);
}

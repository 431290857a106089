#include "assistant/answer/tableslices.h"

#include "assistant/answer/markdownhtml.h"
#include "assistant/answer/markdownlayoutcost.h"
#include "assistant/answer/markdownstructure.h"

namespace {

// The line without up to three leading spaces begins with a table bar.
bool beginsWithBar(QStringView line)
{
    qsizetype at = 0;
    while (at < 3 && at < line.size() && line.at(at) == QLatin1Char(' '))
        ++at;
    return at < line.size() && line.at(at) == QLatin1Char('|');
}

bool isDelimiterRow(QStringView line)
{
    if (!beginsWithBar(line))
        return false;
    bool dash = false;
    for (const QChar c : line) {
        if (c == QLatin1Char('-'))
            dash = true;
        else if (c != QLatin1Char('|') && c != QLatin1Char(':') && c != QLatin1Char(' ')
                 && c != QLatin1Char('\t'))
            return false;
    }
    return dash;
}

} // namespace

TableSlices::TableSlices(QObject* parent)
    : QAbstractListModel(parent)
{}

int TableSlices::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_valid ? 0 : int(m_closed.size()) + 1;
}

QVariant TableSlices::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || role != HtmlRole)
        return {};
    if (index.row() < m_closed.size())
        return m_closed.at(index.row());
    return m_openHtml;
}

QHash<int, QByteArray> TableSlices::roleNames() const
{
    return {{HtmlRole, "html"}};
}

qsizetype TableSlices::headLength(QStringView block)
{
    qsizetype headerNext = 0;
    const qsizetype headerEnd = MarkdownStructure::lineEnd(block, 0, &headerNext);
    if (headerNext < 0 || !beginsWithBar(block.first(headerEnd)))
        return 0;
    qsizetype delimiterNext = 0;
    const qsizetype delimiterEnd = MarkdownStructure::lineEnd(block, headerNext, &delimiterNext);
    if (delimiterNext < 0 || !isDelimiterRow(block.sliced(headerNext, delimiterEnd - headerNext)))
        return 0;
    return delimiterNext;
}

void TableSlices::reset()
{
    m_head.clear();
    m_headCost = 0;
    m_widths.clear();
    m_closed.clear();
    m_openHtml.clear();
    m_openStart = 0;
    m_scanned = 0;
    m_rows = 0;
    m_openCost = 0;
    m_openRows.clear();
    m_blankSeen = false;
    m_valid = false;
}

bool TableSlices::setText(QStringView block, bool grown, bool streaming, const SafeReader& safe)
{
    m_safe = safe;
    m_rowBeyondASlice = false;
    if (!grown || !m_valid) {
        beginResetModel();
        reset();
        const qsizetype head = headLength(block);
        m_head = block.first(head).toString();
        m_headCost = MarkdownLayoutCost::micros(m_head);
        m_openStart = m_scanned = head;
        m_openCost = m_headCost;
        QStringList closing;
        m_valid = head > 0 && scanRows(block, !streaming, closing);
        m_closed = closing;
        m_valid = m_valid && readOpen(block);
        if (!m_valid)
            reset();
        endResetModel();
        return m_valid;
    }
    // The row that was open is the first slice closed now, or still the open one. A slice whose
    // HTML stays as it was is not told changed, so a table that ends (its last row complete, the
    // answer or the table closing) lays nothing out again.
    const int wasOpen = int(m_closed.size());
    const QString wasOpenHtml = m_openHtml;
    QStringList closing;
    if (!scanRows(block, !streaming, closing) || !readOpen(block, wasOpen + closing.size())) {
        beginResetModel();
        reset();
        endResetModel();
        return false;
    }
    if (!closing.isEmpty()) {
        beginInsertRows(QModelIndex(), wasOpen + 1, wasOpen + int(closing.size()));
        m_closed += closing;
        endInsertRows();
        if (m_closed.at(wasOpen) != wasOpenHtml)
            emit dataChanged(index(wasOpen), index(wasOpen), {HtmlRole});
        emit dataChanged(index(rowCount() - 1), index(rowCount() - 1), {HtmlRole});
    } else if (m_openHtml != wasOpenHtml) {
        emit dataChanged(index(rowCount() - 1), index(rowCount() - 1), {HtmlRole});
    }
    return true;
}

QString TableSlices::openMarkdown() const
{
    return m_head + m_openRows;
}

// Counts the complete lines not counted yet into the open slice, closing it (into `closing`)
// before a row that would take it past half a frame. A row still arriving closes it as soon as
// what arrived of it would: its cost only grows, so the cut is the one its complete line makes.
// False when a line is not a row.
bool TableSlices::scanRows(QStringView block, bool complete, QStringList& closing)
{
    qsizetype at = m_scanned;
    while (at < block.size()) {
        qsizetype next = 0;
        const qsizetype lineEnd = MarkdownStructure::lineEnd(block, at, &next);
        if (next < 0 && !complete) {
            const QStringView arriving = block.sliced(at);
            if (!m_blankSeen && beginsWithBar(arriving)
                && ((!fitsTheOpenSlice(arriving) && !closeSlice(block, at, closing))
                    || !fitsAStreamedSlice(arriving, complete)))
                return false;
            break;
        }
        const qsizetype end = next < 0 ? block.size() : next;
        const QStringView line = block.sliced(at, end - at);
        if (MarkdownStructure::isBlank(block.sliced(at, lineEnd - at))) {
            m_blankSeen = true;
        } else {
            if (m_blankSeen || !beginsWithBar(line))
                return false;
            if ((!fitsTheOpenSlice(line) && !closeSlice(block, at, closing))
                || !fitsAStreamedSlice(line, complete))
                return false;
            m_openCost += MarkdownLayoutCost::micros(line);
            ++m_rows;
        }
        at = end;
    }
    m_scanned = at;
    return true;
}

// A row fits the open slice: it is its first, or the slice with it fits half a frame.
bool TableSlices::fitsTheOpenSlice(QStringView row) const
{
    return m_rows == 0 || m_openCost + MarkdownLayoutCost::micros(row) <= kSliceUs;
}

// While the table streams, a row that begins a slice fits half a frame alone: a row that does
// not (cells of words thousands of characters long, a table of some forty columns) could not be
// laid out as a table once it is complete within a frame, nor at each flush while it arrives.
// A closed table is laid out once, a row a slice whatever it costs.
bool TableSlices::fitsAStreamedSlice(QStringView row, bool complete)
{
    if (complete || m_rows > 0 || m_headCost + MarkdownLayoutCost::micros(row) <= kSliceUs)
        return true;
    m_rowBeyondASlice = true;
    return false;
}

// The open slice closes before the row at `at`, which begins the next one.
bool TableSlices::closeSlice(QStringView block, qsizetype at, QStringList& closing)
{
    const QString markdown = m_head + block.sliced(m_openStart, at - m_openStart).toString();
    const bool first = m_closed.isEmpty() && closing.isEmpty();
    if (first)
        m_widths = markdownTableWidths(m_safe(markdown));
    closing.append(sliceHtml(markdown, first));
    if (closing.last().isEmpty())
        return false;
    m_openStart = at;
    m_openCost = m_headCost;
    m_rows = 0;
    return true;
}

// The open slice read anew; the first slice must read as one table. A row still arriving shows
// while the slice with it fits half a frame: one longer (a slice's only row) shows once it is
// complete, so no flush lays out more than half a frame of a slice that will still change.
bool TableSlices::readOpen(QStringView block, qsizetype closedCount)
{
    const QStringView arriving = block.sliced(m_scanned);
    const bool shown = m_openCost + MarkdownLayoutCost::micros(arriving) <= kSliceUs;
    m_openRows =
            block.sliced(m_openStart, (shown ? block.size() : m_scanned) - m_openStart).toString();
    m_openHtml = sliceHtml(openMarkdown(), closedCount == 0);
    return closedCount > 0 || !m_openHtml.isEmpty();
}

QString TableSlices::sliceHtml(const QString& markdown, bool first) const
{
    return markdownTableHtml(m_safe(markdown), m_widths, first);
}

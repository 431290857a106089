#include "assistant/answer/tableslices.h"

#include "assistant/answer/markdownhtml.h"
#include "assistant/answer/markdownlayoutcost.h"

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
                 && c != QLatin1Char('\t') && c != QLatin1Char('\n'))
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
    return m_streaming ? htmlWithCursor(m_openHtml) : m_openHtml;
}

QHash<int, QByteArray> TableSlices::roleNames() const
{
    return {{HtmlRole, "html"}};
}

qsizetype TableSlices::headLength(QStringView block)
{
    const qsizetype headerEnd = block.indexOf(QLatin1Char('\n'));
    if (headerEnd < 0 || !beginsWithBar(block.first(headerEnd)))
        return 0;
    const qsizetype delimiterEnd = block.indexOf(QLatin1Char('\n'), headerEnd + 1);
    if (delimiterEnd < 0 || !isDelimiterRow(block.sliced(headerEnd + 1, delimiterEnd - headerEnd)))
        return 0;
    return delimiterEnd + 1;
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
    m_streaming = streaming;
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
    // The row that was open is the first slice closed now, or still the open one.
    const int wasOpen = int(m_closed.size());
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
        emit dataChanged(index(wasOpen), index(wasOpen), {HtmlRole});
    }
    emit dataChanged(index(rowCount() - 1), index(rowCount() - 1), {HtmlRole});
    return true;
}

QString TableSlices::openMarkdown() const
{
    return m_head + m_openRows;
}

// Counts the complete lines not counted yet into the open slice, closing it (into `closing`)
// before a row that would take it past half a frame. False when a line is not a row.
bool TableSlices::scanRows(QStringView block, bool complete, QStringList& closing)
{
    qsizetype at = m_scanned;
    while (at < block.size()) {
        const qsizetype lineEnd = block.indexOf(QLatin1Char('\n'), at);
        if (lineEnd < 0 && !complete)
            break;
        const qsizetype end = lineEnd < 0 ? block.size() : lineEnd + 1;
        const QStringView line = block.sliced(at, end - at);
        if (line.trimmed().isEmpty()) {
            m_blankSeen = true;
        } else {
            if (m_blankSeen || !beginsWithBar(line))
                return false;
            const double cost = MarkdownLayoutCost::micros(line);
            if (m_rows > 0 && m_openCost + cost > MarkdownLayoutCost::kFrameUs / 2) {
                const QString markdown =
                        m_head + block.sliced(m_openStart, at - m_openStart).toString();
                const bool first = m_closed.isEmpty() && closing.isEmpty();
                if (first)
                    m_widths = markdownTableWidths(m_safe(markdown));
                closing.append(sliceHtml(markdown, first));
                if (closing.last().isEmpty())
                    return false;
                m_openStart = at;
                m_openCost = m_headCost;
                m_rows = 0;
            }
            m_openCost += cost;
            ++m_rows;
        }
        at = end;
    }
    m_scanned = at;
    return true;
}

// The open slice read anew; the first slice must read as one table.
bool TableSlices::readOpen(QStringView block, qsizetype closedCount)
{
    m_openRows = block.sliced(m_openStart).toString();
    m_openHtml = sliceHtml(openMarkdown(), closedCount == 0);
    return closedCount > 0 || !m_openHtml.isEmpty();
}

QString TableSlices::sliceHtml(const QString& markdown, bool first) const
{
    return markdownTableHtml(m_safe(markdown), m_widths, first);
}

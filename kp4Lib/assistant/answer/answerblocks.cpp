#include "assistant/answer/answerblocks.h"

#include "assistant/answer/markdownhtml.h"
#include "assistant/answer/markdownlayoutcost.h"
#include "assistant/answer/markdownstructure.h"
#include "assistant/answer/safemarkdown.h"
#include "assistant/answer/tableslices.h"

#include <QJSEngine>

AnswerBlocks::AnswerBlocks(QObject* parent)
    : QAbstractListModel(parent)
    , m_piecesOpen(newPieces())
    , m_slicesOpen(newSlices())
{}

PlainPieces* AnswerBlocks::newPieces()
{
    auto* pieces = new PlainPieces(this);
    QJSEngine::setObjectOwnership(pieces, QJSEngine::CppOwnership);
    return pieces;
}

TableSlices* AnswerBlocks::newSlices()
{
    auto* slices = new TableSlices(this);
    QJSEngine::setObjectOwnership(slices, QJSEngine::CppOwnership);
    return slices;
}

// The view may still hold the pieces and slices until the reset reaches it.
void AnswerBlocks::clearPieces()
{
    for (PlainPieces* pieces : std::as_const(m_piecesClosed)) {
        if (pieces)
            pieces->deleteLater();
    }
    m_piecesClosed.clear();
    m_piecesHold = false;
    for (TableSlices* slices : std::as_const(m_slicesClosed)) {
        if (slices)
            slices->deleteLater();
    }
    m_slicesClosed.clear();
    m_slicesHold = false;
}

void AnswerBlocks::clearRows()
{
    m_rowFirst.clear();
    m_safeClosed.clear();
    m_safeClosedText.clear();
    m_htmlClosed.clear();
    m_plainClosed.clear();
    m_rowFound.clear();
    m_unreadRows.clear();
    clearPieces();
}

int AnswerBlocks::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_safeClosed.size()) + 1;
}

QVariant AnswerBlocks::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() > m_safeClosed.size())
        return {};
    const bool open = index.row() == m_safeClosed.size();
    switch (role) {
    case MarkdownRole:
        return open ? safeOpen() : m_safeClosed.at(index.row());
    case PlainRole:
        return open ? m_openPlain : m_plainClosed.at(index.row());
    case SourceRole:
        return rowSource(index.row()).toString();
    case HtmlRole:
        return open ? m_htmlOpen : m_htmlClosed.at(index.row());
    case ShownHtmlRole:
        return shownHtml(open, open ? m_htmlOpen : m_htmlClosed.at(index.row()));
    case PiecesRole:
        return QVariant::fromValue<QObject*>(open ? (m_openPlain ? m_piecesOpen : nullptr)
                                                  : m_piecesClosed.at(index.row()));
    case SlicesRole:
        return QVariant::fromValue<QObject*>(open ? (m_openSliced ? m_slicesOpen : nullptr)
                                                  : m_slicesClosed.at(index.row()));
    default:
        return {};
    }
}

QHash<int, QByteArray> AnswerBlocks::roleNames() const
{
    return {{MarkdownRole, "markdown"}, {PlainRole, "plain"},   {SourceRole, "source"},
            {HtmlRole, "html"},         {PiecesRole, "pieces"}, {ShownHtmlRole, "shownHtml"},
            {SlicesRole, "slices"}};
}

QString AnswerBlocks::shownHtml(bool open, const QString& html) const
{
    return !open || m_finished ? html : htmlWithCursor(html);
}

// The text of a row: its blocks, from the first to the next row's first (the open row: the
// open block).
QStringView AnswerBlocks::rowSource(qsizetype row) const
{
    if (row >= m_rowFirst.size())
        return m_blocks.block(m_blocks.closedCount());
    const QStringView first = m_blocks.block(m_rowFirst.at(row));
    const qsizetype end =
            row + 1 < m_rowFirst.size() ? m_rowFirst.at(row + 1) : m_blocks.closedCount();
    const QStringView last = m_blocks.block(end - 1);
    const qsizetype from = first.data() - m_blocks.text().constData();
    const qsizetype to = last.data() + last.size() - m_blocks.text().constData();
    return QStringView(m_blocks.text()).sliced(from, to - from);
}

void AnswerBlocks::append(const QString& text)
{
    const qsizetype closedBefore = m_blocks.closedCount();
    m_blocks.append(text);
    closeBlocks(closedBefore, false);
}

void AnswerBlocks::finish()
{
    const qsizetype closedBefore = m_blocks.closedCount();
    m_blocks.finish();
    m_finished = true;
    closeBlocks(closedBefore, true);
}

void AnswerBlocks::setText(const QString& text, bool finished)
{
    beginResetModel();
    m_blocks.clear();
    m_blocks.append(text);
    if (finished)
        m_blocks.finish();
    m_finished = finished;
    m_definitions.clear();
    for (qsizetype i = 0; i < m_blocks.closedCount() + (finished ? 1 : 0); ++i)
        gatherDefinitions(i);
    clearRows();
    m_openUnsliced = false;
    const QList<bool> joins = placeClosed(0, m_blocks.closedCount(), finished);
    for (qsizetype i = 0; i < m_blocks.closedCount(); ++i) {
        if (joins.at(i))
            joinLastRow(i);
        else
            appendRow(i, false);
    }
    readRows();
    const QStringView openText = m_blocks.block(m_blocks.closedCount());
    setOpen(openText, showsPlain(openText, !finished));
    endResetModel();
}

QString AnswerBlocks::safe(const QString& markdown)
{
    return safeMarkdown(markdown);
}

QString AnswerBlocks::closing(QStringView markdown)
{
    return MarkdownStructure::closing(markdown);
}

QStringList AnswerBlocks::safeBlocks() const
{
    return m_safeClosed + QStringList{safeOpen()};
}

const QString& AnswerBlocks::safeOpen() const
{
    if (!m_safeOpenMade) {
        m_safeOpen = safeMarkdown(m_blocks.block(m_blocks.closedCount()).toString());
        m_safeOpenMade = true;
    }
    return m_safeOpen;
}

// A block too costly to lay out once shows as its text; so does an open block too costly to
// lay out again on each flush, until it closes, unless it is a table, which a flush lays out
// again only in its last slice (see `setOpen`).
bool AnswerBlocks::showsPlain(QStringView text, bool open)
{
    return !MarkdownLayoutCost::fitsOnce(text)
           || (open && !MarkdownLayoutCost::fitsAFlush(text) && TableSlices::headLength(text) == 0);
}

// A closed block laid out as Markdown in one text, which may share a row with its neighbours.
bool AnswerBlocks::joinable(QStringView text)
{
    return !showsPlain(text, false) && TableSlices::headLength(text) == 0;
}

void AnswerBlocks::gatherDefinitions(qsizetype block)
{
    m_definitions.scan(m_blocks.block(block));
}

// What a row is read as: its safe Markdown with the definitions it names after it, made safe
// again together (a reference may name an image only with its definition), unless it is the
// open block ending inside code or the like, which would take them in.
QString AnswerBlocks::readable(const QString& safe, bool last, int* found) const
{
    int named = 0;
    const QString definitions =
            m_definitions.count() == 0
                    ? QString()
                    : m_definitions.definitionsOf(ReferenceDefinitions::labelsIn(safe), &named);
    if (found)
        *found = named;
    if (named == 0 || (last && m_blocks.endsInside()))
        return safe;
    return safeMarkdown(safe + QLatin1String("\n\n") + definitions);
}

TableSlices::SafeReader AnswerBlocks::sliceReader() const
{
    return [this](const QString& markdown) {
        return readable(safeMarkdown(markdown), false);
    };
}

// Whether each block closed from `closedBefore` joins the row before it: both are laid out as
// Markdown in one text, and together they fit a flush, as the last row is read again when a
// block joins it. An answer given whole (`once`: from the history) reads each row once, so
// its rows join while they fit being laid out once. The rows depend only on the blocks.
QList<bool> AnswerBlocks::placeClosed(qsizetype closedBefore, qsizetype closedNow, bool once) const
{
    QList<bool> joins;
    const QString& text = m_blocks.text();
    qsizetype rowStart = -1;
    if (!m_rowFirst.isEmpty() && !m_plainClosed.last() && !m_slicesClosed.last()
        && joinable(m_blocks.block(m_rowFirst.last())))
        rowStart = m_blocks.block(m_rowFirst.last()).data() - text.constData();
    for (qsizetype i = closedBefore; i < closedNow; ++i) {
        const QStringView block = m_blocks.block(i);
        const qsizetype start = block.data() - text.constData();
        const qsizetype end = start + block.size();
        const QStringView row =
                rowStart >= 0 ? QStringView(text).sliced(rowStart, end - rowStart) : QStringView();
        const bool join =
                joinable(block) && rowStart >= 0
                && (once ? MarkdownLayoutCost::fitsOnce(row) : MarkdownLayoutCost::fitsAFlush(row));
        joins.append(join);
        if (!join)
            rowStart = joinable(block) ? start : -1;
    }
    return joins;
}

// A closed block as a row of its own: made safe, and read as Markdown unless it shows as its
// text. The open block read before as it now closes (`reuseOpen`) needs no second reading.
void AnswerBlocks::appendRow(qsizetype i, bool reuseOpen)
{
    const QStringView text = m_blocks.block(i);
    const bool plain = showsPlain(text, false);
    appendPieces(text, plain, reuseOpen && m_piecesHold);
    appendSlices(i, plain, reuseOpen && m_slicesHold);
    const bool sliced = m_slicesClosed.last() != nullptr;
    reuseOpen = reuseOpen && !m_openPlain && !m_openSliced && m_openSize == text.size()
                && m_openDefinitions == m_definitions.count();
    m_rowFirst.append(i);
    m_safeClosed.append(reuseOpen ? m_safeOpen : safeMarkdown(text.toString()));
    m_safeClosedText += m_safeClosed.last();
    m_htmlClosed.append(reuseOpen ? m_htmlOpen : QString());
    m_plainClosed.append(plain);
    int found = reuseOpen ? m_openFound : 0;
    if (sliced)
        readable(m_safeClosed.last(), false, &found);
    m_rowFound.append(found);
    if (!reuseOpen && !plain && !sliced)
        m_unreadRows.append(m_safeClosed.size() - 1);
}

// A closed block added to the last row, which is read again once the flush's blocks are in.
void AnswerBlocks::joinLastRow(qsizetype i)
{
    const QString safe = safeMarkdown(m_blocks.block(i).toString());
    m_safeClosed.last() += safe;
    m_safeClosedText += safe;
    const qsizetype row = m_safeClosed.size() - 1;
    // The open block it was is read no more: its pieces and slices begin anew.
    m_piecesHold = false;
    m_slicesHold = false;
    if (m_unreadRows.isEmpty() || m_unreadRows.last() != row)
        m_unreadRows.append(row);
}

// A row joined of blocks each made safe alone is made safe again as a whole, so no block in it
// makes another an image or raw HTML (a definition serving a reference beside it); a row that
// is safe already comes back unchanged.
void AnswerBlocks::readRows()
{
    for (const qsizetype row : std::as_const(m_unreadRows)) {
        m_safeClosed[row] = safeMarkdown(m_safeClosed.at(row));
        m_htmlClosed[row] = markdownHtml(readable(m_safeClosed.at(row), false, &m_rowFound[row]));
    }
    m_unreadRows.clear();
}

// The pieces of a closed block shown as text: those of the open block it was (`grown`), which
// lays out again only the piece that grew, or new ones.
void AnswerBlocks::appendPieces(QStringView text, bool plain, bool grown)
{
    if (grown && plain) {
        m_piecesOpen->setText(text, true);
        m_piecesClosed.append(m_piecesOpen);
        m_piecesOpen = newPieces();
    } else if (plain) {
        m_piecesClosed.append(newPieces());
        m_piecesClosed.last()->setText(text, false);
    } else {
        m_piecesClosed.append(nullptr);
    }
    m_piecesHold = false;
}

// The slices of a closed block that is a table laid out as Markdown: those of the open block it
// was (`grown`), which reads again only its last slice, or new ones; null for any other block.
void AnswerBlocks::appendSlices(qsizetype block, bool plain, bool grown)
{
    const QStringView text = m_blocks.block(block);
    TableSlices* slices = nullptr;
    if (!plain && TableSlices::headLength(text) > 0) {
        slices = grown ? m_slicesOpen : newSlices();
        if (grown)
            m_slicesOpen = newSlices();
        if (!slices->setText(text, grown, false, sliceReader())) {
            slices->deleteLater();
            slices = nullptr;
        }
    }
    m_slicesClosed.append(slices);
    m_slicesHold = false;
}

// The open block as a table in slices, when it is one whose last slice a flush can lay out.
// An open block that could not be read in slices once never can: its head and rows only grow.
bool AnswerBlocks::sliceOpen(QStringView openText)
{
    if (m_openUnsliced || TableSlices::headLength(openText) == 0)
        return false;
    const bool sliced = m_slicesOpen->setText(openText, m_slicesHold, !m_finished, sliceReader());
    m_openUnsliced = !sliced;
    m_slicesHold =
            sliced && (m_finished || MarkdownLayoutCost::fitsAFlush(m_slicesOpen->openMarkdown()));
    return m_slicesHold;
}

// A plain open block is not read as Markdown at all until it closes. An open table whose rows
// do not read as one table, or whose last slice a flush cannot lay out, shows as text too.
void AnswerBlocks::setOpen(QStringView openText, bool plain)
{
    m_openSliced = !plain && sliceOpen(openText);
    m_openPlain =
            plain || (!m_openSliced && !m_finished && !MarkdownLayoutCost::fitsAFlush(openText));
    if (m_openPlain) {
        m_piecesOpen->setText(openText, m_piecesHold);
        m_piecesHold = true;
    }
    m_openSize = openText.size();
    m_safeOpenMade = false;
    m_openDefinitions = m_definitions.count();
    m_openFound = 0;
    m_htmlOpen = m_openPlain || m_openSliced
                         ? QString()
                         : markdownHtml(readable(safeOpen(), true, &m_openFound));
}

// The blocks closed since `closedBefore` are made safe once, joined into the last row or rows
// of their own; the open block is made safe anew.
void AnswerBlocks::closeBlocks(qsizetype closedBefore, bool finished)
{
    const qsizetype closedNow = m_blocks.closedCount();
    for (qsizetype i = closedBefore; i < closedNow + (finished ? 1 : 0); ++i)
        gatherDefinitions(i);
    const QStringView openText = m_blocks.block(closedNow);
    if (closedNow == closedBefore) {
        // The open block only grows: the same length is the same text. Shown as text, it stays
        // so until it closes or the answer ends, as its cost only grows with it: its cost is not
        // counted again on each flush.
        const bool plain = (m_openPlain && !finished) || showsPlain(openText, !finished);
        // A table's last line counts once the answer ends, which may begin a slice.
        if (openText.size() != m_openSize || plain != m_openPlain
            || m_openDefinitions != m_definitions.count() || (finished && m_openSliced)) {
            setOpen(openText, plain);
            emit dataChanged(index(int(m_safeClosed.size())), index(int(m_safeClosed.size())));
        } else if (finished) {
            emit dataChanged(index(int(m_safeClosed.size())), index(int(m_safeClosed.size())),
                             {ShownHtmlRole});
        }
    } else {
        const QList<bool> joins = placeClosed(closedBefore, closedNow, false);
        const int rowsBefore = int(m_safeClosed.size());
        const int added = int(joins.count(false));
        if (added > 0)
            beginInsertRows(QModelIndex(), rowsBefore + 1, rowsBefore + added);
        for (qsizetype i = closedBefore; i < closedNow; ++i) {
            if (joins.at(i - closedBefore))
                joinLastRow(i);
            else
                appendRow(i, i == closedBefore);
        }
        const bool joinedBefore = joins.first();
        readRows();
        m_openUnsliced = false;
        setOpen(openText, showsPlain(openText, !finished));
        if (added > 0)
            endInsertRows();
        // The last row the blocks joined, and the row that was open.
        if (joinedBefore)
            emit dataChanged(index(rowsBefore - 1), index(rowsBefore - 1));
        emit dataChanged(index(rowsBefore), index(rowsBefore));
    }
    if (finished)
        serveLateDefinitions();
}

// Once the answer ends, a closed row that names a definition that came after it is read again
// with them: once per row at most, so the answer's end costs what it holds.
void AnswerBlocks::serveLateDefinitions()
{
    if (m_definitions.count() == 0)
        return;
    for (qsizetype row = 0; row < m_safeClosed.size(); ++row) {
        if (m_plainClosed.at(row))
            continue;
        int found = 0;
        m_definitions.definitionsOf(ReferenceDefinitions::labelsIn(m_safeClosed.at(row)), &found);
        if (found == m_rowFound.at(row))
            continue;
        if (m_slicesClosed.at(row))
            m_slicesClosed.at(row)->setText(rowSource(row), false, false, sliceReader());
        else
            m_htmlClosed[row] = markdownHtml(readable(m_safeClosed.at(row), false));
        m_rowFound[row] = found;
        emit dataChanged(index(int(row)), index(int(row)));
    }
}

#include "assistant/answerblocks.h"

#include "assistant/markdownhtml.h"
#include "assistant/markdownlayoutcost.h"
#include "assistant/safemarkdown.h"
#include "assistant/tableslices.h"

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
        return m_blocks.block(index.row()).toString();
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
    m_safeDefinitions.clear();
    for (qsizetype i = 0; i < m_blocks.closedCount() + (finished ? 1 : 0); ++i)
        gatherDefinitions(i);
    m_safeClosed.clear();
    m_safeClosedText.clear();
    m_htmlClosed.clear();
    m_plainClosed.clear();
    m_htmlDefinitions.clear();
    clearPieces();
    m_openUnsliced = false;
    for (qsizetype i = 0; i < m_blocks.closedCount(); ++i)
        appendClosed(i, false);
    const QStringView openText = m_blocks.block(m_blocks.closedCount());
    setOpen(openText, showsPlain(openText, !finished));
    endResetModel();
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

void AnswerBlocks::gatherDefinitions(qsizetype block)
{
    const int before = m_definitions.count();
    m_definitions.scan(m_blocks.block(block));
    if (m_definitions.count() != before)
        m_safeDefinitions = safeMarkdown(m_definitions.text());
}

// What a block is read as: a block that may refer to a definition (it holds a "[") is read with
// the answer's definitions after it, unless it ends inside code, which would take them in.
QString AnswerBlocks::readable(qsizetype block, const QString& safe) const
{
    const bool last = block == m_blocks.closedCount();
    if (m_definitions.count() == 0 || !m_blocks.block(block).contains(QLatin1Char('['))
        || (last && m_blocks.endsInside()))
        return safe;
    return safe + QLatin1String("\n\n") + m_safeDefinitions;
}

QString AnswerBlocks::htmlOf(qsizetype block, const QString& safe) const
{
    return markdownHtml(readable(block, safe));
}

TableSlices::SafeReader AnswerBlocks::sliceReader(qsizetype block) const
{
    return [this, block](const QString& markdown) {
        return readable(block, safeMarkdown(markdown));
    };
}

// A closed block: made safe, and read as Markdown unless it shows as its text. The open block
// read before as it now closes (`reuseOpen`) needs no second reading.
void AnswerBlocks::appendClosed(qsizetype i, bool reuseOpen)
{
    const QStringView text = m_blocks.block(i);
    const bool plain = showsPlain(text, false);
    appendPieces(text, plain, reuseOpen && m_piecesHold);
    appendSlices(i, plain, reuseOpen && m_slicesHold);
    const bool sliced = m_slicesClosed.last() != nullptr;
    reuseOpen = reuseOpen && !m_openPlain && !m_openSliced && m_openSize == text.size()
                && m_openDefinitions == m_definitions.count();
    m_safeClosed.append(reuseOpen ? m_safeOpen : safeMarkdown(text.toString()));
    m_safeClosedText += m_safeClosed.last();
    m_htmlClosed.append(reuseOpen         ? m_htmlOpen
                        : plain || sliced ? QString()
                                          : htmlOf(i, m_safeClosed.last()));
    m_plainClosed.append(plain);
    m_htmlDefinitions.append(m_definitions.count());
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
        if (!slices->setText(text, grown, false, sliceReader(block))) {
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
    const bool sliced = m_slicesOpen->setText(openText, m_slicesHold, !m_finished,
                                              sliceReader(m_blocks.closedCount()));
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
    m_htmlOpen =
            m_openPlain || m_openSliced ? QString() : htmlOf(m_blocks.closedCount(), safeOpen());
}

// The blocks closed since `closedBefore` are made safe once; the open block is made safe anew.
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
            emit dataChanged(index(int(closedNow)), index(int(closedNow)));
        } else if (finished) {
            emit dataChanged(index(int(closedNow)), index(int(closedNow)), {ShownHtmlRole});
        }
    } else {
        beginInsertRows(QModelIndex(), int(closedBefore) + 1, int(closedNow));
        for (qsizetype i = closedBefore; i < closedNow; ++i)
            appendClosed(i, i == closedBefore);
        m_openUnsliced = false;
        setOpen(openText, showsPlain(openText, !finished));
        endInsertRows();
        emit dataChanged(index(int(closedBefore)), index(int(closedBefore)));
    }
    if (finished)
        serveLateDefinitions();
}

// Once the answer ends, a closed block that may refer to a definition that came after it is
// read again with all of them: once per block at most, so the answer's end costs what it holds.
void AnswerBlocks::serveLateDefinitions()
{
    for (qsizetype i = 0; i < m_blocks.closedCount(); ++i) {
        if (m_plainClosed.at(i) || m_htmlDefinitions.at(i) == m_definitions.count()
            || !m_blocks.block(i).contains(QLatin1Char('[')))
            continue;
        if (m_slicesClosed.at(i))
            m_slicesClosed.at(i)->setText(m_blocks.block(i), false, false, sliceReader(i));
        else
            m_htmlClosed[i] = htmlOf(i, m_safeClosed.at(i));
        m_htmlDefinitions[i] = m_definitions.count();
        emit dataChanged(index(int(i)), index(int(i)));
    }
}

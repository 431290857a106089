/*
 * Stands in for a view by asking a model for the data a delegate would ask for. Signals from the
 * blocks only note row numbers in `m_changed`; the asking waits for `read`, which also takes on
 * the piece models it meets. From then on a piece model's own signals add to `m_laidOut` at once,
 * without a `read`.
 */
#include "answerviewreads.h"

#include "assistant/answer/answerblocks.h"
#include "assistant/answer/plainpieces.h"
#include "assistant/answer/tableslices.h"

// Rows already in the model at this point are not noted; they are read once they change or the
// model resets.
AnswerViewReads::AnswerViewReads(AnswerBlocks* blocks)
    : m_blocks(blocks)
{
    connect(blocks, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to) {
                for (int row = from.row(); row <= to.row(); ++row)
                    m_changed.insert(row);
            });
    // The rows inserted, and the open row after them.
    connect(blocks, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int from, int to) {
                for (int row = from; row <= to + 1; ++row)
                    m_changed.insert(row);
            });
    // Every row is made anew, and its pieces with it.
    connect(blocks, &QAbstractItemModel::modelReset, this, [this] {
        // Without this, an old piece model that outlived the reset would go on adding to the
        // count.
        for (PlainPieces* pieces : std::as_const(m_pieces))
            disconnect(pieces, nullptr, this, nullptr);
        m_pieces.clear();
        for (int row = 0; row < m_blocks->rowCount(); ++row)
            m_changed.insert(row);
    });
}

// The shown pieces among `from .. to`, laid out.
void AnswerViewReads::layOut(PlainPieces* pieces, int from, int to)
{
    for (int row = from; row <= to && row < pieces->rowCount(); ++row) {
        const QModelIndex index = pieces->index(row);
        if (index.data(PlainPieces::ShownRole).toBool())
            m_laidOut += index.data(PlainPieces::PieceRole).toString().size();
    }
}

void AnswerViewReads::takePieces(PlainPieces* pieces)
{
    // A second set of connections would count each later change twice.
    if (m_pieces.contains(pieces))
        return;
    m_pieces.insert(pieces);
    layOut(pieces, 0, pieces->rowCount() - 1);
    connect(pieces, &QAbstractItemModel::dataChanged, this,
            [this, pieces](const QModelIndex& from, const QModelIndex& to) {
                layOut(pieces, from.row(), to.row());
            });
    connect(pieces, &QAbstractItemModel::rowsInserted, this,
            [this, pieces](const QModelIndex&, int from, int to) { layOut(pieces, from, to); });
    connect(pieces, &QAbstractItemModel::modelReset, this,
            [this, pieces] { layOut(pieces, 0, pieces->rowCount() - 1); });
    // The pointer is only a key here. Left in the set, it would make a new model at the same
    // address look already taken.
    connect(pieces, &QObject::destroyed, this, [this, pieces] { m_pieces.remove(pieces); });
}

void AnswerViewReads::read()
{
    for (const int row : std::as_const(m_changed)) {
        // A noted row may have been removed since, or be the one past the end that an insertion at
        // the bottom notes.
        if (row >= m_blocks->rowCount())
            continue;
        const QModelIndex index = m_blocks->index(row);
        if (!index.data(AnswerBlocks::ShownRole).toBool())
            continue;
        // The value is dropped on purpose: asking for it is what makes the model do its work.
        index.data(AnswerBlocks::ShownHtmlRole);
        if (auto* slices = qobject_cast<TableSlices*>(
                    index.data(AnswerBlocks::SlicesRole).value<QObject*>())) {
            for (int slice = 0; slice < slices->rowCount(); ++slice)
                slices->index(slice).data(TableSlices::HtmlRole);
        }
        if (auto* pieces = qobject_cast<PlainPieces*>(
                    index.data(AnswerBlocks::PiecesRole).value<QObject*>()))
            takePieces(pieces);
    }
    // Rows that were hidden are forgotten too, and are read only after another signal names them.
    m_changed.clear();
}

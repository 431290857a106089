#include "answerviewreads.h"

#include "assistant/answer/answerblocks.h"
#include "assistant/answer/tableslices.h"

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
    connect(blocks, &QAbstractItemModel::modelReset, this, [this] {
        for (int row = 0; row < m_blocks->rowCount(); ++row)
            m_changed.insert(row);
    });
}

void AnswerViewReads::read()
{
    for (const int row : std::as_const(m_changed)) {
        if (row >= m_blocks->rowCount())
            continue;
        const QModelIndex index = m_blocks->index(row);
        if (!index.data(AnswerBlocks::ShownRole).toBool())
            continue;
        index.data(AnswerBlocks::ShownHtmlRole);
        if (auto* slices = qobject_cast<TableSlices*>(
                    index.data(AnswerBlocks::SlicesRole).value<QObject*>())) {
            for (int slice = 0; slice < slices->rowCount(); ++slice)
                slices->index(slice).data(TableSlices::HtmlRole);
        }
    }
    m_changed.clear();
}

#include "assistant/answerblocks.h"

#include "assistant/safemarkdown.h"

AnswerBlocks::AnswerBlocks(QObject* parent)
    : QAbstractListModel(parent)
{}

int AnswerBlocks::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_safeClosed.size()) + 1;
}

QVariant AnswerBlocks::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() > m_safeClosed.size() || role != MarkdownRole)
        return {};
    return index.row() < m_safeClosed.size() ? m_safeClosed.at(index.row()) : m_safeOpen;
}

QHash<int, QByteArray> AnswerBlocks::roleNames() const
{
    return {{MarkdownRole, "markdown"}};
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
    closeBlocks(closedBefore, true);
}

void AnswerBlocks::setText(const QString& text, bool finished)
{
    beginResetModel();
    m_blocks.clear();
    m_blocks.append(text);
    if (finished)
        m_blocks.finish();
    m_safeClosed.clear();
    for (qsizetype i = 0; i < m_blocks.closedCount(); ++i)
        m_safeClosed.append(safeMarkdown(m_blocks.block(i).toString()));
    m_safeOpen = safeMarkdown(m_blocks.block(m_blocks.closedCount()).toString());
    endResetModel();
}

QStringList AnswerBlocks::safeBlocks() const
{
    return m_safeClosed + QStringList{m_safeOpen};
}

// The blocks closed since `closedBefore` are made safe once; the open block is made safe anew.
void AnswerBlocks::closeBlocks(qsizetype closedBefore, bool finished)
{
    const qsizetype closedNow = m_blocks.closedCount();
    if (closedNow < closedBefore) { // a reference definition joined the blocks again
        const QString text = m_blocks.text();
        setText(text, finished);
        return;
    }
    const QString open = safeMarkdown(m_blocks.block(closedNow).toString());
    if (closedNow == closedBefore) {
        if (open == m_safeOpen)
            return;
        m_safeOpen = open;
        emit dataChanged(index(int(closedNow)), index(int(closedNow)), {MarkdownRole});
        return;
    }
    beginInsertRows(QModelIndex(), int(closedBefore) + 1, int(closedNow));
    for (qsizetype i = closedBefore; i < closedNow; ++i)
        m_safeClosed.append(safeMarkdown(m_blocks.block(i).toString()));
    m_safeOpen = open;
    endInsertRows();
    emit dataChanged(index(int(closedBefore)), index(int(closedBefore)), {MarkdownRole});
}

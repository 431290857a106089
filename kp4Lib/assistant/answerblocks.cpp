#include "assistant/answerblocks.h"

#include "assistant/safemarkdown.h"

namespace {

// The characters that begin an inline piece of Markdown (a link, an emphasis, a code span, an
// escape, an entity, HTML) or a table cell: a cheap upper bound of the pieces a layout makes.
bool beginsMarkup(QChar c)
{
    switch (c.unicode()) {
    case '[':
    case '<':
    case '&':
    case '\\':
    case '`':
    case '*':
    case '_':
    case '~':
    case '|':
        return true;
    default:
        return false;
    }
}

} // namespace

AnswerBlocks::AnswerBlocks(QObject* parent)
    : QAbstractListModel(parent)
{}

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
        return open ? m_safeOpen : m_safeClosed.at(index.row());
    case PlainRole:
        return open && m_openPlain;
    case SourceRole:
        return m_blocks.block(index.row()).toString();
    default:
        return {};
    }
}

QHash<int, QByteArray> AnswerBlocks::roleNames() const
{
    return {{MarkdownRole, "markdown"}, {PlainRole, "plain"}, {SourceRole, "source"}};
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
    const QStringView open = m_blocks.block(m_blocks.closedCount());
    m_safeOpen = safeMarkdown(open.toString());
    m_openPlain = !finished && showsPlain(open);
    m_openSize = open.size();
    endResetModel();
}

QStringList AnswerBlocks::safeBlocks() const
{
    return m_safeClosed + QStringList{m_safeOpen};
}

bool AnswerBlocks::showsPlain(QStringView openBlock)
{
    if (openBlock.size() >= kPlainLength)
        return true;
    qsizetype markup = 0;
    for (const QChar c : openBlock) {
        if (beginsMarkup(c) && ++markup >= kPlainMarkup)
            return true;
    }
    return false;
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
    const QStringView openText = m_blocks.block(closedNow);
    const bool plain = !finished && showsPlain(openText);
    if (closedNow == closedBefore) {
        // The open block only grows: the same length is the same text.
        if (openText.size() == m_openSize && plain == m_openPlain)
            return;
        m_safeOpen = safeMarkdown(openText.toString());
        m_openPlain = plain;
        m_openSize = openText.size();
        emit dataChanged(index(int(closedNow)), index(int(closedNow)));
        return;
    }
    beginInsertRows(QModelIndex(), int(closedBefore) + 1, int(closedNow));
    for (qsizetype i = closedBefore; i < closedNow; ++i)
        m_safeClosed.append(safeMarkdown(m_blocks.block(i).toString()));
    m_safeOpen = safeMarkdown(openText.toString());
    m_openPlain = plain;
    m_openSize = openText.size();
    endInsertRows();
    emit dataChanged(index(int(closedBefore)), index(int(closedBefore)));
}

#include "assistant/answerblocks.h"

#include "assistant/markdownhtml.h"
#include "assistant/markdownlayoutcost.h"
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
    case HtmlRole:
        return open ? m_htmlOpen : m_htmlClosed.at(index.row());
    default:
        return {};
    }
}

QHash<int, QByteArray> AnswerBlocks::roleNames() const
{
    return {{MarkdownRole, "markdown"},
            {PlainRole, "plain"},
            {SourceRole, "source"},
            {HtmlRole, "html"}};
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
    m_htmlClosed.clear();
    for (qsizetype i = 0; i < m_blocks.closedCount(); ++i) {
        m_safeClosed.append(safeMarkdown(m_blocks.block(i).toString()));
        m_htmlClosed.append(markdownHtml(m_safeClosed.last()));
    }
    setOpen(m_blocks.block(m_blocks.closedCount()), finished);
    endResetModel();
}

QStringList AnswerBlocks::safeBlocks() const
{
    return m_safeClosed + QStringList{m_safeOpen};
}

// A plain open block is not read as Markdown at all until it closes.
void AnswerBlocks::setOpen(QStringView openText, bool finished)
{
    m_openPlain = !finished && !MarkdownLayoutCost::fitsAFlush(openText);
    m_safeOpen = safeMarkdown(openText.toString());
    m_htmlOpen = m_openPlain ? QString() : markdownHtml(m_safeOpen);
    m_openSize = openText.size();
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
    if (closedNow == closedBefore) {
        // The open block only grows: the same length is the same text.
        if (openText.size() == m_openSize
            && (finished || MarkdownLayoutCost::fitsAFlush(openText)) == !m_openPlain)
            return;
        setOpen(openText, finished);
        emit dataChanged(index(int(closedNow)), index(int(closedNow)));
        return;
    }
    beginInsertRows(QModelIndex(), int(closedBefore) + 1, int(closedNow));
    for (qsizetype i = closedBefore; i < closedNow; ++i) {
        // The open block read before as it now closes needs no second reading.
        const bool wasOpen =
                i == closedBefore && !m_openPlain && m_openSize == m_blocks.block(i).size();
        m_safeClosed.append(wasOpen ? m_safeOpen : safeMarkdown(m_blocks.block(i).toString()));
        m_htmlClosed.append(wasOpen ? m_htmlOpen : markdownHtml(m_safeClosed.last()));
    }
    setOpen(openText, finished);
    endInsertRows();
    emit dataChanged(index(int(closedBefore)), index(int(closedBefore)));
}

#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class AnswerBlocks;
class ChatMessagesModel;
Q_MOC_INCLUDE("assistant/chatmessagesmodel.h")
Q_MOC_INCLUDE("assistant/answer/answerblocks.h")

// The transcript as one flat list for a view that makes an item only for the rows in its cache:
// a message that is no answer is one row; an answer is a row per row of its `AnswerBlocks` (a
// block, blocks joined, a run of rows not shown yet), a block shown as text a row per piece
// (`PlainPieces`) and a table in slices a row per slice (`TableSlices`), then a footer (its
// sources and thumbs, the bubble's end). So however long an answer or the transcript, the view
// lays out what it shows and releases what leaves its cache; nothing waits for a whole message
// to be made again when the owner scrolls back.
//
// The rows follow the models under them as they change: rows inserted and changed where they
// were, so a flush inserts or changes the last rows only and an item once made keeps its row;
// a row that turns into pieces or slices (or back) is replaced by them. The message roles
// (those of `ChatMessagesModel`) are given on every row of the message.
class TranscriptRows : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ChatMessagesModel* source READ source WRITE setSource NOTIFY sourceChanged)
    // Some answer has rows still to show: the view steps the answers it shows once a frame.
    Q_PROPERTY(bool pending READ pending NOTIFY pendingChanged)

public:
    enum Part { MessagePart, BlockPart, SlicePart, PiecePart, FooterPart };
    Q_ENUM(Part)

    // After the message roles.
    enum Roles {
        PartRole = Qt::UserRole + 64,
        // The message's row in the source.
        MessageRole,
        // The row of the answer's blocks the row shows (or, for a slice or piece, belongs to), and
        // its slice or piece.
        BlockRowRole,
        SubRowRole,
        // What the row shows: a block's or slice's HTML (a block's with the typing cursor while it
        // is open), a piece's text (the answer's last one with the cursor while it streams).
        TextRole,
        // The block, or piece, is shown (else a run not shown yet: lines and characters only).
        ShownRole,
        BlankRole,
        // What the row's height is estimated from until it is laid out: its lines (a slice's
        // table rows) and characters.
        LinesRole,
        CharactersRole,
        // The first row of the answer's bubble.
        OpensRole,
        // The row begins a block: not a second slice or piece of one.
        BeginsBlockRole,
        // The last row of the answer's text, before its footer.
        EndsTextRole,
        // What laying the row's text out costs the window, in microseconds (`MarkdownLayoutCost`):
        // a block's reading into HTML and layout, a piece's layout, a slice's cells.
        CostRole
    };
    Q_ENUM(Roles)

    explicit TranscriptRows(QObject* parent = nullptr);

    ChatMessagesModel* source() const { return m_source; }
    void setSource(ChatMessagesModel* source);
    bool pending() const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The first row of message `message` of the source, or -1.
    Q_INVOKABLE int rowOfMessage(int message) const;

signals:
    void sourceChanged();
    void pendingChanged();

private:
    struct BlockRow
    {
        QPointer<QAbstractItemModel> sub;
        int count = 1;
    };
    struct Message
    {
        QPointer<AnswerBlocks> blocks;
        QList<BlockRow> rows;
        // The rows before each block row, valid unless `dirty`.
        mutable QList<int> before;
        mutable bool dirty = true;
        // The rows of the message: of an answer, its rows of text and the footer.
        int count() const;
        int textRows() const;
    };
    struct Place
    {
        int message = -1;
        int block = -1;
        int sub = -1;
        Part part = MessagePart;
    };

    void rebuild();
    Message messageAt(int row);
    static QAbstractItemModel* subOf(const AnswerBlocks* blocks, int row);
    BlockRow blockRowAt(AnswerBlocks* blocks, int row);
    void watch(AnswerBlocks* blocks);
    void watch(QAbstractItemModel* sub);
    void forget(const Message& message);
    Place place(int row) const;
    int messageStart(int message) const;
    int blockStart(int message, int block) const;
    int indexOf(const AnswerBlocks* blocks) const;
    bool find(const QAbstractItemModel* sub, int* message, int* block) const;
    void changeRows(int first, int last);

    void messagesInserted(int first, int last);
    void messagesChanged(int first, int last, const QList<int>& roles);
    void blocksInserted(AnswerBlocks* blocks, int first, int last);
    void blocksChanged(AnswerBlocks* blocks, int first, int last);
    void blocksReset(AnswerBlocks* blocks);
    void subInserted(QAbstractItemModel* sub, int first, int last);
    void subChanged(QAbstractItemModel* sub, int first, int last);
    void subReset(QAbstractItemModel* sub);
    void resetBlockRow(int message, int block);
    void replaceBlockRow(int message, int block, const BlockRow& now);
    void tellPending();

    QPointer<ChatMessagesModel> m_source;
    QList<Message> m_messages;
    mutable QList<int> m_before;
    mutable bool m_dirty = true;
    bool m_pending = false;
};

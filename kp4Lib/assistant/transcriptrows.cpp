/*
 * Flattens three levels of models (messages, an answer's blocks, a block's pieces or slices) into
 * one list by keeping, for each message and block row, how many flat rows it takes. Reads go from
 * a flat row through `place()`, which searches running sums of those counts, and then to the model
 * that owns the content. Changes go the other way: a handler finds the entry for the sending
 * model, works out its first flat row, and updates the counts between the begin and end calls. The
 * sums are rebuilt on demand, so a changed count must mark them dirty before the end call, when
 * views may ask for rows again.
 */
#include "assistant/transcriptrows.h"

#include "assistant/answer/answerblocks.h"
#include "assistant/answer/markdownlayoutcost.h"
#include "assistant/answer/plainpieces.h"
#include "assistant/answer/tableslices.h"
#include "assistant/chatmessagesmodel.h"

namespace {

using MessageRoles = ChatMessagesModel::ChatRoles;

// Added by `data()` as the text is read, so it is not part of the piece's own text and does not
// enter the row's characters or cost.
const QString kCursor = QStringLiteral(" ▍");

// The rows of a slice's table: a line each, for a height estimated before it is laid out. A
// cell's text is escaped in the HTML, so every "<tr" opens a row.
int tableRows(const QVariant& html)
{
    return int(html.toString().count(QLatin1String("<tr")));
}

// A slice's layout: its cells, what Qt spends on a table (a slice fits half a frame).
double sliceMicros(const QVariant& html)
{
    // The estimate grows with the number of cell tags alone; how much text the cells hold does not
    // count.
    const QString text = html.toString();
    const qsizetype cells = text.count(QLatin1String("<td")) + text.count(QLatin1String("<th"));
    return double(cells) * MarkdownLayoutCost::kPerCellBarUs;
}

// Follows `model` for `receiver`: rows inserted and changed as they are; anything else (a reset,
// rows removed or moved, a new order) as the model read anew.
template<typename Inserted, typename Changed, typename Reset>
void follow(QAbstractItemModel* model, QObject* receiver, Inserted inserted, Changed changed,
            Reset reset)
{
    // A model may be followed again while it is already followed, as when a block row is read anew
    // with the same pieces. Without this, each signal would arrive twice and rows would be counted
    // twice. It drops all connections from `model` to `receiver`, so any further one must be made
    // after `follow()`.
    QObject::disconnect(model, nullptr, receiver, nullptr);
    QObject::connect(
            model, &QAbstractItemModel::rowsInserted, receiver,
            [inserted](const QModelIndex&, int first, int last) { inserted(first, last); });
    QObject::connect(model, &QAbstractItemModel::dataChanged, receiver,
                     [changed](const QModelIndex& from, const QModelIndex& to,
                               const QList<int>& roles) { changed(from.row(), to.row(), roles); });
    // These signals come after the model has changed, so `reset` reads its new state. The
    // arguments of the last three are dropped, as Qt lets a slot take fewer than the signal sends.
    QObject::connect(model, &QAbstractItemModel::modelReset, receiver, reset);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, receiver, reset);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, receiver, reset);
    QObject::connect(model, &QAbstractItemModel::rowsMoved, receiver, reset);
}

} // namespace

// An answer with five rows of text counts 6 with its footer, and one with no text yet still counts
// 1. No message takes zero rows, which `place()` and `messagesInserted()` rely on.
int TranscriptRows::Message::count() const
{
    return blocks ? textRows() + 1 : 1;
}

// Fills `before` as running sums, with one entry more than there are block rows: counts of 1, 3,
// 0, 2 give 0, 1, 4, 4, 6. The last entry is the total, and it is 0 for an answer without blocks.
int TranscriptRows::Message::textRows() const
{
    if (dirty) {
        before.resize(rows.size() + 1);
        before[0] = 0;
        for (qsizetype at = 0; at < rows.size(); ++at)
            before[at + 1] = before.at(at) + rows.at(at).count;
        dirty = false;
    }
    return before.last();
}

TranscriptRows::TranscriptRows(QObject* parent)
    : QAbstractListModel(parent)
{}

void TranscriptRows::setSource(ChatMessagesModel* source)
{
    if (m_source == source)
        return;
    // The pointer clears itself when the source is destroyed, so there may be nothing left to
    // disconnect.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (source) {
        follow(
                source, this, [this](int first, int last) { messagesInserted(first, last); },
                [this](int first, int last, const QList<int>& roles) {
                    messagesChanged(first, last, roles);
                },
                [this] { rebuild(); });
    }
    // Runs for a null source too, which empties the list. The signal follows it, so listeners
    // already see the new rows.
    rebuild();
    emit sourceChanged();
}

bool TranscriptRows::pending() const
{
    return m_pending;
}

// Works out the state over all answers and signals only when it flips. It is called after messages
// come, go or are replaced as well, since that can change the result without any answer
// signalling.
void TranscriptRows::tellPending()
{
    bool pending = false;
    for (const Message& message : std::as_const(m_messages))
        pending = pending || (message.blocks && message.blocks->pending());
    if (pending == m_pending)
        return;
    m_pending = pending;
    emit pendingChanged();
}

void TranscriptRows::rebuild()
{
    beginResetModel();
    // Must come before the clear: the entries are the only record of which models are connected.
    for (const Message& message : std::as_const(m_messages))
        forget(message);
    m_messages.clear();
    const int count = m_source ? m_source->rowCount() : 0;
    for (int row = 0; row < count; ++row)
        m_messages.append(messageAt(row));
    // Set before the reset ends, because views ask for `rowCount()` from within `endResetModel()`
    // and would otherwise get sums of the old messages.
    m_dirty = true;
    endResetModel();
    tellPending();
}

// A message of the source as rows: an answer (a row with blocks that is not the owner's) is
// watched, and so are its pieces and slices.
TranscriptRows::Message TranscriptRows::messageAt(int row)
{
    Message message;
    const QModelIndex index = m_source->index(row);
    auto* blocks =
            qobject_cast<AnswerBlocks*>(index.data(MessageRoles::BlocksRole).value<QObject*>());
    // The message returned here has no blocks, which is what makes it count as a single row
    // everywhere else.
    if (!blocks || index.data(MessageRoles::TypeRole).toString() == QLatin1String("user"))
        return message;
    message.blocks = blocks;
    watch(blocks);
    const int rows = blocks->rowCount();
    message.rows.reserve(rows);
    for (int block = 0; block < rows; ++block)
        message.rows.append(blockRowAt(blocks, block));
    return message;
}

// What a row of an answer's blocks is shown as: its pieces while it shows as text, its slices
// while it is a table in slices, else nothing but itself.
QAbstractItemModel* TranscriptRows::subOf(const AnswerBlocks* blocks, int row)
{
    // The plain text form is asked for first and decides which of the two models is taken. A null
    // result means that the block is shown by one row of its own.
    const QModelIndex index = blocks->index(row);
    QObject* sub = index.data(AnswerBlocks::PlainRole).toBool()
                           ? index.data(AnswerBlocks::PiecesRole).value<QObject*>()
                           : index.data(AnswerBlocks::SlicesRole).value<QObject*>();
    return qobject_cast<QAbstractItemModel*>(sub);
}

// A row of an answer's blocks as rows: a row each of its pieces or slices, watched, else one.
TranscriptRows::BlockRow TranscriptRows::blockRowAt(AnswerBlocks* blocks, int row)
{
    BlockRow block;
    block.sub = subOf(blocks, row);
    if (block.sub) {
        watch(block.sub);
        // May be 0: the block row then keeps its entry, so that indexes still match those of
        // `blocks`, but takes no flat row.
        block.count = block.sub->rowCount();
    }
    return block;
}

void TranscriptRows::watch(AnswerBlocks* blocks)
{
    follow(
            blocks, this,
            [this, blocks](int first, int last) { blocksInserted(blocks, first, last); },
            [this, blocks](int first, int last, const QList<int>&) {
                blocksChanged(blocks, first, last);
            },
            [this, blocks] { blocksReset(blocks); });
    // Has to follow `follow()`, which clears every connection from `blocks` to this object.
    connect(blocks, &AnswerBlocks::pendingChanged, this, &TranscriptRows::tellPending);
}

void TranscriptRows::watch(QAbstractItemModel* sub)
{
    follow(
            sub, this, [this, sub](int first, int last) { subInserted(sub, first, last); },
            [this, sub](int first, int last, const QList<int>&) { subChanged(sub, first, last); },
            [this, sub] { subReset(sub); });
}

// Undoes both `watch()` calls for an entry about to be dropped. Models already destroyed read as
// null and are skipped.
void TranscriptRows::forget(const Message& message)
{
    if (message.blocks)
        disconnect(message.blocks, nullptr, this, nullptr);
    for (const BlockRow& row : message.rows) {
        if (row.sub)
            disconnect(row.sub, nullptr, this, nullptr);
    }
}

int TranscriptRows::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    // The start of the message after the last one is the total number of rows.
    return m_messages.isEmpty() ? 0 : messageStart(int(m_messages.size()));
}

// Takes indexes up to and including the number of messages. Messages of 1, 6 and 1 rows give the
// sums 0, 1, 7, 8: message 1 starts at row 1, and index 3 gives the total, 8.
int TranscriptRows::messageStart(int message) const
{
    if (m_dirty) {
        m_before.resize(m_messages.size() + 1);
        m_before[0] = 0;
        for (qsizetype at = 0; at < m_messages.size(); ++at)
            m_before[at + 1] = m_before.at(at) + m_messages.at(at).count();
        m_dirty = false;
    }
    return m_before.at(message);
}

int TranscriptRows::blockStart(int message, int block) const
{
    const Message& entry = m_messages.at(message);
    // Called only to bring `before` up to date. `block` may equal the number of block rows, which
    // gives the footer's row, where appended blocks go.
    entry.textRows();
    return messageStart(message) + entry.before.at(block);
}

int TranscriptRows::rowOfMessage(int message) const
{
    return message >= 0 && message < m_messages.size() ? messageStart(message) : -1;
}

// Which message, block row and piece or slice a row shows, found by halving.
TranscriptRows::Place TranscriptRows::place(int row) const
{
    // Returned unchanged for a row out of range, so callers test for a message of -1.
    Place at;
    if (row < 0 || row >= rowCount())
        return at;
    messageStart(0);
    // The first sum greater than the row belongs to the next message. With sums 0, 1, 7, 8, row 3
    // stops at the 7 in position 2, which gives message 1.
    at.message =
            int(std::upper_bound(m_before.cbegin(), m_before.cend(), row) - m_before.cbegin()) - 1;
    const Message& message = m_messages.at(at.message);
    if (!message.blocks)
        return at;
    const int offset = row - messageStart(at.message);
    // The footer is tested first because it belongs to no block: the search below would give an
    // index past the last block row.
    if (offset == message.count() - 1) {
        at.part = FooterPart;
        return at;
    }
    message.textRows();
    const auto& before = message.before;
    // The last block row that begins at or before the offset holds it (rows of none are skipped).
    at.block = int(std::upper_bound(before.cbegin(), before.cend(), offset) - before.cbegin()) - 1;
    at.sub = offset - before.at(at.block);
    const QAbstractItemModel* sub = message.rows.at(at.block).sub;
    at.part = !sub ? BlockPart : qobject_cast<const PlainPieces*>(sub) ? PiecePart : SlicePart;
    return at;
}

QVariant TranscriptRows::data(const QModelIndex& index, int role) const
{
    const Place at = place(index.row());
    if (at.message < 0 || !m_source)
        return {};
    const Message& message = m_messages.at(at.message);
    const int offset = index.row() - messageStart(at.message);
    // The message roles are taken as one unbroken range and answered by the source for any row of
    // the message, so the roles of this class must stay outside it.
    if (role >= MessageRoles::TypeRole && role <= MessageRoles::BlocksRole) {
        // An answer's rows show its blocks: its text as a whole is never read for them.
        if (role == MessageRoles::ContentRole && message.blocks)
            return QString();
        return m_source->index(at.message).data(role);
    }
    // For a plain message or a footer both indexes stay invalid, and reading from an invalid index
    // gives an empty value.
    const QModelIndex block =
            at.block >= 0 && message.blocks ? message.blocks->index(at.block) : QModelIndex();
    const QAbstractItemModel* sub = at.block >= 0 ? message.rows.at(at.block).sub.data() : nullptr;
    const QModelIndex piece = sub ? sub->index(at.sub, 0) : QModelIndex();
    switch (role) {
    case PartRole:
        return int(at.part);
    case MessageRole:
        return at.message;
    case BlockRowRole:
        return at.block;
    case SubRowRole:
        return at.sub;
    case TextRole:
        switch (at.part) {
        case BlockPart:
            return block.data(AnswerBlocks::ShownHtmlRole);
        case SlicePart:
            return piece.data(TableSlices::HtmlRole);
        case PiecePart: {
            const QString text = piece.data(PlainPieces::PieceRole).toString();
            const bool streaming =
                    m_source->index(at.message).data(MessageRoles::IsStreamingRole).toBool();
            // The footer is at `count() - 1`, so the last row of text is at `count() - 2`: of 6
            // rows, offset 4. The cursor is added here only when that row is a piece.
            return offset == message.count() - 2 && streaming ? text + kCursor : text;
        }
        default:
            return QString();
        }
    case ShownRole:
        return at.part == BlockPart   ? block.data(AnswerBlocks::ShownRole)
               : at.part == PiecePart ? piece.data(PlainPieces::ShownRole)
                                      : QVariant(true);
    case BlankRole:
        return at.part == BlockPart ? block.data(AnswerBlocks::BlankRole) : QVariant(false);
    case LinesRole:
        return at.part == BlockPart   ? block.data(AnswerBlocks::LinesRole)
               : at.part == PiecePart ? piece.data(PlainPieces::LinesRole)
               : at.part == SlicePart ? QVariant(tableRows(piece.data(TableSlices::HtmlRole)))
                                      : QVariant(0);
    case CharactersRole:
        return at.part == BlockPart   ? block.data(AnswerBlocks::CharactersRole)
               : at.part == PiecePart ? piece.data(PlainPieces::CharactersRole)
                                      : QVariant(0);
    // Also true for a message of one row, and for the footer of an answer that has no text yet.
    case OpensRole:
        return offset == 0;
    case BeginsBlockRole:
        return at.part == BlockPart
               || ((at.part == SlicePart || at.part == PiecePart) && at.sub == 0);
    case EndsTextRole:
        return message.blocks && offset == message.count() - 2;
    // Computed from the text at each call, not stored. Plain messages and footers cost nothing
    // here.
    case CostRole:
        return at.part == BlockPart
                       ? MarkdownLayoutCost::micros(block.data(AnswerBlocks::SourceRole).toString())
               : at.part == PiecePart
                       ? PlainPieces::micros(piece.data(PlainPieces::PieceRole).toString())
               : at.part == SlicePart ? sliceMicros(piece.data(TableSlices::HtmlRole))
                                      : 0.0;
    default:
        return {};
    }
}

QHash<int, QByteArray> TranscriptRows::roleNames() const
{
    // Without a source a temporary model supplies the names, so a view that asks before the source
    // is set still gets the message roles.
    QHash<int, QByteArray> names =
            m_source ? m_source->roleNames() : ChatMessagesModel().roleNames();
    names.insert({{PartRole, "part"},
                  {MessageRole, "message"},
                  {BlockRowRole, "blockRow"},
                  {SubRowRole, "subRow"},
                  {TextRole, "text"},
                  {ShownRole, "shown"},
                  {BlankRole, "blank"},
                  {LinesRole, "lines"},
                  {CharactersRole, "characters"},
                  {OpensRole, "opens"},
                  {BeginsBlockRole, "beginsBlock"},
                  {EndsTextRole, "endsText"},
                  {CostRole, "cost"}});
    return names;
}

// Searches from the end, since an answer being streamed is normally among the last messages.
int TranscriptRows::indexOf(const AnswerBlocks* blocks) const
{
    for (qsizetype at = m_messages.size() - 1; at >= 0; --at) {
        if (m_messages.at(at).blocks == blocks)
            return int(at);
    }
    return -1;
}

// Relies on pieces and slices having their `AnswerBlocks` as direct QObject parent; with another
// parent nothing is found and the change is ignored. `message` may be written even when the result
// is false, so callers must check the result first.
bool TranscriptRows::find(const QAbstractItemModel* sub, int* message, int* block) const
{
    *message = indexOf(qobject_cast<const AnswerBlocks*>(sub->parent()));
    if (*message < 0)
        return false;
    const QList<BlockRow>& rows = m_messages.at(*message).rows;
    for (qsizetype at = rows.size() - 1; at >= 0; --at) {
        if (rows.at(at).sub == sub) {
            *block = int(at);
            return true;
        }
    }
    return false;
}

// Rows that changed, and the rows beside them whose place in their answer (its first row, its
// last row of text) may have changed with them.
void TranscriptRows::changeRows(int first, int last)
{
    // A change of row 7 alone is told as 6 to 8, within the list's ends. An empty range works too:
    // 5 to 4 becomes 4 to 5, the rows on either side of a place where rows went away.
    first = qMax(0, first - 1);
    last = qMin(rowCount() - 1, last + 1);
    if (first <= last)
        emit dataChanged(index(first), index(last));
}

void TranscriptRows::messagesInserted(int first, int last)
{
    // The insertion starts beyond the messages known here, so the counts no longer match the
    // source and everything is read again.
    if (first > m_messages.size()) {
        rebuild();
        return;
    }
    QList<Message> added;
    int rows = 0;
    for (int row = first; row <= last; ++row) {
        // The source already holds the new messages, but the number of flat rows they take is
        // needed before `beginInsertRows()`, so they are built first and stored afterwards.
        added.append(messageAt(row));
        rows += added.last().count();
    }
    const int start = first < m_messages.size() ? messageStart(first) : rowCount();
    beginInsertRows(QModelIndex(), start, start + rows - 1);
    for (qsizetype at = 0; at < added.size(); ++at)
        m_messages.insert(first + at, added.at(at));
    m_dirty = true;
    endInsertRows();
    tellPending();
}

void TranscriptRows::messagesChanged(int first, int last, const QList<int>& roles)
{
    for (int row = first; row <= last && row < m_messages.size(); ++row) {
        // An empty role list means, by Qt's convention, that any role may have changed.
        const bool blocksMayChange = roles.isEmpty() || roles.contains(MessageRoles::BlocksRole)
                                     || roles.contains(MessageRoles::TypeRole);
        if (blocksMayChange) {
            const QModelIndex index = m_source->index(row);
            auto* blocks = qobject_cast<AnswerBlocks*>(
                    index.data(MessageRoles::BlocksRole).value<QObject*>());
            const bool answer =
                    blocks
                    && index.data(MessageRoles::TypeRole).toString() != QLatin1String("user");
            // Only a different blocks object, or a switch between answer and plain message, needs
            // new rows. Changes within the same blocks arrive through their own signals.
            if ((answer ? blocks : nullptr) != m_messages.at(row).blocks.data()) {
                const int start = messageStart(row);
                // Done as a removal and then an insertion because the number of rows may differ.
                // After each step the stored messages match what the views have been told.
                beginRemoveRows(QModelIndex(), start, start + m_messages.at(row).count() - 1);
                forget(m_messages.at(row));
                m_messages.removeAt(row);
                m_dirty = true;
                endRemoveRows();
                Message message = messageAt(row);
                beginInsertRows(QModelIndex(), start, start + message.count() - 1);
                m_messages.insert(row, message);
                m_dirty = true;
                endInsertRows();
                continue;
            }
        }
        // Every row of a message gives the message roles, so all of them are told, not just the
        // first.
        const int start = messageStart(row);
        emit dataChanged(index(start), index(start + m_messages.at(row).count() - 1));
    }
    tellPending();
}

void TranscriptRows::blocksInserted(AnswerBlocks* blocks, int first, int last)
{
    const int message = indexOf(blocks);
    if (message < 0)
        return;
    if (first > m_messages.at(message).rows.size()) {
        blocksReset(blocks);
        return;
    }
    QList<BlockRow> added;
    int rows = 0;
    for (int row = first; row <= last; ++row) {
        added.append(blockRowAt(blocks, row));
        rows += added.last().count;
    }
    // Taken before the entries are added. When `first` is the number of known block rows this is
    // the footer's row, so the new rows land in front of it.
    const int start = blockStart(message, first);
    const auto apply = [&] {
        Message& entry = m_messages[message];
        for (qsizetype at = 0; at < added.size(); ++at)
            entry.rows.insert(first + at, added.at(at));
        entry.dirty = true;
        m_dirty = true;
    };
    // Qt does not accept an empty range in `beginInsertRows()`, yet the entries must still be
    // stored, or later block indexes would be off.
    if (rows == 0) {
        apply();
        return;
    }
    beginInsertRows(QModelIndex(), start, start + rows - 1);
    apply();
    endInsertRows();
    // The row before the new ones may have been the last row of text until now; the widened range
    // makes views read it again.
    changeRows(start, start + rows - 1);
}

void TranscriptRows::blocksChanged(AnswerBlocks* blocks, int first, int last)
{
    const int message = indexOf(blocks);
    if (message < 0)
        return;
    for (int row = first; row <= last && row < m_messages.at(message).rows.size(); ++row)
        resetBlockRow(message, row);
}

void TranscriptRows::blocksReset(AnswerBlocks* blocks)
{
    const int message = indexOf(blocks);
    if (message < 0)
        return;
    Message& entry = m_messages[message];
    const int start = blockStart(message, 0);
    // Leaves out the footer, which stays in place throughout, so the message never drops to zero
    // rows.
    const int rows = entry.count() - 1;
    if (rows > 0)
        beginRemoveRows(QModelIndex(), start, start + rows - 1);
    for (const BlockRow& row : std::as_const(entry.rows)) {
        if (row.sub)
            disconnect(row.sub, nullptr, this, nullptr);
    }
    entry.rows.clear();
    entry.dirty = true;
    m_dirty = true;
    if (rows > 0)
        endRemoveRows();
    QList<BlockRow> added;
    int count = 0;
    for (int row = 0; row < blocks->rowCount(); ++row) {
        added.append(blockRowAt(blocks, row));
        count += added.last().count;
    }
    if (count > 0)
        beginInsertRows(QModelIndex(), start, start + count - 1);
    // Stored even when the new blocks take no rows, so that the entries still match `blocks` one
    // to one.
    m_messages[message].rows = added;
    m_messages[message].dirty = true;
    m_dirty = true;
    if (count > 0)
        endInsertRows();
    changeRows(start, start + count - 1);
    tellPending();
}

// A row of the blocks changed: its rows change, or, when it turned into pieces or slices, other
// ones or back, its rows are replaced.
void TranscriptRows::resetBlockRow(int message, int block)
{
    AnswerBlocks* blocks = m_messages.at(message).blocks;
    QAbstractItemModel* now = subOf(blocks, block);
    const BlockRow& row = m_messages.at(message).rows.at(block);
    const int start = blockStart(message, block);
    const int newCount = now ? now->rowCount() : 1;
    // Pieces and slices tell their own changes: the rows of a long table are not all told
    // changed at every flush.
    if (row.sub.data() == now && row.count == newCount) {
        // A block without pieces or slices has no model that would tell its change, so its single
        // row is told here.
        if (!now)
            changeRows(start, start);
        return;
    }
    // A model no longer shown must stop reporting. If it is the same one with a different count,
    // its connections are renewed by `blockRowAt()`.
    if (row.sub && row.sub != now)
        disconnect(row.sub, nullptr, this, nullptr);
    replaceBlockRow(message, block, blockRowAt(blocks, block));
}

// The rows of a block row replaced by those of `now`: the old ones removed, then the new ones
// inserted.
void TranscriptRows::replaceBlockRow(int message, int block, const BlockRow& now)
{
    // Stays valid through both steps, as only rows from here on change. One row at 12 that turns
    // into four pieces removes 12 and inserts 12 to 15, and then 11 to 16 are told changed.
    const int start = blockStart(message, block);
    const auto recount = [this, message, block](const BlockRow& row) {
        m_messages[message].rows[block] = row;
        m_messages[message].dirty = true;
        m_dirty = true;
    };
    // A copy, because `recount()` overwrites the stored entry.
    const BlockRow old = m_messages.at(message).rows.at(block);
    if (old.count > 0) {
        beginRemoveRows(QModelIndex(), start, start + old.count - 1);
        // Between the two steps the block counts zero rows, so `rowCount()` agrees with the
        // removal just announced.
        recount(BlockRow{old.sub, 0});
        endRemoveRows();
    }
    if (now.count > 0)
        beginInsertRows(QModelIndex(), start, start + now.count - 1);
    recount(now);
    if (now.count > 0)
        endInsertRows();
    changeRows(start, start + now.count - 1);
}

void TranscriptRows::subInserted(QAbstractItemModel* sub, int first, int last)
{
    int message = -1;
    int block = -1;
    if (!find(sub, &message, &block))
        return;
    BlockRow& row = m_messages[message].rows[block];
    if (first > row.count) {
        subReset(sub);
        return;
    }
    // For a block of 3 rows, `first` 3 and `last` 4 add two rows right after its present ones, and
    // the count becomes 5.
    const int start = blockStart(message, block) + first;
    beginInsertRows(QModelIndex(), start, start + last - first);
    row.count += last - first + 1;
    m_messages[message].dirty = true;
    m_dirty = true;
    endInsertRows();
    changeRows(start, start + last - first);
}

void TranscriptRows::subChanged(QAbstractItemModel* sub, int first, int last)
{
    int message = -1;
    int block = -1;
    if (!find(sub, &message, &block))
        return;
    // The stored count, not the model's own, marks how many rows the views know of; a change
    // beyond it is cut off or ignored.
    const int count = m_messages.at(message).rows.at(block).count;
    const int start = blockStart(message, block);
    if (first >= count)
        return;
    // The answer's last piece carries the cursor: the row after it is the footer.
    changeRows(start + first, start + qMin(last, count - 1));
}

void TranscriptRows::subReset(QAbstractItemModel* sub)
{
    int message = -1;
    int block = -1;
    if (!find(sub, &message, &block))
        return;
    // The model has already changed, so the rows to remove come from the stored count and those to
    // insert from the model. It stays connected, being the same one.
    replaceBlockRow(message, block, BlockRow{sub, sub->rowCount()});
}

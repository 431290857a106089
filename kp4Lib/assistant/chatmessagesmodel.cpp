/*
 * Holds the chat transcript as a flat list of typed rows: user messages, answers, tool calls,
 * files and notes. A live run grows it from the end through the append methods until
 * finalizeStream closes the streaming rows, while loadFromMessagesJson rebuilds the same kinds of
 * rows from stored messages. An answer keeps its text twice, as the row's content and in its
 * AnswerBlocks, and every change of the text must reach both. Answers are capped in length, on
 * either path, with a note in place of the rest.
 */
#include "assistant/chatmessagesmodel.h"

#include "assistant/answer/answerblocks.h"
#include "assistant/toollabels.h"
#include "platform/freedmemory.h"

#include <QJsonObject>
#include <QQmlEngine>

namespace {

const QString kUser = QStringLiteral("user");
const QString kAssistant = QStringLiteral("assistant");
const QString kTool = QStringLiteral("tool");
const QString kFile = QStringLiteral("file");
const QString kInfo = QStringLiteral("info");
const QString kCalling = QStringLiteral("calling");
const QString kDone = QStringLiteral("done");

ChatMessagesModel::ChatRow makeRow(const QString& type, const QString& content)
{
    ChatMessagesModel::ChatRow row;
    row.type = type;
    row.content = content;
    return row;
}

} // namespace

ChatMessagesModel::ChatMessagesModel(QObject* parent)
    : QAbstractListModel(parent)
{}

int ChatMessagesModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ChatMessagesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const ChatRow& row = m_rows.at(index.row());
    switch (role) {
    case TypeRole:
        return row.type;
    case ContentRole:
        // The row keeps the raw tool name, which markToolDone compares; only the view gets the
        // label.
        if (row.type == kTool)
            return ToolLabels::label(row.content);
        // An answer is read through its blocks, each made safe on its own: its whole text is
        // never made safe, nor given unsafe, in one call.
        return row.type == kAssistant ? QString() : row.content;
    case IsStreamingRole:
        return row.isStreaming;
    case ToolStatusRole:
        return row.toolStatus;
    case SourcesRole:
        return row.sources;
    case RunIdRole:
        return row.runId;
    case FeedbackRole:
        return row.feedback;
    case AttachmentsRole:
        return row.attachments;
    case FileIdRole:
        return row.fileId;
    case BlocksRole:
        // Only answers are given blocks; for other rows this is a null object pointer, which a
        // delegate has to expect.
        return QVariant::fromValue(static_cast<QObject*>(row.blocks.get()));
    default:
        return {};
    }
}

QHash<int, QByteArray> ChatMessagesModel::roleNames() const
{
    return {{TypeRole, "type"},
            {ContentRole, "content"},
            {IsStreamingRole, "isStreaming"},
            {ToolStatusRole, "toolStatus"},
            {SourcesRole, "sources"},
            {RunIdRole, "runId"},
            {FeedbackRole, "feedback"},
            {AttachmentsRole, "attachments"},
            {FileIdRole, "fileId"},
            {BlocksRole, "blocks"}};
}

void ChatMessagesModel::clearModel()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

void ChatMessagesModel::appendUser(const QString& text, const QVariantList& attachments)
{
    ChatRow row = makeRow(kUser, text);
    row.attachments = attachments;
    appendRow(std::move(row));
}

// Adds a streamed piece to the answer being written, or starts a new answer when the last row is
// not a streaming one. Text that comes after a tool call therefore opens a second answer row below
// that call, and the first stays marked as streaming until finalizeStream.
void ChatMessagesModel::appendToLastText(const QString& text)
{
    // An empty piece must not open an empty answer row, and cappedEnd reads the first character of
    // the text when no room is left.
    if (text.isEmpty())
        return;
    if (!m_rows.isEmpty() && m_rows.last().type == kAssistant && m_rows.last().isStreaming) {
        ChatRow& row = m_rows.last();
        // After the note nothing more is added, although the row goes on streaming.
        if (row.capped)
            return;
        const qsizetype room = kMaxAnswerLength - row.content.size();
        // With room for 10, a piece of 10 fits whole and the row stays uncapped; the note comes
        // only with the next piece. A piece of 11 is cut at once.
        row.capped = text.size() > room;
        const QString piece = row.capped ? cappedEnd(row.content, text, room) : text;
        row.content += piece;
        // The blocks tell the view what grew.
        row.blocks->append(piece);
        return;
    }
    appendRow(makeAnswer(text, true));
}

// What of `text` goes after `before` up to the cap, `room` characters (one more or less rather
// than half a surrogate pair), closed so that the note after it is a paragraph of its own, and
// the note.
QString ChatMessagesModel::cappedEnd(QStringView before, QStringView text, qsizetype room)
{
    QStringView kept = text.first(room);
    // With room 5 and a pair starting at the fifth character, only 4 are kept. With room 0 and the
    // pair's first half already in the row, its second half is still let in, making the content
    // one longer than the cap.
    if (room > 0 && text.at(room - 1).isHighSurrogate())
        kept.chop(1);
    else if (room == 0 && !before.isEmpty() && before.last().isHighSurrogate()
             && text.at(0).isLowSurrogate())
        kept = text.first(1);
    // The closing is worked out from the whole answer, not just this piece, because what is still
    // open may have begun in an earlier one.
    const QString shown = before.toString() + kept.toString();
    return kept.toString() + AnswerBlocks::closing(shown) + capNote();
}

QString ChatMessagesModel::capNote()
{
    return tr("*Ответ длиннее 1 МиБ, остальное не показано.*\n");
}

int ChatMessagesModel::trailingTextLength() const
{
    // 0 stands both for an empty answer and for a last row that is no answer. The count is in the
    // UTF-16 units that truncateLastText takes.
    if (m_rows.isEmpty() || m_rows.last().type != kAssistant)
        return 0;
    return int(m_rows.last().content.size());
}

bool ChatMessagesModel::trailingTextStreams() const
{
    return !m_rows.isEmpty() && m_rows.last().type == kAssistant && m_rows.last().isStreaming;
}

void ChatMessagesModel::truncateLastText(int length)
{
    if (m_rows.isEmpty() || m_rows.last().type != kAssistant)
        return;
    QString& content = m_rows.last().content;
    // The text is only ever shortened here: a length at or past the end changes nothing. A
    // negative one counts as 0, which empties the answer but keeps its row.
    if (length >= content.size())
        return;
    content.truncate(qMax(0, length));
    m_rows.last().capped = false; // the note goes with what it followed
    // Appending can only add to the blocks, so they are set anew from the shortened text; the flag
    // says whether that text is final.
    m_rows.last().blocks->setText(content, !m_rows.last().isStreaming);
    changed(int(m_rows.size()) - 1, ContentRole);
}

void ChatMessagesModel::appendToolCall(const QString& name)
{
    ChatRow row = makeRow(kTool, name);
    row.toolStatus = kCalling;
    appendRow(std::move(row));
}

// Marks one running call as done, searching from the newest. With "search" and then "read"
// running, "search" finds its own row, while a name that matches neither falls back to "read". Of
// two running calls with the same name the newer is marked first.
void ChatMessagesModel::markToolDone(const QString& name)
{
    int chosen = -1;
    for (int i = int(m_rows.size()) - 1; i >= 0; --i) {
        const ChatRow& row = m_rows.at(i);
        if (row.type != kTool || row.toolStatus != kCalling)
            continue;
        if (chosen < 0)
            chosen = i; // the newest calling row, used when no name matches
        if (row.content == name) {
            chosen = i;
            break;
        }
    }
    if (chosen < 0)
        return;
    m_rows[chosen].toolStatus = kDone;
    changed(chosen, ToolStatusRole);
}

void ChatMessagesModel::appendFile(const QString& fileId, const QString& name)
{
    ChatRow row = makeRow(kFile, name);
    row.fileId = fileId;
    appendRow(std::move(row));
}

void ChatMessagesModel::appendInfo(const QString& text)
{
    ChatRow row = makeRow(kInfo, text);
    appendRow(std::move(row));
}

int ChatMessagesModel::lastIndexOfType(const QString& type) const
{
    for (int i = int(m_rows.size()) - 1; i >= 0; --i) {
        if (m_rows.at(i).type == type)
            return i;
    }
    return -1;
}

void ChatMessagesModel::setSourcesOnLastText(const QVariantList& sources)
{
    // Tool or file rows may already follow the answer, so it is looked up by type rather than
    // taken as the last row.
    const int row = lastIndexOfType(kAssistant);
    if (row < 0)
        return;
    m_rows[row].sources = sources;
    changed(row, SourcesRole);
}

// Ends streaming on every row, as a run broken up by tool calls leaves several streaming answers.
// Text, tool, text gives two: both are finished, but only the second gets the run id, which
// setFeedbackForRun later looks for. An empty id still ends the streaming and leaves the ids as
// they are.
void ChatMessagesModel::finalizeStream(const QString& runId)
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (!m_rows.at(i).isStreaming)
            continue;
        m_rows[i].isStreaming = false;
        // Rows without blocks are possible by type, hence the check before finishing them.
        if (m_rows.at(i).blocks)
            m_rows.at(i).blocks->finish();
        emit dataChanged(index(i), index(i), {IsStreamingRole});
    }
    const int answer = lastIndexOfType(kAssistant);
    if (runId.isEmpty() || answer < 0)
        return;
    m_rows[answer].runId = runId;
    changed(answer, RunIdRole);
}

void ChatMessagesModel::setFeedbackForRun(const QString& runId, const QString& value)
{
    // Searched from the end, so the newest row with this id is rated. When the transcript no
    // longer has the run, nothing happens.
    for (int i = int(m_rows.size()) - 1; i >= 0; --i) {
        if (m_rows.at(i).runId != runId)
            continue;
        m_rows[i].feedback = value;
        changed(i, FeedbackRole);
        return;
    }
}

void ChatMessagesModel::loadFromMessagesJson(const QJsonArray& messages)
{
    // Rows are gathered apart from the model, so views see one reset instead of an insertion per
    // message.
    QList<ChatRow> rows;
    // Index of the answer that a closing message may still complete, or -1. It is an index because
    // appending to the list may move its rows.
    int answerRow = -1;
    for (const QJsonValue& element : messages) {
        const QJsonObject message = element.toObject();
        const QString role = message.value(QLatin1String("role")).toString();
        if (role == kUser) {
            ChatRow row = makeRow(kUser, message.value(QLatin1String("content")).toString());
            row.attachments = message.value(QLatin1String("blocks"))
                                      .toObject()
                                      .value(QLatin1String("attachments"))
                                      .toArray()
                                      .toVariantList();
            // A plan's confirmation is stored as a message without text or files: the run
            // showed no row for it, and neither does its history.
            if (!row.content.isEmpty() || !row.attachments.isEmpty())
                rows.append(std::move(row));
            // A user message ends the run before it, even when it got no row itself, so a later
            // closing message cannot write its run id on an older answer.
            answerRow = -1;
        } else if (role == kAssistant) {
            appendHistoryAssistant(rows, message, answerRow);
        }
    }
    // The transcript is cleared before its history is asked for, so any row shown now was
    // added while the history was on the way (a message sent meanwhile, its streaming answer):
    // it is newer than everything stored and stays after it.
    rows.append(std::move(m_rows));
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

// A run is stored as several assistant messages: text with tool calls, then a closing message
// that carries the run id, rating, sources and files. They fold into one answer row.
void ChatMessagesModel::appendHistoryAssistant(QList<ChatRow>& rows, const QJsonObject& message,
                                               int& answerRow)
{
    // A message with text "A" and one tool call gives answer row 0 and tool row 1. A closing
    // message without text then puts its run id on row 0; one with text "B" adds row 2 and puts
    // the id there.
    const QString content = message.value(QLatin1String("content")).toString();
    if (!content.isEmpty()) {
        rows.append(makeAnswer(content, false));
        answerRow = int(rows.size()) - 1;
    }
    const QJsonArray toolCalls = message.value(QLatin1String("toolCalls")).toArray();
    if (!toolCalls.isEmpty()) {
        for (const QJsonValue& call : toolCalls) {
            const QJsonValue name = call.toObject()
                                            .value(QLatin1String("function"))
                                            .toObject()
                                            .value(QLatin1String("name"));
            ChatRow row =
                    makeRow(kTool, name.isString() ? name.toString() : QStringLiteral("unknown"));
            // No event will come for a stored call, so it is shown as done from the start.
            row.toolStatus = kDone;
            rows.append(std::move(row));
        }
        // Tool calls mean the run goes on: answerRow is kept for the closing message, and any run
        // id or files in this one are not read.
        return;
    }
    // A run that ended without text has no row to carry the id, rating and sources, so these are
    // dropped; its files are still listed. The reference must not outlive this block, since the
    // file rows appended below may move the list.
    if (answerRow >= 0) {
        ChatRow& answer = rows[answerRow];
        answer.runId = message.value(QLatin1String("runId")).toString();
        const QJsonValue feedback = message.value(QLatin1String("feedback"));
        if (feedback.isString())
            answer.feedback = feedback.toString();
        const QJsonArray sources = message.value(QLatin1String("sources")).toArray();
        if (!sources.isEmpty())
            answer.sources = sources.toVariantList();
    }
    const QJsonArray files = message.value(QLatin1String("blocks"))
                                     .toObject()
                                     .value(QLatin1String("files"))
                                     .toArray();
    for (const QJsonValue& file : files) {
        if (!file.isObject())
            continue;
        const QJsonObject object = file.toObject();
        ChatRow row = makeRow(kFile, object.value(QLatin1String("name")).toString());
        row.fileId = object.value(QLatin1String("fileId")).toString();
        rows.append(std::move(row));
    }
    // The run is closed: the next assistant message must bring its own text to get an answer row.
    answerRow = -1;
}

// Builds an answer row for both live and stored text, so the cap and the block setup are the same
// for either.
ChatMessagesModel::ChatRow ChatMessagesModel::makeAnswer(const QString& text, bool streaming)
{
    const bool capped = text.size() > kMaxAnswerLength;
    ChatRow row = makeRow(kAssistant, capped ? cappedEnd({}, text, kMaxAnswerLength) : text);
    row.capped = capped;
    row.isStreaming = streaming;
    // Views may still hold the blocks while the row goes: they are deleted from the event loop,
    // or with the transcript, and what they held is given back to the system.
    auto* blocks = new AnswerBlocks(this);
    // The row's shared pointer decides when the blocks go. Without this the QML engine could claim
    // an object handed to it and collect it while the row still points there.
    QQmlEngine::setObjectOwnership(blocks, QQmlEngine::CppOwnership);
    // The blocks get the row's content rather than the given text, so a cut and its note show in
    // both.
    blocks->setText(row.content, !streaming);
    row.blocks = std::shared_ptr<AnswerBlocks>(blocks, [](AnswerBlocks* gone) {
        QObject::connect(gone, &QObject::destroyed, [] { FreedMemory::giveBackSoon(); });
        gone->deleteLater();
    });
    return row;
}

// Every live row enters through here, so views are told of the insertion at the position it really
// takes, before and after the list changes.
void ChatMessagesModel::appendRow(ChatRow row)
{
    const int position = int(m_rows.size());
    beginInsertRows(QModelIndex(), position, position);
    m_rows.append(std::move(row));
    endInsertRows();
}

// Announces a single role, so a view need not read the row's other values again.
void ChatMessagesModel::changed(int row, int role)
{
    const QModelIndex changedIndex = index(row);
    emit dataChanged(changedIndex, changedIndex, {role});
}

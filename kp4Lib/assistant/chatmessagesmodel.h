#pragma once

#include <QAbstractListModel>
#include <QJsonArray>
#include <QList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

class AnswerBlocks;
Q_MOC_INCLUDE("assistant/answer/answerblocks.h")

// The transcript of the conversation on screen, oldest row first: the owner's messages, the
// assistant's answers (the last one growing while a run streams), tool progress, generated
// files and notes. Filled only by the assistant's controller; QML reads it through its roles.
class ChatMessagesModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    struct ChatRow
    {
        QString type;
        QString content;
        bool isStreaming = false;
        QString toolStatus;
        QVariantList sources;
        QString runId;
        QString feedback;
        QVariantList attachments;
        QString fileId;
        // An answer's Markdown blocks, as the view lays them out.
        std::shared_ptr<AnswerBlocks> blocks;
        // The answer reached `kMaxAnswerLength` and ends with the note: nothing more goes in.
        bool capped = false;
    };

    // An answer is kept up to 1 MiB of text (a million characters, some thousand pages); the
    // rest is cut, with a note saying so, so no answer grows the transcript without bound.
    static constexpr qsizetype kMaxAnswerLength = 1024 * 1024;
    // The note that ends a cut answer, a paragraph of its own.
    static QString capNote();

    enum ChatRoles {
        TypeRole = Qt::UserRole + 1,
        ContentRole,
        IsStreamingRole,
        ToolStatusRole,
        SourcesRole,
        RunIdRole,
        FeedbackRole,
        AttachmentsRole,
        FileIdRole,
        BlocksRole,
    };
    Q_ENUM(ChatRoles)

    explicit ChatMessagesModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    void clearModel();
    void appendUser(const QString& text, const QVariantList& attachments);
    // Grows the streaming answer through its blocks (an answer's "content" role is empty: its
    // blocks give it).
    void appendToLastText(const QString& text);
    int trailingTextLength() const;
    // The last row is an answer still receiving text, which the next text extends.
    bool trailingTextStreams() const;
    void truncateLastText(int length);
    void appendToolCall(const QString& name);
    void markToolDone(const QString& name);
    void appendFile(const QString& fileId, const QString& name);
    void appendInfo(const QString& text);
    int lastIndexOfType(const QString& type) const;
    void setSourcesOnLastText(const QVariantList& sources);
    void finalizeStream(const QString& runId);
    void setFeedbackForRun(const QString& runId, const QString& value);
    void loadFromMessagesJson(const QJsonArray& messages);

    // Raw rows, for the controller's checks and for tests.
    const QList<ChatRow>& rows() const { return m_rows; }

private:
    static QString cappedEnd(QStringView before, QStringView text, qsizetype room);
    void appendRow(ChatRow row);
    ChatRow makeAnswer(const QString& text, bool streaming);
    void changed(int row, int role);
    void appendHistoryAssistant(QList<ChatRow>& rows, const QJsonObject& message, int& answerRow);

    QList<ChatRow> m_rows;
};

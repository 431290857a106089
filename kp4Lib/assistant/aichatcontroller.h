#pragma once

#include <QFuture>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

class ChatMessagesModel;
class ConversationsModel;
class KPLlmApi;
class LlmStreamClient;
class ReportsModel;
struct SseEvent;
Q_MOC_INCLUDE("assistant/chatmessagesmodel.h")
Q_MOC_INCLUDE("assistant/conversationsmodel.h")
Q_MOC_INCLUDE("assistant/reportsmodel.h")

// The one object through which the interface drives the AI assistant: the session, the
// conversation list and the shown conversation's transcript, the run that streams its answer,
// plans and questions to answer, attachments for the next message, reports and feedback.
// Lives on the GUI thread; every answer of the service is applied there.
class AiChatController : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(ChatMessagesModel* messages READ messages CONSTANT)
    Q_PROPERTY(ConversationsModel* conversations READ conversations CONSTANT)
    Q_PROPERTY(ReportsModel* reports READ reports CONSTANT)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool initializing READ initializing NOTIFY initializingChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusTextChanged)
    Q_PROPERTY(QString currentConversationId READ currentConversationId NOTIFY
                       currentConversationIdChanged)
    Q_PROPERTY(QVariantMap pendingPlan READ pendingPlan NOTIFY pendingPlanChanged)
    Q_PROPERTY(QVariantMap pendingAsk READ pendingAsk NOTIFY pendingAskChanged)
    Q_PROPERTY(bool contextPressure READ contextPressure NOTIFY contextPressureChanged)
    Q_PROPERTY(QVariantList pendingAttachments READ pendingAttachments NOTIFY
                       pendingAttachmentsChanged)
    Q_PROPERTY(bool uploadingAttachment READ uploadingAttachment NOTIFY uploadingAttachmentChanged)
    Q_PROPERTY(int unreadReports READ unreadReports NOTIFY unreadReportsChanged)
    Q_PROPERTY(bool reportsLoading READ reportsLoading NOTIFY reportsLoadingChanged)
    Q_PROPERTY(QVariantMap openedReport READ openedReport NOTIFY openedReportChanged)
    // The last refresh of a list brought no list: told apart from a list that is empty.
    Q_PROPERTY(bool conversationsLoadFailed READ conversationsLoadFailed NOTIFY
                       conversationsLoadFailedChanged)
    Q_PROPERTY(bool reportsLoadFailed READ reportsLoadFailed NOTIFY reportsLoadFailedChanged)

public:
    using DomainProvider = std::function<QString()>;
    using TokenProvider = std::function<QFuture<QString>()>;

    explicit AiChatController(QObject* parent);
    ~AiChatController() override;

    void setDomainProvider(DomainProvider provider);
    void setNolvaTokenProvider(TokenProvider provider);
    // Sign-out or another account: ends any run locally, drops the session and every piece of
    // chat state; `readyChanged` comes last, so its handler may activate again.
    void resetState();

    ChatMessagesModel* messages() const { return m_messages; }
    ConversationsModel* conversations() const { return m_conversations; }
    ReportsModel* reports() const { return m_reports; }
    bool busy() const { return m_busy; }
    bool initializing() const { return m_initializing; }
    bool ready() const { return m_ready; }
    QString statusText() const { return m_statusText; }
    QString currentConversationId() const { return m_currentConversationId; }
    QVariantMap pendingPlan() const { return m_pendingPlan; }
    QVariantMap pendingAsk() const { return m_pendingAsk; }
    bool contextPressure() const { return m_contextPressure; }
    QVariantList pendingAttachments() const { return m_pendingAttachments; }
    bool uploadingAttachment() const { return m_uploadingAttachment; }
    int unreadReports() const { return m_unreadReports; }
    bool reportsLoading() const { return m_reportsLoading; }
    QVariantMap openedReport() const { return m_openedReport; }
    bool conversationsLoadFailed() const { return m_conversationsLoadFailed; }
    bool reportsLoadFailed() const { return m_reportsLoadFailed; }

public slots:
    void activate();
    void sendMessage(const QString& text);
    void stopRun();
    void newConversation();
    void switchConversation(const QString& conversationId);
    void removeConversation(const QString& conversationId);
    void continueCurrentConversation();
    void attachFile(const QUrl& fileUrl);
    void removeAttachment(int index);
    void confirmPlan(const QVariantList& operations, const QString& comment);
    void rejectPlan();
    void answerAsk(const QString& formattedAnswer);
    void loadReports();
    void openReport(const QString& reportId);
    void closeReport();
    void discussOpenedReport();
    void setFeedback(const QString& runId, const QString& value);
    void openGeneratedFile(const QString& fileId);
    void resumeIfNeeded();
    // Links inside answers and their sources: opened only when they are http or https.
    void openLink(const QString& url);

signals:
    void busyChanged();
    void initializingChanged();
    void readyChanged();
    void statusTextChanged();
    void currentConversationIdChanged();
    void pendingPlanChanged();
    void pendingAskChanged();
    void contextPressureChanged();
    void pendingAttachmentsChanged();
    void uploadingAttachmentChanged();
    void unreadReportsChanged();
    void reportsLoadingChanged();
    void openedReportChanged();
    void conversationsLoadFailedChanged();
    void reportsLoadFailedChanged();
    void errorOccurred(QString message);

protected:
    // Tests hand in a client pointed at the local fake; the controller takes it as its child.
    AiChatController(KPLlmApi* llmApi, QObject* parent);

private:
    using Continuation = std::function<void()>;

    // Conversations (state, activation and history).
    void loadConversations();
    void loadHistory(const QString& conversationId);
    void restorePendingFromHistory(const QJsonArray& messages);
    void ensureConversation(Continuation continuation, quint64 turn);
    void abandonPendingTurn(quint64 turn);
    void adoptNewConversation(const QJsonObject& answer, bool show);
    void reportConversationRefusal(const QJsonObject& answer);
    void clearShownConversation();
    void attachToRun(const QString& runId, qint64 lastEventId, qint64 replayMark);

    // Runs and stream events.
    void sendNewMessage(const QString& text);
    void steerRun(const QString& text);
    void sendQueuedSteers();
    void dropQueuedSteers();
    void startChatRequest(const QJsonObject& body);
    void postStartBody();
    void flushTokenBuffer();
    qint64 pendingTextLength() const;
    void addTurnSources(const QJsonArray& sources);
    void applyTurnSources();
    void clearTurnSources();
    void handleStreamEvent(const SseEvent& event);
    void applyEvent(const QString& type, const QJsonObject& data);
    void endTurn();
    void closeTurn();
    void endRunWithInfo(const QString& text);
    void handleHttpStatus(int status, const QJsonObject& body);
    void handleConflict(const QJsonObject& body);
    void endConflictedTurn();
    void handleAuthRefusal(const QJsonObject& body);
    void reportRefusal(int status, const QJsonObject& body);
    void handleStreamFinished(bool terminalSeen, bool aborted);
    void handleReplayStarting();
    void saveActiveRun();
    void clearActiveRun();

    // Plans, questions, attachments and reports.
    void uploadAttachment(const QByteArray& bytes, const QString& name, const QString& mimeType);
    void finishUpload(const QJsonObject& answer);
    void applyOpenedReport(const QString& reportId, const QJsonObject& answer);
    void failReportLoad(quint64 ticket);
    QVariantMap normalizeAskPayload(const QJsonObject& payload) const;

    void setBusyValue(bool value);
    void setStatusValue(const QString& value);
    void setUnreadReportsValue(int value);
    void setPendingPlan(const QVariantMap& plan);
    void setPendingAsk(const QVariantMap& ask);
    void setContextPressure(bool value);
    void setPendingAttachments(const QVariantList& attachments);
    void setCurrentConversationId(const QString& id);
    void setReportsLoading(bool value);
    void setUploadingAttachment(bool value);
    void setOpenedReport(const QVariantMap& report);
    void setConversationsLoadFailed(bool value);
    void setReportsLoadFailed(bool value);

    bool m_busy = false;
    bool m_initializing = false;
    bool m_ready = false;
    QString m_statusText;
    QString m_currentConversationId;
    QVariantMap m_pendingPlan;
    QVariantMap m_pendingAsk;
    bool m_contextPressure = false;
    QVariantList m_pendingAttachments;
    bool m_uploadingAttachment = false;
    int m_unreadReports = 0;
    bool m_reportsLoading = false;
    QVariantMap m_openedReport;
    bool m_conversationsLoadFailed = false;
    bool m_reportsLoadFailed = false;
    KPLlmApi* m_llmApi;
    LlmStreamClient* m_streamClient;
    ChatMessagesModel* m_messages;
    ConversationsModel* m_conversations;
    ReportsModel* m_reports;
    DomainProvider m_domainProvider;
    QString m_currentRunId;
    qint64 m_replayMark = 0;
    QString m_tokenBuffer;
    QTimer m_flushTimer;
    QStringList m_droppedSteers;
    QVariantList m_turnSources;
    QJsonObject m_lastStartBody;
    bool m_authRestartDone = false;
    bool m_activated = false;
    // The start request of the current run has not been answered with its "start" event: a
    // refusal seen meanwhile is the start's own, and steering text waits for the run id.
    bool m_startPending = false;
    QStringList m_queuedSteers;
    // A 409 gave the run to follow; the attach waits until the stream client has wound down
    // the connection that was refused.
    bool m_attachQueued = false;
    // Bumped by every open and close of a report: an answer for a report no longer open is
    // dropped.
    quint64 m_reportTicket = 0;
    // Bumped by every reset: work begun for the previous account (a file being read, a queued
    // re-send) is dropped when it comes back.
    quint64 m_generation = 0;
    // Bumped whenever a turn ends (busy turning false): a conversation created for a message
    // whose turn was stopped, switched away or reset meanwhile starts no run.
    quint64 m_turnTicket = 0;
    // Bumped by every history request: only the latest one's answer fills the transcript.
    quint64 m_historyTicket = 0;
    // The id of the event at which `replayMark` was taken: the stream resumes after the
    // highest id it has seen, so the mark moves only with a higher one.
    qint64 m_markedId = 0;
    // The token the stream's last request carried: a 401 of the stream drops only that one.
    QString m_streamToken;
    // The conversation of the run being followed, recorded with it.
    QString m_runConversationId;
    // Compact JSON of every source in `turnSources`, so a repeated one is found in one step.
    QSet<QByteArray> m_turnSourceKeys;
    // Runs followed because a start or resume met 409 since the stream last delivered.
    int m_conflictAttaches = 0;
};

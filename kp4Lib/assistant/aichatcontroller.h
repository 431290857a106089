#pragma once

#include <QFuture>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

class AnswerGate;
class ChatAttachments;
class ChatConversations;
class ChatFeedback;
class ChatLinks;
class ChatMessagesModel;
class ChatPrompts;
class ChatReports;
class ChatRun;
class ConversationsModel;
class KPLlmApi;
class ReportsModel;
Q_MOC_INCLUDE("assistant/chatmessagesmodel.h")
Q_MOC_INCLUDE("assistant/conversationsmodel.h")
Q_MOC_INCLUDE("assistant/reportsmodel.h")
struct SseEvent;

// The one object through which the interface drives the AI assistant: the session, the
// conversation list and the shown conversation's transcript, the run that streams its answer,
// plans and questions to answer, attachments for the next message, reports and feedback.
// Lives on the GUI thread; every answer of the service is applied there. Each of these has a
// part of its own; the controller holds the session and ties the parts together.
class AiChatController : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(ChatMessagesModel* messages READ messages CONSTANT)
    Q_PROPERTY(ConversationsModel* conversations READ conversations CONSTANT)
    Q_PROPERTY(ReportsModel* reports READ reports CONSTANT)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    // The plan card can be acted on: no other turn is going. (Its confirmation starts a run;
    // an answer to the question card joins a running one as a steer, so that card always acts.)
    Q_PROPERTY(bool planEnabled READ planEnabled NOTIFY busyChanged)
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
    // The gate the service's answers pass: the core's, whose account is the owner-API session
    // the assistant's requests are made under. Without one each part keeps its own, whose
    // account ends with every reset.
    void setAnswerGate(AnswerGate* gate);
    // Sign-out or another account: ends any run locally, drops the session and every piece of
    // chat state; `readyChanged` comes last, so its handler may activate again.
    void resetState();

    ChatMessagesModel* messages() const { return m_messages; }
    ConversationsModel* conversations() const;
    ReportsModel* reports() const;
    bool busy() const;
    bool planEnabled() const;
    bool initializing() const { return m_initializing; }
    bool ready() const { return m_ready; }
    QString statusText() const;
    QString currentConversationId() const;
    QVariantMap pendingPlan() const;
    QVariantMap pendingAsk() const;
    bool contextPressure() const;
    QVariantList pendingAttachments() const;
    bool uploadingAttachment() const;
    int unreadReports() const;
    bool reportsLoading() const;
    QVariantMap openedReport() const;
    bool conversationsLoadFailed() const;
    bool reportsLoadFailed() const;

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
    // A message, or text added to one, that never reached the service: it goes back into the
    // input, before anything typed since.
    void unsentTextReturned(QString text);

protected:
    // Tests hand in a client pointed at the local fake; the controller takes it as its child.
    AiChatController(KPLlmApi* llmApi, QObject* parent);

private:
    using Continuation = std::function<void()>;

    void connectParts();
    void pickConversationAfterRefresh();
    void showHistory(const QString& conversationId, const QJsonObject& answer);
    void attachToRecordedRun(const QString& conversationId, qint64 replayMark);
    void clearShownConversation();
    void showNewConversation(const QJsonObject& conversation);
    void ensureConversation(Continuation continuation, quint64 turn);
    void sendNewMessage(const QString& text);
    void applyDone(const QJsonObject& data);

    bool m_initializing = false;
    bool m_ready = false;
    bool m_activated = false;
    KPLlmApi* m_llmApi;
    ChatMessagesModel* m_messages;
    ChatConversations* m_conversations;
    ChatRun* m_run;
    ChatPrompts* m_prompts;
    ChatAttachments* m_attachments;
    ChatReports* m_reports;
    ChatLinks* m_links;
    ChatFeedback* m_feedback;
    DomainProvider m_domainProvider;
    // Bumped by every reset: a session set-up begun for the previous account is dropped when
    // it comes back.
    quint64 m_generation = 0;
};

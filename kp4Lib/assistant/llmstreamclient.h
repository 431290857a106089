#pragma once

#include "assistant/idlewatch.h"
#include "assistant/sseparser.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QTimer>

#include <functional>

// Streams one agent run of the AI service: starts it (POST "/api/chat/v2") or attaches to a
// run already going ("/api/chat/v2/resume"), passes every parsed event on in order, knows
// which events end a run, gives up on a silent connection, retries a start that failed in a
// retryable way, and reconnects a broken stream within a budget of attempts and time. It has
// its own network access manager and does everything on the GUI thread.
class LlmStreamClient : public QObject
{
    Q_OBJECT

public:
    using Header = QPair<QByteArray, QByteArray>;
    using HeaderProvider = std::function<QList<Header>()>;

    static constexpr int kMaxStartRetries = 2;
    static constexpr int kStartRetryDelaysMs[kMaxStartRetries] = {500, 1500};
    static constexpr int kReconnectBaseMs = 1000;
    static constexpr int kReconnectMaxMs = 8000;
    static constexpr int kIdleTimeoutMs = 90000;
    static constexpr int kOfflineWindowMs = 120000;
    static constexpr int kMaxAnsweredFailures = 5;

    // How long a broken run keeps reconnecting: progress renews it, answered failures and a
    // window of unanswered ones use it up.
    struct RetryBudget
    {
        int tries = 0;
        int answeredFailures = 0;
        QElapsedTimer offlineClock;

        int nextTry();
        int backoffMs() const;
        void alive();
        bool offline();
        bool answeredFailure();
    };

    explicit LlmStreamClient(QObject* parent = nullptr);
    ~LlmStreamClient() override;

    void setBaseUrl(const QString& baseUrl);
    void setHeaderProvider(HeaderProvider provider);

    void startChat(const QByteArray& body);
    void attach(const QString& runId, qint64 lastEventId, bool historyLoaded);
    // Ends the run's streaming at once; `finished(..., true)` has been emitted on return.
    void abortLocal();
    bool isActive() const { return m_reply || m_retryPending; }
    qint64 lastEventId() const { return m_lastSeenId; }

signals:
    void eventReceived(const SseEvent& event);
    void reconnecting(int attempt);
    void replayStarting();
    void httpStatus(int status, const QJsonObject& body);
    void finished(bool terminalSeen, bool aborted);

private:
    void onReadyRead();
    void onReplyFinished();
    void onIdleTimeout();
    void onRetryTimer();

    QNetworkRequest buildRequest(const QString& path) const;
    void openChat();
    void openResume();
    void open(const QNetworkRequest& request, const QByteArray& body, bool resume);
    void abortReply();
    void handleEvent(const SseEvent& event);
    // A refused connection's body, kept up to its cap.
    void keepErrorBody(const QByteArray& bytes);
    QJsonObject errorBody() const;
    void finishResumeFailure(int status, const QJsonObject& body);
    void failRun(int status, const QJsonObject& body);
    bool reconnectAllowed(bool answered);
    void armReconnect();
    void scheduleReconnect(bool answered);
    bool scheduleStartRetry(int status, const QJsonObject& body);
    void endRun(bool terminalSeen, bool aborted);
    void resetRunState();

    QNetworkAccessManager m_network;
    QPointer<QNetworkReply> m_reply;
    SseParser m_parser;
    IdleWatch m_idleWatch;
    QTimer m_retryTimer;
    HeaderProvider m_headerProvider;
    QString m_baseUrl;
    QString m_runId;
    qint64 m_lastSeenId = 0;
    RetryBudget m_budget;
    qint64 m_progress = 0;
    qint64 m_progressAtOpen = 0;
    QByteArray m_startBody;
    int m_startRetries = 0;
    bool m_startRetryPending = false;
    bool m_terminalSeen = false;
    bool m_aborted = false;
    bool m_eventsSeen = false;
    bool m_historyLoaded = false;
    bool m_retryPending = false;
    bool m_isResume = false;
    int m_status = 0;
    QByteArray m_errorBody;
    bool m_errorBodyCut = false;
    // Changes whenever the run state is reset, so code that emitted a signal can tell that a
    // handler ended the run (or started the next one) meanwhile.
    quint64 m_runSerial = 0;
};

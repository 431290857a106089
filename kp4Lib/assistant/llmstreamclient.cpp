/*
 * Carries one chat run over a chain of HTTP connections, reconnecting when one breaks. startChat()
 * posts a body and attach() resumes by run id; both reset the run state and reach open(), whose
 * reply feeds onReadyRead() and finally onReplyFinished(). There the end is judged: the run is
 * over, the start is posted again, or a resume is armed, both retries sharing one timer. Handlers
 * of the emitted signals may abort or start a run before the emit returns, so state is settled
 * before emitting, and m_runSerial is compared afterwards where work remains.
 */
#include "assistant/llmstreamclient.h"

#include "assistant/ailog.h"
#include "assistant/jsonprefix.h"
#include "assistant/llmdelays.h"

#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace {

// A refused stream's body is only read for a few JSON fields; a server that keeps talking
// must not fill the memory. A longer body counts for the members that lie whole within the
// cap (a 409's "runId" among them, or not at all).
constexpr qsizetype kMaxErrorBodyBytes = 64 * 1024;

// An "error" event without a boolean true "fatal" leaves the run going; a missing or non-boolean
// value reads as false.
bool endsRun(const SseEvent& event, const QJsonObject& data)
{
    static const QStringList terminal{QStringLiteral("done"), QStringLiteral("rejected"),
                                      QStringLiteral("ask_user"), QStringLiteral("plan")};
    if (terminal.contains(event.type))
        return true;
    return event.type == QLatin1String("error") && data.value(QStringLiteral("fatal")).toBool();
}

} // namespace

int LlmStreamClient::RetryBudget::nextTry()
{
    return ++tries;
}

// Doubles per try: try 1 waits the base, try 4 eight times the base, up to the maximum. The shift
// stops at 16 and works in 64 bits, so a long series of tries cannot overflow.
int LlmStreamClient::RetryBudget::backoffMs() const
{
    const int shift = qBound(0, tries - 1, 16);
    return int(qMin<qint64>(kReconnectMaxMs, qint64(kReconnectBaseMs) << shift));
}

void LlmStreamClient::RetryBudget::alive()
{
    tries = 0;
    answeredFailures = 0;
    offlineClock.invalidate();
}

// Returns true while another try is still allowed. The first unanswered failure starts the clock,
// so the window runs from there and not from the loss of the stream.
bool LlmStreamClient::RetryBudget::offline()
{
    if (!offlineClock.isValid())
        offlineClock.start();
    return offlineClock.elapsed() <= LlmDelays::limit(kOfflineWindowMs);
}

// Any HTTP answer proves the service reachable, so the offline window starts afresh at the next
// unanswered failure; answered ones are limited by count instead.
bool LlmStreamClient::RetryBudget::answeredFailure()
{
    offlineClock.invalidate();
    return ++answeredFailures <= kMaxAnsweredFailures;
}

LlmStreamClient::LlmStreamClient(QObject* parent)
    : QObject(parent)
{
    m_retryTimer.setSingleShot(true);
    connect(&m_idleWatch, &IdleWatch::expired, this, &LlmStreamClient::onIdleTimeout);
    connect(&m_retryTimer, &QTimer::timeout, this, &LlmStreamClient::onRetryTimer);
}

LlmStreamClient::~LlmStreamClient()
{
    // The reply belongs to our manager; ending it here keeps its signals from reaching a
    // half-destroyed client.
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

void LlmStreamClient::setBaseUrl(const QString& baseUrl)
{
    m_baseUrl = baseUrl;
}

void LlmStreamClient::setHeaderProvider(HeaderProvider provider)
{
    m_headerProvider = std::move(provider);
}

void LlmStreamClient::startChat(const QByteArray& body)
{
    if (isActive()) {
        qCWarning(lcAiTransport) << Q_FUNC_INFO << "stream already active, ignored";
        return;
    }
    resetRunState();
    // Stored after the reset, which clears it, and kept so that a start retry can post the same
    // bytes again.
    m_startBody = body;
    openChat();
}

void LlmStreamClient::attach(const QString& runId, qint64 lastEventId, bool historyLoaded)
{
    if (isActive()) {
        qCWarning(lcAiTransport) << Q_FUNC_INFO << "stream already active, ignored";
        return;
    }
    resetRunState();
    m_runId = runId;
    m_lastSeenId = lastEventId;
    m_historyLoaded = historyLoaded;
    openResume();
}

void LlmStreamClient::abortLocal()
{
    m_retryTimer.stop();
    m_retryPending = false;
    // Set before the abort, because onReplyFinished() runs inside it and reads the flag to report
    // an abort instead of reconnecting. Without a reply, as while waiting for a retry, the run is
    // ended directly.
    m_aborted = true;
    if (m_reply)
        abortReply();
    else
        endRun(false, true);
}

QNetworkRequest LlmStreamClient::buildRequest(const QString& path) const
{
    QNetworkRequest request(QUrl(m_baseUrl + path, QUrl::TolerantMode));
    request.setRawHeader("Accept", "text/event-stream");
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // A redirect may never carry the run's credentials to another origin.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::SameOriginRedirectPolicy);
    // Asked at every opening, so a reconnect after a 401 carries whatever token the provider
    // returns by then.
    if (m_headerProvider) {
        for (const auto& [name, value] : m_headerProvider())
            request.setRawHeader(name, value);
    }
    return request;
}

void LlmStreamClient::openChat()
{
    QNetworkRequest request = buildRequest(QStringLiteral("/api/chat/v2"));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    open(request, m_startBody, false);
}

void LlmStreamClient::openResume()
{
    // Percent-encoded by hand: a run id holding "&", "=" or "+" must stay one value.
    QString query = QStringLiteral("runId=") + QString::fromLatin1(QUrl::toPercentEncoding(m_runId))
                    + QStringLiteral("&lastEventId=") + QString::number(m_lastSeenId);
    if (m_historyLoaded)
        query += QStringLiteral("&historyLoaded=1");
    open(buildRequest(QStringLiteral("/api/chat/v2/resume?") + query), {}, true);
}

void LlmStreamClient::open(const QNetworkRequest& request, const QByteArray& body, bool resume)
{
    m_parser.reset();
    m_status = 0;
    m_errorBody.clear();
    m_errorBodyCut = false;
    m_isResume = resume;
    // Snapshot that reconnectAllowed() compares with later, to tell whether this connection
    // brought anything new.
    m_progressAtOpen = m_progress;
    QNetworkReply* reply = resume ? m_network.get(request) : m_network.post(request, body);
    m_reply = reply;
    // Signals of a reply that is no longer the current one (an aborted predecessor) are
    // ignored rather than taken for the current connection's.
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
        if (reply == m_reply)
            onReadyRead();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        if (reply == m_reply)
            onReplyFinished();
    });
    // Started before the first byte, so a server that accepts the connection and stays silent is
    // timed out too.
    m_idleWatch.start(LlmDelays::limit(kIdleTimeoutMs));
}

void LlmStreamClient::abortReply()
{
    QNetworkReply* reply = m_reply;
    reply->abort();
    // abort() reports the end at once; should it not have, end it here so callers can rely
    // on the end being handled on return.
    if (reply == m_reply)
        onReplyFinished();
}

void LlmStreamClient::onReadyRead()
{
    if (!m_reply)
        return;
    QNetworkReply* reply = m_reply;
    if (m_status == 0)
        m_status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray bytes = reply->readAll();
    // A refused answer does not restart the idle watch, so a body that keeps trickling in is still
    // ended by the time-out begun in open().
    if (m_status != 200) {
        keepErrorBody(bytes);
        return;
    }
    m_idleWatch.start(LlmDelays::limit(kIdleTimeoutMs));
    const QList<SseEvent> events = m_parser.feed(bytes);
    m_progress += m_parser.takeKeepalives();
    const quint64 serial = m_runSerial;
    for (const SseEvent& event : events) {
        if (m_terminalSeen)
            break;
        handleEvent(event);
        // A handler may have aborted this run or started another one.
        if (serial != m_runSerial || reply != m_reply)
            return;
    }
    // The run is complete once a terminal event is seen, even if the server holds the connection
    // open. m_aborted stays false here, so onReplyFinished() reports a regular end.
    if (m_terminalSeen && reply->isRunning())
        abortReply();
}

// With 60 KB kept and 10 KB arriving, room is 4 KB: that much is appended and the body is marked
// cut. Later bytes find no room and are dropped.
void LlmStreamClient::keepErrorBody(const QByteArray& bytes)
{
    const qsizetype room = kMaxErrorBodyBytes - m_errorBody.size();
    if (bytes.size() > room)
        m_errorBodyCut = true;
    m_errorBody += bytes.left(room);
}

QJsonObject LlmStreamClient::errorBody() const
{
    // A cut body is no longer valid JSON and would parse to an empty object, losing even the
    // members that arrived whole.
    if (m_errorBodyCut)
        return JsonPrefix::wholeMembers(m_errorBody);
    return QJsonDocument::fromJson(m_errorBody).object();
}

void LlmStreamClient::handleEvent(const SseEvent& event)
{
    m_eventsSeen = true;
    const bool isStart = event.type == QLatin1String("start");
    // "start" is not progress: a server that sends it on each connection and then drops would
    // otherwise refill the retry budget forever.
    if (!isStart)
        ++m_progress;
    const QJsonObject data = QJsonDocument::fromJson(event.data).object();
    if (isStart) {
        const QString runId = data.value(QStringLiteral("runId")).toString();
        if (!runId.isEmpty())
            m_runId = runId;
    }
    if (endsRun(event, data))
        m_terminalSeen = true;
    // The resume point only moves forward: with 7 seen, a replayed 5 leaves it at 7. Events
    // without a usable id and the terminal event do not move it.
    if (event.id >= 0 && !m_terminalSeen && event.id > m_lastSeenId)
        m_lastSeenId = event.id;
    emit eventReceived(event);
}

void LlmStreamClient::onIdleTimeout()
{
    if (!m_reply)
        return;
    qCWarning(lcAiTransport) << Q_FUNC_INFO << "SSE idle timeout";
    abortReply();
}

void LlmStreamClient::onReplyFinished()
{
    if (!m_reply)
        return;
    QNetworkReply* reply = m_reply;
    m_idleWatch.stop();
    if (m_status == 0)
        m_status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->isOpen())
        keepErrorBody(reply->readAll());
    // Cleared before the branches, since they emit signals whose handlers may open the next
    // connection.
    m_reply = nullptr;
    reply->deleteLater();

    // Copied because the resets below zero m_status before it is reported.
    const int status = m_status;
    if (m_aborted) {
        endRun(m_terminalSeen, true);
    } else if (status == 200 && m_terminalSeen) {
        endRun(true, false);
    } else if (status == 200 && !m_runId.isEmpty()) {
        scheduleReconnect(true);
    } else if (status == 200) {
        // The stream ended before the run had an id: nothing to resume.
        failRun(0, {});
    } else {
        const QJsonObject body = errorBody();
        if (m_isResume) {
            finishResumeFailure(status, body);
        } else if (!scheduleStartRetry(status, body)) {
            resetRunState();
            emit httpStatus(status, body);
        }
    }
}

// A 401, no answer (0) or a 5xx may pass, so the run is kept while the budget lasts; another
// status, such as 404, ends it at once.
void LlmStreamClient::finishResumeFailure(int status, const QJsonObject& body)
{
    const bool reconnectable = status == 401 || status == 0 || status >= 500;
    if (reconnectable && reconnectAllowed(status != 0)) {
        // Armed before the status is told, so a handler that calls abortLocal() also cancels this
        // retry.
        armReconnect();
        emit httpStatus(status, body);
        return;
    }
    failRun(status, body);
}

void LlmStreamClient::failRun(int status, const QJsonObject& body)
{
    resetRunState();
    const quint64 serial = m_runSerial;
    emit httpStatus(status, body);
    // The status handler may already have started the next run; its end is not this one's.
    if (serial == m_runSerial && !isActive())
        emit finished(false, false);
}

// New events or keepalives since the opening refill the whole budget; only connections that
// brought nothing use it up.
bool LlmStreamClient::reconnectAllowed(bool answered)
{
    if (m_progress > m_progressAtOpen) {
        m_budget.alive();
        return true;
    }
    return answered ? m_budget.answeredFailure() : m_budget.offline();
}

void LlmStreamClient::armReconnect()
{
    m_retryPending = true;
    // Must come before backoffMs(), which computes the wait from the number of the current try.
    const int attempt = m_budget.nextTry();
    qCInfo(lcAiTransport) << "stream lost, reconnect" << attempt << "in" << m_budget.backoffMs()
                          << "ms";
    m_retryTimer.start(LlmDelays::scaled(m_budget.backoffMs()));
    emit reconnecting(attempt);
}

void LlmStreamClient::scheduleReconnect(bool answered)
{
    if (reconnectAllowed(answered))
        armReconnect();
    else
        endRun(false, false);
}

// No answer is always worth a retry and a 401 never is; for other statuses the body's "retryable"
// decides. Returns false when the caller must report the failure itself.
bool LlmStreamClient::scheduleStartRetry(int status, const QJsonObject& body)
{
    bool retryable = false;
    if (status == 0)
        retryable = true;
    else if (status != 401)
        retryable = body.value(QStringLiteral("retryable")).toBool();
    if (!retryable || m_startRetries >= kMaxStartRetries)
        return false;
    m_startRetryPending = true;
    m_retryPending = true;
    m_retryTimer.start(LlmDelays::scaled(kStartRetryDelaysMs[m_startRetries]));
    ++m_startRetries;
    return true;
}

void LlmStreamClient::onRetryTimer()
{
    m_retryPending = false;
    if (m_startRetryPending) {
        m_startRetryPending = false;
        openChat();
        return;
    }
    // Receivers that already hold events of this run are told before the resume; the handler may
    // end the run or start another, and then this resume must not open.
    if (m_eventsSeen) {
        const quint64 serial = m_runSerial;
        emit replayStarting();
        if (serial != m_runSerial || isActive())
            return;
    }
    openResume();
}

void LlmStreamClient::endRun(bool terminalSeen, bool aborted)
{
    // Reset before telling: the handler may start the next run at once.
    resetRunState();
    emit finished(terminalSeen, aborted);
}

void LlmStreamClient::resetRunState()
{
    m_parser.reset();
    m_runId.clear();
    m_lastSeenId = 0;
    m_budget = RetryBudget();
    m_progress = 0;
    m_progressAtOpen = 0;
    m_startBody.clear();
    m_startRetries = 0;
    m_startRetryPending = false;
    m_terminalSeen = false;
    m_aborted = false;
    m_eventsSeen = false;
    m_historyLoaded = false;
    m_retryPending = false;
    m_isResume = false;
    m_status = 0;
    m_errorBody.clear();
    m_errorBodyCut = false;
    // Bumped rather than cleared, so code that emitted a signal can tell that its run was replaced
    // meanwhile.
    ++m_runSerial;
}

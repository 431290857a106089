#include "assistant/chatrun.h"

#include "api/kpexception.h"
#include "assistant/ailog.h"
#include "assistant/chatmessagesmodel.h"
#include "assistant/kpllmapi.h"
#include "assistant/llmstreamclient.h"
#include "assistant/serviceanswer.h"
#include "assistant/sseparser.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <utility>

using ServiceAnswer::text;

namespace {

constexpr auto kChannel = "nolva";
// A service that answers every attach with 409 and another run to follow is followed only so
// often before the turn ends with an error.
constexpr int kMaxConflictAttaches = 2;

bool endsRun(const QString& type, const QJsonObject& data)
{
    return type == QLatin1String("done") || type == QLatin1String("rejected")
           || type == QLatin1String("ask_user") || type == QLatin1String("plan")
           || (type == QLatin1String("error") && data.value(QLatin1String("fatal")).toBool());
}

// Events that add a row of their own: the text buffered before them goes in first, so the rows
// keep the stream's order. Every other event leaves the batch alone.
bool addsRow(const QString& type)
{
    return type == QLatin1String("tool_call") || type == QLatin1String("file")
           || type == QLatin1String("user_message") || type == QLatin1String("error")
           || type == QLatin1String("rejected");
}

} // namespace

ChatRun::ChatRun(KPLlmApi* llmApi, ChatMessagesModel* messages, QObject* parent)
    : QObject(parent)
    , m_llmApi(llmApi)
    , m_messages(messages)
    , m_streamClient(new LlmStreamClient(this))
    , m_status(StreamedAnswer::kBatchIntervalMs)
    , m_answer(messages)
{
    connect(&m_status, &PacedText::changed, this, &ChatRun::statusTextChanged);
    m_streamClient->setBaseUrl(m_llmApi->baseUrl());
    // Read anew for every request, so a renewed token or another tenant applies at once.
    m_streamClient->setHeaderProvider([this]() {
        m_streamToken = m_llmApi->llmToken();
        return QList<LlmStreamClient::Header>{
                {QByteArrayLiteral("Authorization"),
                 QByteArrayLiteral("Bearer ") + m_streamToken.toUtf8()},
                {QByteArrayLiteral("X-KorvelPOS-Domain"), m_llmApi->tenantDomain().toUtf8()}};
    });
    connect(m_streamClient, &LlmStreamClient::eventReceived, this, &ChatRun::handleStreamEvent);
    connect(m_streamClient, &LlmStreamClient::httpStatus, this, &ChatRun::handleHttpStatus);
    connect(m_streamClient, &LlmStreamClient::finished, this, &ChatRun::handleStreamFinished);
    connect(m_streamClient, &LlmStreamClient::reconnecting, this,
            [this](int) { m_status.set(tr("Переподключение…")); });
    connect(m_streamClient, &LlmStreamClient::replayStarting, this, &ChatRun::handleReplayStarting);
    m_answer.setShownCallback([this] { saveActiveRun(); });
}

ChatRun::~ChatRun()
{
    m_record.flush();
}

bool ChatRun::isStreaming() const
{
    return m_streamClient->isActive();
}

void ChatRun::beginTurn(const QString& message)
{
    if (!m_busy) {
        // The turn before has ended: a connection still closing behind it is not this turn's,
        // and neither is the run it named.
        if (m_streamClient->isActive())
            m_streamClient->abortLocal();
        m_currentRunId.clear();
        m_unsentMessage = message;
    }
    m_startPending = true;
    setBusyValue(true);
    m_status.set(QString());
}

void ChatRun::abandonTurn(quint64 turn)
{
    if (turn != m_turnTicket)
        return;
    returnUnsent(); // the refusal has already been reported
    setBusyValue(false);
}

void ChatRun::start(const QJsonObject& body)
{
    m_unsentMessage.clear(); // posted now: the service has it
    m_lastStartBody = body;
    m_lastStartBody.insert(QStringLiteral("channel"), QLatin1String(kChannel));
    m_authRestartDone = false;
    m_currentRunId.clear();
    m_answer.resumeFrom(0, 0);
    m_droppedSteers.clear();
    m_answer.clearSources();
    m_conflictAttaches = 0;
    m_runConversationId = body.value(QLatin1String("conversationId")).toString();
    beginTurn();
    postStartBody();
}

void ChatRun::postStartBody()
{
    const quint64 generation = m_generation;
    const auto noSession = [this, generation] {
        if (generation == m_generation && m_startPending)
            setBusyValue(false);
    };
    m_llmApi->ensureSession()
            .then(this,
                  [this, generation](const QString&) {
                      if (generation != m_generation || !m_busy || !m_startPending)
                          return; // stopped, switched or reset meanwhile
                      if (m_streamClient->isActive()) {
                          // The client would ignore the start and leave the turn busy forever.
                          qCWarning(lcAiTransport) << Q_FUNC_INFO << "stream still open";
                          endRunWithInfo(tr("Ошибка сети"));
                          return;
                      }
                      m_streamClient->startChat(
                              QJsonDocument(m_lastStartBody).toJson(QJsonDocument::Compact));
                  })
            .onFailed(this, [noSession](const KPException&) { noSession(); })
            .onCanceled(this, noSession);
}

void ChatRun::steer(const QString& text)
{
    if (m_startPending || m_currentRunId.isEmpty()) {
        m_queuedSteers.append(text); // sent once the "start" event names the run
        return;
    }
    m_llmApi->steer(m_currentRunId, text)
            .then(this,
                  [this, text](const QJsonObject& answer) {
                      if (ServiceAnswer::succeeded(answer))
                          return;
                      if (answer.value(QLatin1String("code")).toString()
                          == QLatin1String("run_finished")) {
                          emit resendRequested(text);
                          return;
                      }
                      const QJsonValue message = answer.value(QLatin1String("message"));
                      emit errorOccurred(message.isString() ? message.toString()
                                                            : tr("Не удалось дописать сообщение"));
                      giveBack(text);
                  })
            .onFailed(this, [this, text](const KPException& failure) {
                if (ServiceAnswer::mustTell(failure, Q_FUNC_INFO))
                    emit errorOccurred(tr("Не удалось дописать сообщение"));
                giveBack(text);
            });
}

void ChatRun::sendQueuedSteers()
{
    const QStringList queued = std::exchange(m_queuedSteers, {});
    for (const QString& text : queued)
        steer(text);
}

void ChatRun::dropQueuedSteers()
{
    if (returnUnsent())
        emit errorOccurred(tr("Не удалось дописать сообщение"));
}

// Texts of the turn that no run has taken go back to the owner, in the order they were sent.
// An empty steer (files were pending) has nothing to give back.
bool ChatRun::returnUnsent()
{
    QStringList texts = std::exchange(m_queuedSteers, {});
    if (!m_unsentMessage.isEmpty())
        texts.prepend(std::exchange(m_unsentMessage, {}));
    texts.removeAll(QString());
    if (texts.isEmpty())
        return false;
    emit unsentReturned(texts.join(QLatin1Char('\n')));
    return true;
}

void ChatRun::giveBack(const QString& text)
{
    if (!text.isEmpty())
        emit unsentReturned(text);
}

void ChatRun::stop()
{
    // Only this turn's run: a turn still waiting for its run has none yet, and the record may
    // then be a run left going in another conversation.
    // The turn ends here whatever the service answers: a stop it never took leaves the run
    // going there, and the next message meets it as a conflict and follows it.
    if (m_busy && !m_currentRunId.isEmpty())
        m_llmApi->stopRun(m_currentRunId).onFailed(this, [](const KPException& failure) {
            qCWarning(lcAiTransport) << "stop not delivered:" << failure.message();
            return QJsonObject();
        });
    if (!m_currentRunId.isEmpty() && m_record.current().runId == m_currentRunId)
        dropRecord();
    ++m_followSerial;
    returnUnsent(); // the owner ended the turn before a run took these
    m_attachQueued = false;
    m_streamClient->abortLocal();
}

void ChatRun::detach()
{
    ++m_followSerial;
    returnUnsent();
    m_attachQueued = false;
    m_streamClient->abortLocal();
    setBusyValue(false);
}

void ChatRun::attach(const QString& runId, qint64 lastEventId, qint64 replayMark,
                     const QString& conversationId)
{
    m_currentRunId = runId;
    m_runConversationId = conversationId;
    m_answer.resumeFrom(lastEventId, replayMark);
    m_recordKept = true;
    m_conflictAttaches = 0;
    m_startPending = false;
    setBusyValue(true);
    m_streamClient->attach(runId, lastEventId, true);
}

void ChatRun::reset()
{
    ++m_generation;
    ++m_followSerial;
    m_queuedSteers.clear();
    m_unsentMessage.clear();
    m_attachQueued = false;
    m_streamClient->abortLocal();
    m_currentRunId.clear();
    m_answer.reset();
    m_droppedSteers.clear();
    m_conflictAttaches = 0;
    m_runConversationId.clear();
    // One account's message must never be re-posted for the next one.
    m_lastStartBody = QJsonObject();
    m_startPending = false;
    setBusyValue(false);
    m_status.set(QString());
    dropRecord();
}

void ChatRun::handleStreamEvent(const SseEvent& event)
{
    const QJsonObject data = QJsonDocument::fromJson(event.data).object();
    m_conflictAttaches = 0; // the stream delivers
    if (event.type == QLatin1String("token")) {
        m_answer.addToken(event.id, text(data, "text"));
        return;
    }
    if (addsRow(event.type))
        m_answer.flush();
    applyEvent(event.type, data);
    if (endsRun(event.type, data))
        return;
    m_answer.markAfterEvent(event.id);
    if (event.id >= 0 || event.type == QLatin1String("start"))
        saveActiveRun();
}

void ChatRun::applyEvent(const QString& type, const QJsonObject& data)
{
    if (type == QLatin1String("start")) {
        m_currentRunId = text(data, "runId");
        m_recordKept = true;
        m_startPending = false;
        setBusyValue(true);
        sendQueuedSteers();
    } else if (type == QLatin1String("status")) {
        m_status.offer(text(data, "text"));
    } else if (type == QLatin1String("tool_call")) {
        m_status.set(QString());
        m_messages->appendToolCall(text(data, "name"));
    } else if (type == QLatin1String("tool_result")) {
        m_messages->markToolDone(text(data, "name"));
    } else if (type == QLatin1String("sources")) {
        m_answer.addSources(data.value(QLatin1String("sources")).toArray());
    } else if (type == QLatin1String("file")) {
        m_messages->appendFile(text(data, "fileId"), text(data, "name"));
    } else if (type == QLatin1String("user_message")) {
        m_messages->appendUser(text(data, "text"), {});
    } else if (type == QLatin1String("steer_dropped")) {
        for (const QJsonValue& message : data.value(QLatin1String("messages")).toArray())
            m_droppedSteers.append(message.toString());
    } else if (type == QLatin1String("ask_user")) {
        emit askReceived(data);
        endTurn();
    } else if (type == QLatin1String("plan")) {
        emit planReceived(data);
        endTurn();
    } else if (type == QLatin1String("rejected")) {
        const QJsonValue message = data.value(QLatin1String("message"));
        m_messages->appendInfo(message.isString() ? message.toString() : tr("Запрос отклонён"));
        endTurn();
    } else if (type == QLatin1String("error")) {
        const QJsonValue message = data.value(QLatin1String("message"));
        m_messages->appendInfo(message.isString() ? message.toString() : tr("Ошибка AI-сервиса"));
        if (data.value(QLatin1String("fatal")).toBool())
            endTurn();
    } else if (type == QLatin1String("done")) {
        applyDone(data);
    }
}

void ChatRun::applyDone(const QJsonObject& data)
{
    endTurn();
    emit done(data);
    if (m_droppedSteers.isEmpty())
        return;
    const QString joined = m_droppedSteers.join(QLatin1Char('\n'));
    m_droppedSteers.clear();
    // Queued: the stream client is still closing the connection that brought "done" and would
    // ignore a new start until it has.
    const quint64 generation = m_generation;
    const quint64 followed = m_followSerial;
    QMetaObject::invokeMethod(
            this,
            [this, joined, generation, followed] {
                if (generation != m_generation)
                    return;
                if (followed == m_followSerial)
                    emit resendRequested(joined);
                else
                    emit unsentReturned(joined); // another conversation is shown by now
            },
            Qt::QueuedConnection);
}

// A turn that ended by an event: its rows stop streaming and get the run's sources and id, also
// for "rejected" and a fatal "error", so no row is left spinning.
void ChatRun::endTurn()
{
    dropRecord();
    closeTurn();
}

// The run is over for good: its record goes, and the text still buffered does not write it again.
void ChatRun::dropRecord()
{
    m_recordKept = false;
    m_record.clear();
}

void ChatRun::endRunWithInfo(const QString& text)
{
    closeTurn();
    m_messages->appendInfo(text);
}

void ChatRun::closeTurn()
{
    m_answer.close(m_currentRunId);
    setBusyValue(false);
    m_status.set(QString());
}

void ChatRun::handleHttpStatus(int status, const QJsonObject& body)
{
    if (status == 409) {
        handleConflict(body);
        return;
    }
    if (status == 401) {
        handleAuthRefusal(body);
        return;
    }
    if (status == 403 || status == 404) {
        dropRecord();
        endRunWithInfo(tr("Прогон недоступен. Откройте диалог заново."));
        return;
    }
    if (!m_streamClient->isActive())
        reportRefusal(status, body);
}

// A run is already going in the conversation: follow it, from its first event.
void ChatRun::handleConflict(const QJsonObject& body)
{
    const QString runId = text(body, "runId");
    if (runId.isEmpty() || ++m_conflictAttaches > kMaxConflictAttaches) {
        endConflictedTurn();
        return;
    }
    m_currentRunId = runId;
    m_answer.resumeFrom(0, 0);
    m_recordKept = true;
    m_startPending = false;
    setBusyValue(true);
    // The stream client may still report the end of the refused connection and reset its
    // run state; attaching only afterwards keeps the new run from being wiped out.
    m_attachQueued = true;
    const quint64 generation = m_generation;
    QMetaObject::invokeMethod(
            this,
            [this, generation] {
                if (generation != m_generation || !m_attachQueued)
                    return;
                m_attachQueued = false;
                if (!m_busy || m_streamClient->isActive())
                    return;
                m_streamClient->attach(m_currentRunId, 0, true);
                sendQueuedSteers();
            },
            Qt::QueuedConnection);
}

void ChatRun::endConflictedTurn()
{
    m_conflictAttaches = 0;
    m_answer.flush();
    closeTurn();
    emit errorOccurred(tr("По этому диалогу уже идёт запрос"));
}

void ChatRun::handleAuthRefusal(const QJsonObject& body)
{
    // Only the token the stream carried: REST answers on their way (a steer, an upload, a
    // history) belong to the same account and stay.
    m_llmApi->dropToken(m_streamToken);
    const bool active = m_streamClient->isActive();
    // Only the refused start itself is posted again; a refused resume has nothing to re-post,
    // and posting the message of its run would send it twice.
    if (m_startPending && !m_authRestartDone && !m_lastStartBody.isEmpty() && !active) {
        m_authRestartDone = true;
        postStartBody();
        return;
    }
    m_llmApi->ensureSession(); // a pending reconnect then carries a fresh token
    if (!active)
        reportRefusal(401, body); // nothing else would end the turn
}

void ChatRun::reportRefusal(int status, const QJsonObject& body)
{
    const QString error = text(body, "error");
    if (!error.isEmpty())
        endRunWithInfo(error);
    else if (status != 0)
        endRunWithInfo(tr("Ошибка сервера: %1").arg(status));
    else
        endRunWithInfo(tr("Ошибка сети"));
}

void ChatRun::handleStreamFinished(bool terminalSeen, bool aborted)
{
    m_answer.flush();
    // The stream is left here: the record kept for a later attach is the one of what is shown.
    m_record.flush();
    m_status.set(QString());
    if (m_attachQueued)
        return; // a 409 handed over another run to follow
    if (aborted) {
        m_answer.close(m_currentRunId);
        setBusyValue(false);
        return;
    }
    if (terminalSeen || !m_busy)
        return;
    dropRecord();
    endRunWithInfo(tr("Соединение потеряно. Откройте диалог заново."));
}

void ChatRun::handleReplayStarting()
{
    m_answer.replayStarting();
}

void ChatRun::saveActiveRun()
{
    if (m_currentRunId.isEmpty() || !m_recordKept)
        return;
    m_record.update({m_currentRunId, m_runConversationId, m_answer.shownEventId()});
}

void ChatRun::setBusyValue(bool value)
{
    if (!value) {
        m_startPending = false;
        ++m_turnTicket;
        dropQueuedSteers(); // the turn ended before its run could take the text
    }
    if (m_busy == value)
        return;
    m_busy = value;
    emit busyChanged();
}

#include "assistant/aichatcontroller.h"

#include "api/asynchttpreply.h"
#include "api/kpexception.h"
#include "assistant/ailog.h"
#include "assistant/askpayload.h"
#include "assistant/chatmessagesmodel.h"
#include "assistant/conversationsmodel.h"
#include "assistant/kpllmapi.h"
#include "assistant/llmstreamclient.h"
#include "assistant/reportsmodel.h"
#include "assistant/sseparser.h"
#include "platform/urlopener.h"

#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QJsonDocument>
#include <QMimeDatabase>
#include <QSettings>
#include <QtConcurrent>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

constexpr int kTokenFlushIntervalMs = 80;
constexpr qint64 kMaxAttachmentBytes = 33554432;
constexpr auto kChannel = "nolva";
constexpr auto kSettingsRunId = "aiChat/activeRunId";
constexpr auto kSettingsRunConversation = "aiChat/activeRunConversation";
constexpr auto kSettingsRunSeq = "aiChat/activeRunSeq";
// A service that answers every attach with 409 and another run to follow is followed only so
// often before the turn ends with an error.
constexpr int kMaxConflictAttaches = 2;
// The sources one answer keeps; more than any answer cites.
constexpr int kMaxTurnSources = 100;

int statusOf(const QJsonObject& answer)
{
    return answer.value(QLatin1String("_status")).toInt();
}

bool succeeded(const QJsonObject& answer)
{
    const int status = statusOf(answer);
    return status >= 200 && status <= 299;
}

QString text(const QJsonObject& data, const char* key)
{
    return data.value(QLatin1String(key)).toString();
}

bool endsRun(const QString& type, const QJsonObject& data)
{
    return type == QLatin1String("done") || type == QLatin1String("rejected")
           || type == QLatin1String("ask_user") || type == QLatin1String("plan")
           || (type == QLatin1String("error") && data.value(QLatin1String("fatal")).toBool());
}

// A file picked for attaching, as read on a pool thread.
struct AttachmentRead
{
    enum Outcome { Read, CannotOpen, TooLarge };
    Outcome outcome = CannotOpen;
    QByteArray bytes;
    QString mimeType;
};

// Opens `path` for reading only when it is a regular file, judged on the opened file itself,
// so nothing swapped in between the check and the open (a FIFO, a device) is read. The open
// does not wait for a writer: a FIFO would hold the opening thread until one came.
bool openRegularFile(const QString& path, QFile& file)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)
        || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
#else
    file.setFileName(path);
    return QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly);
#endif
}

// Only regular files: a device or a pipe could block the reading thread or never end.
AttachmentRead readAttachment(const QString& path, const QString& name)
{
    AttachmentRead result;
    QFile file;
    if (!openRegularFile(path, file))
        return result;
    if (file.size() > kMaxAttachmentBytes) {
        result.outcome = AttachmentRead::TooLarge;
        return result;
    }
    // One byte more than allowed tells a file that grew since its size was read.
    result.bytes = file.read(kMaxAttachmentBytes + 1);
    if (result.bytes.size() > kMaxAttachmentBytes) {
        result.outcome = AttachmentRead::TooLarge;
        result.bytes.clear();
        return result;
    }
    if (file.error() != QFileDevice::NoError)
        return result;
    result.outcome = AttachmentRead::Read;
    result.mimeType = QMimeDatabase().mimeTypeForFileNameAndData(name, result.bytes).name();
    return result;
}

} // namespace

AiChatController::AiChatController(QObject* parent)
    : AiChatController(new KPLlmApi, parent)
{}

AiChatController::AiChatController(KPLlmApi* llmApi, QObject* parent)
    : QObject(parent)
    , m_llmApi(llmApi)
    , m_streamClient(new LlmStreamClient(this))
    , m_messages(new ChatMessagesModel(this))
    , m_conversations(new ConversationsModel(this))
    , m_reports(new ReportsModel(this))
{
    m_llmApi->setParent(this);
    m_streamClient->setBaseUrl(m_llmApi->baseUrl());
    // Read anew for every request, so a renewed token or another tenant applies at once.
    m_streamClient->setHeaderProvider([this]() {
        m_streamToken = m_llmApi->llmToken();
        return QList<LlmStreamClient::Header>{
                {QByteArrayLiteral("Authorization"),
                 QByteArrayLiteral("Bearer ") + m_streamToken.toUtf8()},
                {QByteArrayLiteral("X-KorvelPOS-Domain"), m_llmApi->tenantDomain().toUtf8()}};
    });
    connect(m_streamClient, &LlmStreamClient::eventReceived, this,
            &AiChatController::handleStreamEvent);
    connect(m_streamClient, &LlmStreamClient::httpStatus, this,
            &AiChatController::handleHttpStatus);
    connect(m_streamClient, &LlmStreamClient::finished, this,
            &AiChatController::handleStreamFinished);
    connect(m_streamClient, &LlmStreamClient::reconnecting, this,
            [this](int) { setStatusValue(tr("Переподключение…")); });
    connect(m_streamClient, &LlmStreamClient::replayStarting, this,
            &AiChatController::handleReplayStarting);
    connect(m_llmApi, &KPLlmApi::errorRequest, this, &AiChatController::errorOccurred);

    m_flushTimer.setSingleShot(true);
    m_flushTimer.setInterval(kTokenFlushIntervalMs);
    connect(&m_flushTimer, &QTimer::timeout, this, &AiChatController::flushTokenBuffer);
}

AiChatController::~AiChatController() = default;

void AiChatController::setDomainProvider(DomainProvider provider)
{
    m_domainProvider = std::move(provider);
}

void AiChatController::setNolvaTokenProvider(TokenProvider provider)
{
    m_llmApi->setNolvaTokenProvider(std::move(provider));
}

// ---------------------------------------------------------------------------------------------
// Activation, reset and conversations

void AiChatController::activate()
{
    if (m_activated)
        return;
    m_activated = true;
    if (m_domainProvider)
        m_llmApi->setDomain(m_domainProvider());
    m_initializing = true;
    emit initializingChanged();

    const quint64 generation = m_generation;
    const auto setUpFailed = [this, generation] {
        if (generation != m_generation)
            return;
        m_initializing = false;
        emit initializingChanged();
        m_activated = false;
    };
    m_llmApi->ensureSession()
            .then(this,
                  [this](const QString&) {
                      m_initializing = false;
                      emit initializingChanged();
                      m_ready = true;
                      emit readyChanged();
                      loadConversations();
                      loadReports();
                  })
            // The text reaches the user through the client's errorRequest.
            .onFailed(this, [setUpFailed](const KPException&) { setUpFailed(); })
            .onCanceled(this, setUpFailed);
}

void AiChatController::resetState()
{
    ++m_generation;
    ++m_reportTicket;
    m_queuedSteers.clear();
    m_attachQueued = false;
    m_streamClient->abortLocal();
    m_llmApi->clearSession();
    m_ready = false;
    m_initializing = false;
    emit initializingChanged();

    m_messages->clearModel();
    m_conversations->setFromJson(QJsonArray());
    m_reports->setFromJson(QJsonArray());
    setUnreadReportsValue(0);
    setReportsLoading(false);
    setOpenedReport({});
    setConversationsLoadFailed(false);
    setReportsLoadFailed(false);

    m_currentRunId.clear();
    m_replayMark = 0;
    m_tokenBuffer.clear();
    m_flushTimer.stop();
    m_droppedSteers.clear();
    clearTurnSources();
    m_conflictAttaches = 0;
    m_runConversationId.clear();
    // One account's message must never be re-posted for the next one.
    m_lastStartBody = QJsonObject();
    m_startPending = false;
    m_activated = false;
    setBusyValue(false);
    setStatusValue(QString());
    setCurrentConversationId(QString());
    setPendingPlan({});
    setPendingAsk({});
    setPendingAttachments({});
    // The upload in flight was cancelled with the session; nothing else would clear the flag.
    setUploadingAttachment(false);
    setContextPressure(false);
    clearActiveRun();
    emit readyChanged();
}

void AiChatController::loadConversations()
{
    // A refusal, an answer without its list or no answer keeps the rows shown so far; the
    // flag lets the drawer say so instead of looking like an owner without conversations.
    const quint64 generation = m_generation;
    const auto failed = [this, generation] {
        if (generation == m_generation)
            setConversationsLoadFailed(true);
    };
    m_llmApi->listConversations()
            .then(this,
                  [this, failed](const QJsonObject& answer) {
                      const QJsonValue list = answer.value(QLatin1String("conversations"));
                      if (statusOf(answer) != 200 || !list.isArray()) {
                          failed();
                          return;
                      }
                      setConversationsLoadFailed(false);
                      m_conversations->setFromJson(list.toArray());
                      const QString runConversation =
                              QSettings().value(QLatin1String(kSettingsRunConversation)).toString();
                      if (!runConversation.isEmpty() && m_conversations->contains(runConversation))
                          switchConversation(runConversation);
                      else if (m_currentConversationId.isEmpty()
                               && !m_conversations->firstId().isEmpty())
                          switchConversation(m_conversations->firstId());
                  })
            .onFailed(this, [failed](const KPException& failure) {
                qCCritical(lcAiTransport) << Q_FUNC_INFO << failure.message();
                failed();
            });
}

void AiChatController::switchConversation(const QString& conversationId)
{
    if (conversationId == m_currentConversationId && m_messages->rowCount() > 0)
        return;
    if (m_busy) {
        // Only the local stream ends: the run goes on at the service and its record stays, so
        // coming back re-attaches.
        m_queuedSteers.clear();
        m_attachQueued = false;
        m_streamClient->abortLocal();
        setBusyValue(false);
    }
    setCurrentConversationId(conversationId);
    clearShownConversation();
    loadHistory(conversationId);
}

void AiChatController::clearShownConversation()
{
    m_messages->clearModel();
    setContextPressure(false);
    setPendingPlan({});
    setPendingAsk({});
}

void AiChatController::loadHistory(const QString& conversationId)
{
    const quint64 ticket = ++m_historyTicket;
    m_llmApi->loadMessages(conversationId)
            .then(this, [this, conversationId, ticket](const QJsonObject& answer) {
                // Switched meanwhile, or asked again: only the latest answer fills the rows.
                if (ticket != m_historyTicket || conversationId != m_currentConversationId)
                    return;
                if (statusOf(answer) != 200) {
                    emit errorOccurred(tr("Не удалось загрузить диалог"));
                    return;
                }
                const QJsonArray messages = answer.value(QLatin1String("messages")).toArray();
                m_messages->loadFromMessagesJson(messages);
                restorePendingFromHistory(messages);
                setContextPressure(answer.value(QLatin1String("contextPressure")).toBool());

                const QSettings settings;
                // A message sent meanwhile has its own turn: its start meets the recorded run
                // (a 409 with the run to follow), and attaching here would forget that start.
                if (settings.value(QLatin1String(kSettingsRunConversation)).toString()
                            != conversationId
                    || m_streamClient->isActive() || m_busy)
                    return;
                const QString runId = settings.value(QLatin1String(kSettingsRunId)).toString();
                if (!runId.isEmpty())
                    attachToRun(runId, settings.value(QLatin1String(kSettingsRunSeq)).toLongLong(),
                                0);
            });
}

void AiChatController::attachToRun(const QString& runId, qint64 lastEventId, qint64 replayMark)
{
    m_currentRunId = runId;
    m_runConversationId = m_currentConversationId;
    m_replayMark = replayMark;
    m_markedId = lastEventId;
    m_conflictAttaches = 0;
    m_startPending = false;
    setBusyValue(true);
    m_streamClient->attach(runId, lastEventId, true);
}

void AiChatController::restorePendingFromHistory(const QJsonArray& messages)
{
    m_pendingPlan.clear();
    m_pendingAsk.clear();
    const QJsonObject last = messages.isEmpty() ? QJsonObject() : messages.last().toObject();
    if (text(last, "role") == QLatin1String("assistant")) {
        const QJsonObject blocks = last.value(QLatin1String("blocks")).toObject();
        if (blocks.contains(QLatin1String("plan")))
            m_pendingPlan = blocks.value(QLatin1String("plan")).toObject().toVariantMap();
        if (blocks.contains(QLatin1String("ask")))
            m_pendingAsk = normalizeAskPayload(blocks.value(QLatin1String("ask")).toObject());
    }
    emit pendingPlanChanged();
    emit pendingAskChanged();
}

void AiChatController::ensureConversation(Continuation continuation, quint64 turn)
{
    if (!m_currentConversationId.isEmpty()) {
        continuation();
        return;
    }
    m_llmApi->createConversation()
            .then(this,
                  [this, continuation, turn](const QJsonObject& answer) {
                      if (!succeeded(answer)) {
                          reportConversationRefusal(answer);
                          abandonPendingTurn(turn);
                          return;
                      }
                      if (turn != m_turnTicket) {
                          // The turn ended meanwhile: the conversation exists, nothing is sent.
                          m_conversations->prepend(answer);
                          return;
                      }
                      adoptNewConversation(answer, false);
                      continuation();
                  })
            // Without an answer the message would vanish unnoticed.
            .onFailed(this, [this, turn](const KPException& failure) {
                qCCritical(lcAiTransport) << Q_FUNC_INFO << failure.message();
                emit errorOccurred(tr("Не удалось создать диалог"));
                abandonPendingTurn(turn);
            });
}

// The turn that waited for its conversation ends with it; text typed for it meanwhile goes
// too, as the refusal has already been reported.
void AiChatController::abandonPendingTurn(quint64 turn)
{
    if (turn != m_turnTicket)
        return;
    m_queuedSteers.clear();
    setBusyValue(false);
}

void AiChatController::reportConversationRefusal(const QJsonObject& answer)
{
    if (statusOf(answer) == 409)
        emit errorOccurred(tr("Достигнут лимит диалогов (%1)")
                                   .arg(answer.value(QLatin1String("limit")).toInt()));
    else
        emit errorOccurred(tr("Не удалось создать диалог"));
}

void AiChatController::adoptNewConversation(const QJsonObject& answer, bool show)
{
    m_conversations->prepend(answer);
    if (show)
        switchConversation(text(answer, "id"));
    else
        setCurrentConversationId(text(answer, "id"));
}

void AiChatController::newConversation()
{
    if (m_busy)
        stopRun();
    m_llmApi->createConversation().then(this, [this](const QJsonObject& answer) {
        if (!succeeded(answer)) {
            reportConversationRefusal(answer);
            return;
        }
        adoptNewConversation(answer, true);
    });
}

void AiChatController::removeConversation(const QString& conversationId)
{
    m_llmApi->deleteConversation(conversationId)
            .then(this,
                  [this, conversationId](const QJsonObject& answer) {
                      if (!succeeded(answer)) {
                          emit errorOccurred(tr("Не удалось удалить диалог"));
                          return;
                      }
                      m_conversations->removeById(conversationId);
                      if (conversationId != m_currentConversationId)
                          return;
                      setCurrentConversationId(QString());
                      clearShownConversation();
                  })
            // No answer at all is a refusal too: the row stays and the owner is told.
            .onFailed(this, [this, generation = m_generation](const KPException& failure) {
                qCCritical(lcAiTransport) << Q_FUNC_INFO << failure.message();
                if (generation == m_generation)
                    emit errorOccurred(tr("Не удалось удалить диалог"));
            });
}

void AiChatController::continueCurrentConversation()
{
    if (m_currentConversationId.isEmpty())
        return;
    m_llmApi->continueConversation(m_currentConversationId)
            .then(this, [this](const QJsonObject& answer) {
                if (!succeeded(answer)) {
                    emit errorOccurred(tr("Не удалось продолжить диалог"));
                    return;
                }
                adoptNewConversation(answer, true);
            });
}

// ---------------------------------------------------------------------------------------------
// Runs and stream events

void AiChatController::sendMessage(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() && m_pendingAttachments.isEmpty())
        return;
    if (m_busy) {
        // Attachments cannot join a running turn; they wait for the next message.
        if (!trimmed.isEmpty())
            steerRun(trimmed);
        return;
    }
    sendNewMessage(trimmed);
}

void AiChatController::sendNewMessage(const QString& text)
{
    if (!m_pendingAsk.isEmpty())
        setPendingAsk({});
    const QVariantList attachments = m_pendingAttachments;
    QJsonArray fileIds;
    for (const QVariant& attachment : attachments)
        fileIds.append(attachment.toMap().value(QStringLiteral("fileId")).toString());

    // The turn is busy from here: a second message meanwhile waits for this one's run, as a
    // steer, instead of making a conversation of its own.
    m_startPending = true;
    setBusyValue(true);
    setStatusValue(QString());
    ensureConversation(
            [this, text, attachments, fileIds] {
                // Taken only once the conversation exists: a message that found none keeps its
                // files.
                QVariantList remaining = m_pendingAttachments;
                for (const QVariant& attachment : attachments)
                    remaining.removeOne(attachment);
                setPendingAttachments(remaining);

                m_messages->appendUser(text, attachments);
                QJsonObject body{{QStringLiteral("conversationId"), m_currentConversationId},
                                 {QStringLiteral("message"), text}};
                if (!fileIds.isEmpty())
                    body.insert(QStringLiteral("attachments"), fileIds);
                startChatRequest(body);
            },
            m_turnTicket);
}

void AiChatController::steerRun(const QString& text)
{
    if (m_startPending || m_currentRunId.isEmpty()) {
        m_queuedSteers.append(text); // sent once the "start" event names the run
        return;
    }
    m_llmApi->steer(m_currentRunId, text)
            .then(this,
                  [this, text](const QJsonObject& answer) {
                      if (succeeded(answer))
                          return;
                      if (answer.value(QLatin1String("code")).toString()
                          == QLatin1String("run_finished")) {
                          sendMessage(text);
                          return;
                      }
                      const QJsonValue message = answer.value(QLatin1String("message"));
                      emit errorOccurred(message.isString() ? message.toString()
                                                            : tr("Не удалось дописать сообщение"));
                  })
            .onFailed(this, [this](const KPException& failure) {
                qCCritical(lcAiTransport) << Q_FUNC_INFO << failure.message();
                emit errorOccurred(tr("Не удалось дописать сообщение"));
            });
}

void AiChatController::sendQueuedSteers()
{
    const QStringList queued = std::exchange(m_queuedSteers, {});
    for (const QString& text : queued)
        steerRun(text);
}

void AiChatController::dropQueuedSteers()
{
    if (m_queuedSteers.isEmpty())
        return;
    m_queuedSteers.clear();
    emit errorOccurred(tr("Не удалось дописать сообщение"));
}

void AiChatController::startChatRequest(const QJsonObject& body)
{
    m_lastStartBody = body;
    m_lastStartBody.insert(QStringLiteral("channel"), QLatin1String(kChannel));
    m_authRestartDone = false;
    m_currentRunId.clear();
    m_replayMark = 0;
    m_droppedSteers.clear();
    clearTurnSources();
    m_markedId = 0;
    m_conflictAttaches = 0;
    m_runConversationId = body.value(QLatin1String("conversationId")).toString();
    m_startPending = true;
    setBusyValue(true);
    setStatusValue(QString());
    postStartBody();
}

void AiChatController::postStartBody()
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

void AiChatController::flushTokenBuffer()
{
    if (m_tokenBuffer.isEmpty())
        return;
    m_messages->appendToLastText(m_tokenBuffer);
    m_tokenBuffer.clear();
}

// The length the trailing answer has once the buffered text is in: the text the transcript
// shows at the stream position reached.
qint64 AiChatController::pendingTextLength() const
{
    if (m_tokenBuffer.isEmpty())
        return m_messages->trailingTextLength();
    const qint64 shown = m_messages->trailingTextStreams() ? m_messages->trailingTextLength() : 0;
    return shown + m_tokenBuffer.size();
}

void AiChatController::addTurnSources(const QJsonArray& sources)
{
    for (const QJsonValue& source : sources) {
        if (m_turnSources.size() >= kMaxTurnSources)
            return;
        const QByteArray key = QJsonDocument(QJsonArray{source}).toJson(QJsonDocument::Compact);
        if (m_turnSourceKeys.contains(key))
            continue;
        m_turnSourceKeys.insert(key);
        m_turnSources.append(source.toVariant());
    }
}

void AiChatController::applyTurnSources()
{
    if (m_turnSources.isEmpty())
        return;
    m_messages->setSourcesOnLastText(m_turnSources);
    clearTurnSources();
}

void AiChatController::clearTurnSources()
{
    m_turnSources.clear();
    m_turnSourceKeys.clear();
}

void AiChatController::handleStreamEvent(const SseEvent& event)
{
    const QJsonObject data = QJsonDocument::fromJson(event.data).object();
    m_conflictAttaches = 0; // the stream delivers
    // The stream resumes after the highest id it has seen, tokens included, so the mark
    // moves with every such id: a replay then cuts exactly what the resumed stream sends again.
    const bool marks = event.id > m_markedId && !endsRun(event.type, data);
    if (event.type == QLatin1String("token")) {
        m_tokenBuffer += text(data, "text");
        if (!m_flushTimer.isActive())
            m_flushTimer.start();
        if (marks) {
            m_markedId = event.id;
            m_replayMark = pendingTextLength();
        }
        return;
    }
    m_flushTimer.stop();
    flushTokenBuffer();
    applyEvent(event.type, data);
    if (marks) {
        m_markedId = event.id;
        m_replayMark = m_messages->trailingTextLength();
    }
    if (event.id >= 0 && !endsRun(event.type, data))
        saveActiveRun();
}

void AiChatController::applyEvent(const QString& type, const QJsonObject& data)
{
    if (type == QLatin1String("start")) {
        m_currentRunId = text(data, "runId");
        m_startPending = false;
        setBusyValue(true);
        saveActiveRun();
        sendQueuedSteers();
    } else if (type == QLatin1String("status")) {
        setStatusValue(text(data, "text"));
    } else if (type == QLatin1String("tool_call")) {
        setStatusValue(QString());
        m_messages->appendToolCall(text(data, "name"));
    } else if (type == QLatin1String("tool_result")) {
        m_messages->markToolDone(text(data, "name"));
    } else if (type == QLatin1String("sources")) {
        addTurnSources(data.value(QLatin1String("sources")).toArray());
    } else if (type == QLatin1String("file")) {
        m_messages->appendFile(text(data, "fileId"), text(data, "name"));
    } else if (type == QLatin1String("user_message")) {
        m_messages->appendUser(text(data, "text"), {});
    } else if (type == QLatin1String("steer_dropped")) {
        for (const QJsonValue& message : data.value(QLatin1String("messages")).toArray())
            m_droppedSteers.append(message.toString());
    } else if (type == QLatin1String("ask_user")) {
        setPendingAsk(normalizeAskPayload(data));
        endTurn();
    } else if (type == QLatin1String("plan")) {
        setPendingPlan(data.value(QLatin1String("plan")).toObject().toVariantMap());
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
        endTurn();
        setContextPressure(data.value(QLatin1String("contextPressure")).toBool());
        loadConversations();
        if (!m_droppedSteers.isEmpty()) {
            const QString joined = m_droppedSteers.join(QLatin1Char('\n'));
            m_droppedSteers.clear();
            // Queued: the stream client is still closing the connection that brought "done"
            // and would ignore a new start until it has.
            const quint64 generation = m_generation;
            QMetaObject::invokeMethod(
                    this,
                    [this, joined, generation] {
                        if (generation == m_generation)
                            sendMessage(joined);
                    },
                    Qt::QueuedConnection);
        }
    }
}

// A turn that ended by an event: its rows stop streaming and get the run's sources and id, also
// for "rejected" and a fatal "error", so no row is left spinning.
void AiChatController::endTurn()
{
    closeTurn();
    clearActiveRun();
}

void AiChatController::endRunWithInfo(const QString& text)
{
    closeTurn();
    m_messages->appendInfo(text);
}

void AiChatController::closeTurn()
{
    applyTurnSources();
    m_messages->finalizeStream(m_currentRunId);
    setBusyValue(false);
    setStatusValue(QString());
}

void AiChatController::handleHttpStatus(int status, const QJsonObject& body)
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
        endRunWithInfo(tr("Прогон недоступен. Откройте диалог заново."));
        clearActiveRun();
        return;
    }
    if (!m_streamClient->isActive())
        reportRefusal(status, body);
}

// A run is already going in the conversation: follow it, from its first event.
void AiChatController::handleConflict(const QJsonObject& body)
{
    const QString runId = text(body, "runId");
    if (runId.isEmpty() || ++m_conflictAttaches > kMaxConflictAttaches) {
        endConflictedTurn();
        return;
    }
    m_currentRunId = runId;
    m_replayMark = 0;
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
                m_markedId = 0;
                m_streamClient->attach(m_currentRunId, 0, true);
                sendQueuedSteers();
            },
            Qt::QueuedConnection);
}

void AiChatController::endConflictedTurn()
{
    m_conflictAttaches = 0;
    m_flushTimer.stop();
    flushTokenBuffer();
    closeTurn();
    emit errorOccurred(tr("По этому диалогу уже идёт запрос"));
}

void AiChatController::handleAuthRefusal(const QJsonObject& body)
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

void AiChatController::reportRefusal(int status, const QJsonObject& body)
{
    const QString error = text(body, "error");
    if (!error.isEmpty())
        endRunWithInfo(error);
    else if (status != 0)
        endRunWithInfo(tr("Ошибка сервера: %1").arg(status));
    else
        endRunWithInfo(tr("Ошибка сети"));
}

void AiChatController::handleStreamFinished(bool terminalSeen, bool aborted)
{
    m_flushTimer.stop();
    flushTokenBuffer();
    setStatusValue(QString());
    if (m_attachQueued)
        return; // a 409 handed over another run to follow
    if (aborted) {
        applyTurnSources();
        m_messages->finalizeStream(m_currentRunId);
        setBusyValue(false);
        return;
    }
    if (terminalSeen || !m_busy)
        return;
    endRunWithInfo(tr("Соединение потеряно. Откройте диалог заново."));
    clearActiveRun();
}

// Text received up to the resume position stays, buffered text included (the resumed stream
// does not send it again); what came after that position is cut, as it comes again.
void AiChatController::handleReplayStarting()
{
    m_flushTimer.stop();
    flushTokenBuffer();
    m_messages->truncateLastText(int(m_replayMark));
}

void AiChatController::stopRun()
{
    if (m_busy && !m_currentRunId.isEmpty())
        m_llmApi->stopRun(m_currentRunId);
    m_queuedSteers.clear(); // the owner ended the turn, text typed for it goes with it
    m_attachQueued = false;
    m_streamClient->abortLocal();
    clearActiveRun();
}

void AiChatController::resumeIfNeeded()
{
    if (m_streamClient->isActive() || !m_activated || m_busy)
        return;
    const QSettings settings;
    const QString runId = settings.value(QLatin1String(kSettingsRunId)).toString();
    if (runId.isEmpty()
        || settings.value(QLatin1String(kSettingsRunConversation)).toString()
                   != m_currentConversationId)
        return;
    // The text already shown stays; a replay rebuilds only what came after it.
    attachToRun(runId, settings.value(QLatin1String(kSettingsRunSeq)).toLongLong(),
                m_messages->trailingTextLength());
}

void AiChatController::saveActiveRun()
{
    if (m_currentRunId.isEmpty())
        return;
    QSettings settings;
    settings.setValue(QLatin1String(kSettingsRunId), m_currentRunId);
    settings.setValue(QLatin1String(kSettingsRunConversation), m_runConversationId.isEmpty()
                                                                       ? m_currentConversationId
                                                                       : m_runConversationId);
    settings.setValue(QLatin1String(kSettingsRunSeq), qlonglong(m_streamClient->lastEventId()));
}

void AiChatController::clearActiveRun()
{
    QSettings settings;
    settings.remove(QLatin1String(kSettingsRunId));
    settings.remove(QLatin1String(kSettingsRunConversation));
    settings.remove(QLatin1String(kSettingsRunSeq));
}

// ---------------------------------------------------------------------------------------------
// Plans, questions, attachments, reports, feedback and generated files

void AiChatController::confirmPlan(const QVariantList& operations, const QString& comment)
{
    if (m_currentConversationId.isEmpty())
        return;
    QJsonObject confirmation{
            {QStringLiteral("operations"), QJsonArray::fromVariantList(operations)}};
    if (!comment.isEmpty())
        confirmation.insert(QStringLiteral("comment"), comment);
    setPendingPlan({});
    startChatRequest({{QStringLiteral("conversationId"), m_currentConversationId},
                      {QStringLiteral("message"), QString()},
                      {QStringLiteral("confirm"), confirmation}});
}

void AiChatController::rejectPlan()
{
    setPendingPlan({});
}

void AiChatController::answerAsk(const QString& formattedAnswer)
{
    setPendingAsk({});
    sendMessage(formattedAnswer);
}

void AiChatController::attachFile(const QUrl& fileUrl)
{
    // Only files on this machine: a remote or custom URL is never fetched from here.
    if (!fileUrl.isLocalFile()) {
        emit errorOccurred(tr("Не удалось открыть файл"));
        return;
    }
    const QString path = fileUrl.toLocalFile();
    QString name = fileUrl.fileName(QUrl::FullyDecoded);
    if (name.isEmpty())
        name = QStringLiteral("attachment");
    const quint64 generation = m_generation;
    // A watcher rather than a continuation: it goes with the controller, so a read that ends
    // after it is simply dropped.
    auto* watcher = new QFutureWatcher<AttachmentRead>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, name, generation] {
        watcher->deleteLater();
        if (generation != m_generation)
            return; // read for an account that has signed out since
        const AttachmentRead read = watcher->result();
        if (read.outcome == AttachmentRead::CannotOpen)
            emit errorOccurred(tr("Не удалось открыть файл"));
        else if (read.outcome == AttachmentRead::TooLarge)
            emit errorOccurred(tr("Файл слишком большой"));
        else
            uploadAttachment(read.bytes, name, read.mimeType);
    });
    // On the request pool: the global pool also splits the painting of large areas, which
    // would wait behind a slow disk.
    watcher->setFuture(QtConcurrent::run(AsyncHttpReply::pool(),
                                         [path, name] { return readAttachment(path, name); }));
}

void AiChatController::uploadAttachment(const QByteArray& bytes, const QString& name,
                                        const QString& mimeType)
{
    setUploadingAttachment(true);
    const quint64 generation = m_generation;
    m_llmApi->uploadFile(bytes, name, mimeType)
            .then(this, [this](const QJsonObject& answer) { finishUpload(answer); })
            .onFailed(this,
                      [this](const KPException& failure) {
                          setUploadingAttachment(false);
                          emit errorOccurred(failure.message());
                      })
            .onCanceled(this, [this, generation] {
                if (generation == m_generation)
                    setUploadingAttachment(false);
            });
}

void AiChatController::finishUpload(const QJsonObject& answer)
{
    setUploadingAttachment(false);
    if (!succeeded(answer)) {
        const QJsonValue error = answer.value(QLatin1String("error"));
        emit errorOccurred(error.isString()
                                   ? error.toString()
                                   : tr("Не удалось загрузить файл (%1)").arg(statusOf(answer)));
        return;
    }
    QJsonObject file = answer;
    file.remove(QLatin1String("_status"));
    m_pendingAttachments.append(file.toVariantMap());
    emit pendingAttachmentsChanged();
}

void AiChatController::removeAttachment(int index)
{
    if (index < 0 || index >= m_pendingAttachments.size())
        return;
    m_pendingAttachments.removeAt(index);
    emit pendingAttachmentsChanged();
}

void AiChatController::loadReports()
{
    if (!m_ready)
        return;
    // As with conversations: a failed refresh keeps the rows and raises the flag.
    const quint64 generation = m_generation;
    const auto failed = [this, generation] {
        if (generation == m_generation)
            setReportsLoadFailed(true);
    };
    m_llmApi->reports(30, 0)
            .then(this,
                  [this, failed](const QJsonObject& answer) {
                      const QJsonValue list = answer.value(QLatin1String("reports"));
                      if (statusOf(answer) != 200 || !list.isArray()) {
                          failed();
                          return;
                      }
                      setReportsLoadFailed(false);
                      m_reports->setFromJson(list.toArray());
                      setUnreadReportsValue(answer.value(QLatin1String("unreadCount")).toInt());
                  })
            .onFailed(this, [failed](const KPException& failure) {
                qCCritical(lcAiTransport) << Q_FUNC_INFO << failure.message();
                failed();
            });
}

void AiChatController::openReport(const QString& reportId)
{
    const quint64 ticket = ++m_reportTicket;
    setOpenedReport({});
    setReportsLoading(true);
    m_llmApi->report(reportId)
            .then(this,
                  [this, reportId, ticket](const QJsonObject& answer) {
                      if (ticket == m_reportTicket)
                          applyOpenedReport(reportId, answer);
                  })
            .onFailed(this, [this, ticket](const KPException&) { failReportLoad(ticket); })
            .onCanceled(this, [this, ticket] { failReportLoad(ticket); });
}

void AiChatController::failReportLoad(quint64 ticket)
{
    if (ticket != m_reportTicket)
        return;
    setReportsLoading(false);
    emit errorOccurred(tr("Не удалось загрузить отчёт"));
}

void AiChatController::applyOpenedReport(const QString& reportId, const QJsonObject& answer)
{
    setReportsLoading(false);
    // An answer without the report's id is no report: nothing to show, and not read either.
    if (statusOf(answer) != 200 || !answer.contains(QLatin1String("id"))) {
        emit errorOccurred(tr("Не удалось загрузить отчёт"));
        return;
    }
    setOpenedReport(answer.toVariantMap());
    if (!m_reports->isUnread(reportId))
        return;
    m_reports->markRead(reportId);
    setUnreadReportsValue(qMax(0, m_unreadReports - 1));
    m_llmApi->markReportRead(reportId).then(this, [this](const QJsonObject& marked) {
        if (statusOf(marked) == 200 && marked.contains(QLatin1String("unreadCount")))
            setUnreadReportsValue(marked.value(QLatin1String("unreadCount")).toInt());
    });
}

void AiChatController::closeReport()
{
    ++m_reportTicket;
    setOpenedReport({});
    setReportsLoading(false);
}

void AiChatController::discussOpenedReport()
{
    const QString prompt = m_openedReport.value(QStringLiteral("discussPrompt")).toString();
    if (prompt.isEmpty())
        return;
    closeReport();
    sendMessage(prompt);
}

void AiChatController::setFeedback(const QString& runId, const QString& value)
{
    m_llmApi->sendFeedback(runId, value)
            .then(this, [this, runId, value](const QJsonObject& answer) {
                if (succeeded(answer))
                    m_messages->setFeedbackForRun(runId, value);
            });
}

void AiChatController::openGeneratedFile(const QString& fileId)
{
    m_llmApi->fileLink(fileId).then(this, [this](const QJsonObject& answer) {
        const QString url = text(answer, "url");
        if (url.isEmpty())
            emit errorOccurred(tr("Не удалось получить ссылку на файл"));
        else if (!UrlOpener::openWebLink(QUrl(url)))
            emit errorOccurred(tr("Не удалось открыть ссылку на файл"));
    });
}

void AiChatController::openLink(const QString& url)
{
    if (!UrlOpener::openWebLink(QUrl(url)))
        emit errorOccurred(tr("Не удалось открыть ссылку"));
}

QVariantMap AiChatController::normalizeAskPayload(const QJsonObject& payload) const
{
    return ::normalizeAskPayload(payload);
}

// ---------------------------------------------------------------------------------------------
// Property setters: the three value setters signal only a change, the others every assignment.

void AiChatController::setBusyValue(bool value)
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

void AiChatController::setStatusValue(const QString& value)
{
    if (m_statusText == value)
        return;
    m_statusText = value;
    emit statusTextChanged();
}

void AiChatController::setUnreadReportsValue(int value)
{
    if (m_unreadReports == value)
        return;
    m_unreadReports = value;
    emit unreadReportsChanged();
}

void AiChatController::setPendingPlan(const QVariantMap& plan)
{
    m_pendingPlan = plan;
    emit pendingPlanChanged();
}

void AiChatController::setPendingAsk(const QVariantMap& ask)
{
    m_pendingAsk = ask;
    emit pendingAskChanged();
}

void AiChatController::setContextPressure(bool value)
{
    m_contextPressure = value;
    emit contextPressureChanged();
}

void AiChatController::setPendingAttachments(const QVariantList& attachments)
{
    m_pendingAttachments = attachments;
    emit pendingAttachmentsChanged();
}

void AiChatController::setCurrentConversationId(const QString& id)
{
    m_currentConversationId = id;
    emit currentConversationIdChanged();
}

void AiChatController::setReportsLoading(bool value)
{
    m_reportsLoading = value;
    emit reportsLoadingChanged();
}

void AiChatController::setUploadingAttachment(bool value)
{
    m_uploadingAttachment = value;
    emit uploadingAttachmentChanged();
}

void AiChatController::setOpenedReport(const QVariantMap& report)
{
    m_openedReport = report;
    emit openedReportChanged();
}

void AiChatController::setConversationsLoadFailed(bool value)
{
    if (m_conversationsLoadFailed == value)
        return;
    m_conversationsLoadFailed = value;
    emit conversationsLoadFailedChanged();
}

void AiChatController::setReportsLoadFailed(bool value)
{
    if (m_reportsLoadFailed == value)
        return;
    m_reportsLoadFailed = value;
    emit reportsLoadFailedChanged();
}

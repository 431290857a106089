/*
 * Fronts the assistant chat: calls from outside are handed to the parts that do the work, and the
 * parts' change and error signals are passed on as its own. Activation opens a session, then
 * refreshes the conversation list; the refresh picks a conversation, and its loaded history fills
 * the transcript and may attach to the run recorded in the settings. A message either steers the
 * turn that is going or begins a new one, which first makes sure a conversation exists. The run's
 * busy state decides between these paths, and turn tickets keep late answers from sending for a
 * turn that has ended.
 */
#include "assistant/aichatcontroller.h"

#include "api/asynchttpreply.h"
#include "api/kpexception.h"
#include "assistant/activerunrecord.h"
#include "assistant/ailog.h"
#include "assistant/askpayload.h"
#include "assistant/chatattachments.h"
#include "assistant/chatconversations.h"
#include "assistant/chatfeedback.h"
#include "assistant/chatlinks.h"
#include "assistant/chatmessagesmodel.h"
#include "assistant/chatprompts.h"
#include "assistant/chatreports.h"
#include "assistant/chatrun.h"
#include "assistant/conversationsmodel.h"
#include "assistant/kpllmapi.h"
#include "assistant/llmstreamclient.h"
#include "assistant/reportsmodel.h"
#include "assistant/serviceanswer.h"
#include "assistant/sseparser.h"
#include "platform/urlopener.h"

#include <QJsonArray>

AiChatController::AiChatController(QObject* parent)
    : AiChatController(new KPLlmApi, parent)
{}

AiChatController::AiChatController(KPLlmApi* llmApi, QObject* parent)
    : QObject(parent)
    , m_llmApi(llmApi)
    , m_messages(new ChatMessagesModel(this))
    , m_conversations(new ChatConversations(llmApi, this))
    , m_run(new ChatRun(llmApi, m_messages, this))
    , m_prompts(new ChatPrompts(this))
    , m_attachments(new ChatAttachments(llmApi, this))
    , m_reports(new ChatReports(llmApi, this))
    , m_links(new ChatLinks(llmApi, this))
    , m_feedback(new ChatFeedback(llmApi, m_messages, this))
{
    // The controller takes ownership, also of a client passed in from outside, so the caller must
    // not delete it.
    m_llmApi->setParent(this);
    connectParts();
}

AiChatController::~AiChatController() = default;

void AiChatController::setAnswerGate(AnswerGate* gate)
{
    m_conversations->setGate(gate);
    m_reports->setGate(gate);
    m_links->setGate(gate);
}

void AiChatController::connectParts()
{
    // This wiring is made once, from the constructor. A second call would connect each pair again,
    // and every signal would then arrive twice.
    connect(m_conversations, &ChatConversations::currentIdChanged, this,
            &AiChatController::currentConversationIdChanged);
    connect(m_conversations, &ChatConversations::loadFailedChanged, this,
            &AiChatController::conversationsLoadFailedChanged);
    connect(m_conversations, &ChatConversations::contextPressureChanged, this,
            &AiChatController::contextPressureChanged);
    // These two connections carry the start-up on: a refreshed list leads to a choice of
    // conversation, and the history asked for by that choice comes back to showHistory().
    connect(m_conversations, &ChatConversations::refreshed, this,
            &AiChatController::pickConversationAfterRefresh);
    connect(m_conversations, &ChatConversations::historyLoaded, this,
            &AiChatController::showHistory);
    connect(m_conversations, &ChatConversations::shownRemoved, this, [this] {
        // The run of a deleted conversation has no transcript to fill any more.
        if (m_run->busy() || m_run->isStreaming())
            m_run->detach();
        clearShownConversation();
    });

    connect(m_run, &ChatRun::busyChanged, this, &AiChatController::busyChanged);
    connect(m_run, &ChatRun::statusTextChanged, this, &AiChatController::statusTextChanged);
    connect(m_run, &ChatRun::planReceived, m_prompts, &ChatPrompts::setPlanFromEvent);
    connect(m_run, &ChatRun::askReceived, m_prompts, &ChatPrompts::setAskFromEvent);
    connect(m_run, &ChatRun::done, this, &AiChatController::applyDone);
    // The text goes in as if it had been typed again, so it is subject to the same checks and
    // takes the pending attachments with it when it begins a new turn.
    connect(m_run, &ChatRun::resendRequested, this, &AiChatController::sendMessage);
    connect(m_run, &ChatRun::unsentReturned, this, &AiChatController::unsentTextReturned);

    connect(m_prompts, &ChatPrompts::pendingPlanChanged, this,
            &AiChatController::pendingPlanChanged);
    connect(m_prompts, &ChatPrompts::pendingAskChanged, this, &AiChatController::pendingAskChanged);

    connect(m_attachments, &ChatAttachments::pendingChanged, this,
            &AiChatController::pendingAttachmentsChanged);
    connect(m_attachments, &ChatAttachments::uploadingChanged, this,
            &AiChatController::uploadingAttachmentChanged);

    connect(m_reports, &ChatReports::unreadChanged, this, &AiChatController::unreadReportsChanged);
    connect(m_reports, &ChatReports::loadingChanged, this,
            &AiChatController::reportsLoadingChanged);
    connect(m_reports, &ChatReports::openedChanged, this, &AiChatController::openedReportChanged);
    connect(m_reports, &ChatReports::loadFailedChanged, this,
            &AiChatController::reportsLoadFailedChanged);

    // The client and the parts report their failures through one signal of the controller, so a
    // listener needs a single connection.
    connect(m_llmApi, &KPLlmApi::errorRequest, this, &AiChatController::errorOccurred);
    connect(m_conversations, &ChatConversations::errorOccurred, this,
            &AiChatController::errorOccurred);
    connect(m_run, &ChatRun::errorOccurred, this, &AiChatController::errorOccurred);
    connect(m_attachments, &ChatAttachments::errorOccurred, this, &AiChatController::errorOccurred);
    connect(m_reports, &ChatReports::errorOccurred, this, &AiChatController::errorOccurred);
    connect(m_links, &ChatLinks::errorOccurred, this, &AiChatController::errorOccurred);
    connect(m_feedback, &ChatFeedback::errorOccurred, this, &AiChatController::errorOccurred);
}

void AiChatController::setDomainProvider(DomainProvider provider)
{
    // activate() is where the provider gets called, so it has to be set before that; a provider
    // set later counts from the next activation.
    m_domainProvider = std::move(provider);
}

void AiChatController::setNolvaTokenProvider(TokenProvider provider)
{
    m_llmApi->setNolvaTokenProvider(std::move(provider));
}

ConversationsModel* AiChatController::conversations() const
{
    return m_conversations->list();
}

ReportsModel* AiChatController::reports() const
{
    return m_reports->list();
}

bool AiChatController::busy() const
{
    return m_run->busy();
}

QString AiChatController::statusText() const
{
    return m_run->statusText();
}

QString AiChatController::currentConversationId() const
{
    return m_conversations->currentId();
}

QVariantMap AiChatController::pendingPlan() const
{
    return m_prompts->pendingPlan();
}

QVariantMap AiChatController::pendingAsk() const
{
    return m_prompts->pendingAsk();
}

bool AiChatController::contextPressure() const
{
    return m_conversations->contextPressure();
}

QVariantList AiChatController::pendingAttachments() const
{
    return m_attachments->pending();
}

bool AiChatController::uploadingAttachment() const
{
    return m_attachments->uploading();
}

int AiChatController::unreadReports() const
{
    return m_reports->unread();
}

bool AiChatController::reportsLoading() const
{
    return m_reports->loading();
}

QVariantMap AiChatController::openedReport() const
{
    return m_reports->opened();
}

bool AiChatController::conversationsLoadFailed() const
{
    return m_conversations->loadFailed();
}

bool AiChatController::reportsLoadFailed() const
{
    return m_reports->loadFailed();
}

// ---------------------------------------------------------------------------------------------
// Activation and reset

void AiChatController::activate()
{
    if (m_activated)
        return;
    // Set before the session is there, so a second call made while the first is still waiting does
    // nothing.
    m_activated = true;
    // The domain has to be known to the client before ensureSession() is called below.
    if (m_domainProvider)
        m_llmApi->setDomain(m_domainProvider());
    m_initializing = true;
    emit initializingChanged();

    // A reset raises m_generation. If this activation took 3 and a reset made it 4, a failure
    // arriving late sees the difference and leaves the flags of a newer activation alone.
    const quint64 generation = m_generation;
    const auto setUpFailed = [this, generation] {
        if (generation != m_generation)
            return;
        m_initializing = false;
        emit initializingChanged();
        // Opens the guard at the top again, so a failed activation can be repeated by calling
        // activate() once more.
        m_activated = false;
    };
    // The continuations are given this object as context, so they run on its thread and not on the
    // one that finished the request.
    m_llmApi->ensureSession()
            .then(this,
                  [this](const QString&) {
                      m_initializing = false;
                      emit initializingChanged();
                      // Must be set before loadReports(), which does nothing while the controller
                      // is not ready.
                      m_ready = true;
                      emit readyChanged();
                      m_conversations->refresh();
                      loadReports();
                  })
            // The text reaches the user through the client's errorRequest.
            .onFailed(this, [setUpFailed](const KPException&) { setUpFailed(); })
            .onCanceled(this, setUpFailed);
}

void AiChatController::resetState()
{
    // Comes first, so a failure of a session request still under way is recognised as belonging to
    // the time before the reset.
    ++m_generation;
    m_run->reset();
    m_llmApi->clearSession();
    m_ready = false;
    m_initializing = false;
    emit initializingChanged();

    m_messages->clearModel();
    m_feedback->overtakeAll();
    m_conversations->reset();
    m_reports->reset();
    m_links->reset();
    // From here activate() may run again and open a new session.
    m_activated = false;
    m_conversations->setCurrentId(QString());
    m_prompts->clear();
    m_attachments->reset();
    m_conversations->setContextPressure(false);
    emit readyChanged();
}

// ---------------------------------------------------------------------------------------------
// Conversations

void AiChatController::pickConversationAfterRefresh()
{
    // A turn of ours holds the screen: a message sent before the list came waits for the
    // conversation made for it, and switching away would call it back unsent.
    if (m_run->busy())
        return;
    // The conversation of a recorded run wins, even over one already open, so that its run can be
    // followed again. It must still be in the list; otherwise the first conversation is taken, and
    // only when none is open.
    const QString runConversation = ActiveRunRecord::load().conversationId;
    const ConversationsModel* list = m_conversations->list();
    if (!runConversation.isEmpty() && list->contains(runConversation))
        switchConversation(runConversation);
    else if (m_conversations->currentId().isEmpty() && !list->firstId().isEmpty())
        switchConversation(list->firstId());
}

void AiChatController::switchConversation(const QString& conversationId)
{
    // Asking for the open conversation again is ignored only while it shows something. With an
    // empty transcript the call goes through and requests the history once more, which gives a
    // failed load another chance.
    if (conversationId == m_conversations->currentId() && m_messages->rowCount() > 0)
        return;
    // Also a connection still closing behind a turn that ended: nothing of it may reach the
    // transcript of the conversation shown next.
    if (m_run->busy() || m_run->isStreaming())
        m_run->detach();
    // The id changes before the history is requested. The transcript stays empty until the answer
    // reaches showHistory().
    m_conversations->setCurrentId(conversationId);
    clearShownConversation();
    m_conversations->requestHistory(conversationId);
}

void AiChatController::clearShownConversation()
{
    // Leaves the current id and the pending attachments alone: the callers look after the id, and
    // files chosen for the next message survive a change of conversation.
    m_messages->clearModel();
    m_feedback->overtakeAll();
    m_conversations->setContextPressure(false);
    m_prompts->clear();
}

void AiChatController::showHistory(const QString& conversationId, const QJsonObject& answer)
{
    // An answer without "messages" gives an empty array, and a missing "contextPressure" below
    // reads as false, so an incomplete answer shows an empty conversation.
    const QJsonArray messages = answer.value(QLatin1String("messages")).toArray();
    m_messages->loadFromMessagesJson(messages);
    m_prompts->restoreFromHistory(messages);
    m_conversations->setContextPressure(answer.value(QLatin1String("contextPressure")).toBool());
    // A message sent meanwhile has its own turn: its start meets the recorded run (a 409 with
    // the run to follow), and attaching here would forget that start.
    attachToRecordedRun(conversationId, 0);
}

// Follows the recorded run again when it belongs to `conversationId` and no turn of ours is
// going; `replayMark` is the length of the text already shown for it.
void AiChatController::attachToRecordedRun(const QString& conversationId, qint64 replayMark)
{
    // The streaming check also covers a connection that is still closing after its turn has ended,
    // when busy() alone would let a second one start.
    if (m_run->isStreaming() || m_run->busy())
        return;
    // Read from the settings each time, so it works the same after a restart. A record of another
    // conversation is left as it is, and switching to that conversation later can still attach to
    // it.
    const ActiveRunRecord record = ActiveRunRecord::load();
    if (record.runId.isEmpty() || record.conversationId != conversationId)
        return;
    m_run->attach(record.runId, record.lastEventId, replayMark, conversationId);
}

void AiChatController::showNewConversation(const QJsonObject& conversation)
{
    // adopt() gives back the id of the conversation just made, which is then opened like any
    // other, history request included.
    switchConversation(m_conversations->adopt(conversation));
}

void AiChatController::newConversation()
{
    // The run is told to stop before the new conversation is asked for, so it is stopped even if
    // the creation then fails.
    if (m_run->busy())
        stopRun();
    m_conversations->create([this](const QJsonObject& made) { showNewConversation(made); });
}

void AiChatController::removeConversation(const QString& conversationId)
{
    // If the removed conversation was the one shown, clearing the screen follows from the
    // shownRemoved signal wired in connectParts().
    m_conversations->remove(conversationId);
}

void AiChatController::continueCurrentConversation()
{
    m_conversations->continueCurrent(
            [this](const QJsonObject& made) { showNewConversation(made); });
}

// ---------------------------------------------------------------------------------------------
// Messages and runs

void AiChatController::sendMessage(const QString& text)
{
    // Blank text alone is dropped, but with a file pending it is still sent: two spaces and one
    // attachment go out as an empty message with that file.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() && m_attachments->pending().isEmpty())
        return;
    if (m_run->busy()) {
        // Attachments cannot join a running turn; they wait for the next message, and the text
        // steers the run even when only the files made it worth sending (then it is empty).
        m_run->steer(trimmed);
        return;
    }
    sendNewMessage(trimmed);
}

void AiChatController::sendNewMessage(const QString& text)
{
    // A new message overtakes an open question, so its card is taken down.
    if (!m_prompts->pendingAsk().isEmpty())
        m_prompts->setPendingAsk({});
    // Remembers which files were pending at the moment of sending. Creating a conversation may
    // take a while, and a file attached in that time belongs to the next message.
    const QVariantList chosen = m_attachments->pending();
    // The turn has to begin before ensureConversation() is called: the ticket passed to it below
    // must be this turn's. It also makes the run busy while the conversation is being created, so
    // another message steers instead of beginning a second turn.
    m_run->beginTurn(text);
    ensureConversation(
            [this, text, chosen] {
                // Taken only once the conversation exists: a message that found none keeps its
                // files, and a file removed meanwhile is not sent.
                const QVariantList attachments = m_attachments->take(chosen);
                // The user's row is added before the run starts, so it stands above whatever the
                // run adds to the transcript.
                m_messages->appendUser(text, attachments);
                QJsonObject body{{QStringLiteral("conversationId"), m_conversations->currentId()},
                                 {QStringLiteral("message"), text}};
                const QJsonArray fileIds = ChatAttachments::fileIds(attachments);
                // The key is left out altogether when there are no files.
                if (!fileIds.isEmpty())
                    body.insert(QStringLiteral("attachments"), fileIds);
                m_run->start(body);
            },
            m_run->turnTicket());
}

void AiChatController::ensureConversation(Continuation continuation, quint64 turn)
{
    // With a conversation open the continuation runs at once, before this call returns; otherwise
    // it runs when the creation is answered. Callers must be ready for both.
    if (!m_conversations->currentId().isEmpty()) {
        continuation();
        return;
    }
    m_conversations->create(
            [this, continuation, turn](const QJsonObject& made) {
                // Adopted before the ticket is compared, so the conversation enters the list even
                // if nobody waits for it any more. With ticket 5 handed in and 6 current by now,
                // the function ends after this step.
                const QString id = m_conversations->adopt(made);
                // The turn ended meanwhile: the conversation exists, nothing is sent.
                if (turn != m_run->turnTicket())
                    return;
                // Only the id is set. switchConversation() would detach the busy run, and with it
                // the very turn this conversation was made for.
                m_conversations->setCurrentId(id);
                continuation();
            },
            [this, turn] { m_run->abandonTurn(turn); });
}

void AiChatController::applyDone(const QJsonObject& data)
{
    m_conversations->setContextPressure(data.value(QLatin1String("contextPressure")).toBool());
    // The refresh ends in pickConversationAfterRefresh(), which stays on the open conversation
    // unless a recorded run points to another one in the list.
    m_conversations->refresh();
}

void AiChatController::stopRun()
{
    m_run->stop();
}

void AiChatController::resumeIfNeeded()
{
    // Before activation there is no session to follow a run with; activation itself attaches once
    // the history is loaded.
    if (!m_activated)
        return;
    // The text already shown stays; a replay rebuilds only what came after it.
    attachToRecordedRun(m_conversations->currentId(), m_messages->trailingTextLength());
}

// ---------------------------------------------------------------------------------------------
// Plans, questions, attachments, reports, feedback and links

// The plan card answers the turn that ended with it; while another turn goes it waits (the page
// shows it disabled), so no run is started beside a running one.
bool AiChatController::planEnabled() const
{
    return !m_run->busy();
}

void AiChatController::confirmPlan(const QVariantList& operations, const QString& comment)
{
    // A plan belongs to an existing conversation, so without one there is nothing to confirm, and
    // the run can be started directly, without ensureConversation().
    const QString shown = m_conversations->currentId();
    if (shown.isEmpty() || !planEnabled())
        return;
    // The card goes before the run starts, so the same plan does not stay on offer beside its own
    // run.
    m_prompts->setPendingPlan({});
    // The message is empty on purpose: the decision travels in "confirm", built from the
    // operations and the comment.
    m_run->start({{QStringLiteral("conversationId"), shown},
                  {QStringLiteral("message"), QString()},
                  {QStringLiteral("confirm"), ChatPrompts::confirmation(operations, comment)}});
}

void AiChatController::rejectPlan()
{
    // Rejecting only takes the card down; no request is made from here.
    if (planEnabled())
        m_prompts->setPendingPlan({});
}

// An ordinary message: while a run goes it steers that run and starts none.
void AiChatController::answerAsk(const QString& formattedAnswer)
{
    // Cleared here because sendMessage() does not do it in every case: while a run goes, the
    // answer steers it and never reaches sendNewMessage(), where an open question is otherwise
    // removed.
    m_prompts->setPendingAsk({});
    sendMessage(formattedAnswer);
}

void AiChatController::attachFile(const QUrl& fileUrl)
{
    m_attachments->attachFile(fileUrl);
}

void AiChatController::removeAttachment(int index)
{
    m_attachments->remove(index);
}

void AiChatController::loadReports()
{
    // A call before the session is ready is dropped, not queued; activate() makes its own call as
    // soon as it is.
    if (m_ready)
        m_reports->load();
}

void AiChatController::openReport(const QString& reportId)
{
    m_reports->open(reportId);
}

void AiChatController::closeReport()
{
    m_reports->close();
}

void AiChatController::discussOpenedReport()
{
    // Read before closeReport(), since the prompt is part of the opened report. When it is missing
    // or empty, the report stays open and nothing is sent.
    const QString prompt = m_reports->opened().value(QStringLiteral("discussPrompt")).toString();
    if (prompt.isEmpty())
        return;
    closeReport();
    // Sent like a typed message, so it steers a run that is going and otherwise begins a turn in
    // the open conversation, or in a new one if none is open.
    sendMessage(prompt);
}

void AiChatController::setFeedback(const QString& runId, const QString& value)
{
    m_feedback->rate(runId, value);
}

void AiChatController::openGeneratedFile(const QString& fileId)
{
    // Failures here and in openLink() come back through errorOccurred, to which ChatLinks is
    // connected.
    m_links->openGeneratedFile(fileId);
}

void AiChatController::openLink(const QString& url)
{
    m_links->openLink(url);
}

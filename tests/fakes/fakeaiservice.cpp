/*
 * Plays the assistant's HTTP service: it signs clients in, keeps conversations, files and reports,
 * and streams scripted runs as server-sent events. The constructor routes each path through a
 * guard in `on`, which applies planned faults before the handler; handlers reply through `answer`,
 * where a held path keeps the reply until it is released. A start request picks a script, stores
 * the whole run and its transcript, and only then hands the events to `stream`, which cuts them
 * into pieces for a StreamWriter; a resume replays the stored run from a given event. Apart from
 * the sign-in, the handlers need a token from /api/auth/init, and storeFor picks the tenant whose
 * data they work on.
 */
#include "fakeaiservice.h"

#include "kp4config.h"

#include <QJsonDocument>
#include <QPointer>
#include <QTimer>
#include <QUrlQuery>

#include <algorithm>
#include <utility>

namespace {

QStringList segmentsOf(const RecordedRequest& request)
{
    // Decoded per segment, so an id holding "/" stays one segment.
    QStringList segments;
    // The path is split while still encoded: "/api/conversations/a%2Fb/messages" gives api,
    // conversations, a/b, messages. Empty parts are skipped, so a slash at the end adds no
    // segment.
    const QByteArray encoded = request.url.path(QUrl::FullyEncoded).toLatin1();
    for (const QByteArray& part : encoded.split('/')) {
        if (!part.isEmpty())
            segments.append(QString::fromUtf8(QByteArray::fromPercentEncoding(part)));
    }
    return segments;
}

// A body that is not a JSON object reads as an empty one, so handlers meet bad input as missing
// keys and need no parse error of their own.
QJsonObject jsonBody(const RecordedRequest& request)
{
    return QJsonDocument::fromJson(request.body).object();
}

QJsonObject error(const QString& text, bool retryable = false)
{
    return {{QStringLiteral("error"), text}, {QStringLiteral("retryable"), retryable}};
}

// One event in the server-sent events format: the blank line ends it, and the compact JSON has no
// line breaks, so it fits on a single data line. The id is what a client gives back as lastEventId
// to resume.
QByteArray encodeEvent(const FakeAiEvent& event, qint64 id)
{
    return "event: " + event.type.toUtf8() + "\nid: " + QByteArray::number(id)
           + "\ndata: " + QJsonDocument(event.data).toJson(QJsonDocument::Compact) + "\n\n";
}

// A run as the service stores it: the owner's message (the files attached to it in its blocks),
// then the agent's messages: text that ends with tool calls carries them, each tool's result is
// a message of role "tool", and the closing message holds the rest of the text with the run's
// id, its sources and, in its blocks, the files made and the plan or questions it ended with.
class StoredRun
{
public:
    // Takes the file names as known at the start of the run, since a start body gives ids alone;
    // an id that was not registered gets an empty name.
    StoredRun(const QJsonObject& startBody, const QHash<QString, QString>& files)
    {
        QJsonObject user{{QStringLiteral("role"), QStringLiteral("user")},
                         {QStringLiteral("content"), startBody.value(QStringLiteral("message"))}};
        QJsonArray attached;
        for (const QJsonValue& id : startBody.value(QStringLiteral("attachments")).toArray()) {
            attached.append(QJsonObject{{QStringLiteral("fileId"), id},
                                        {QStringLiteral("name"), files.value(id.toString())}});
        }
        if (!attached.isEmpty())
            user.insert(QStringLiteral("blocks"),
                        QJsonObject{{QStringLiteral("attachments"), attached}});
        m_messages.append(user);
    }

    // Sorts the events into the message being built. Types without a branch, such as status, error
    // and done, leave no trace in the history. Events must come in stream order: text "A", a call
    // and its result, then text "B" store "A" with the call, the tool's message, and a closing
    // message with "B".
    void add(const FakeAiEvent& event)
    {
        const QString& type = event.type;
        const QJsonObject& data = event.data;
        if (type == QLatin1String("token")) {
            // Text that follows calls whose results never came belongs to a new message; without
            // this it would be joined to the text in front of the calls.
            if (!m_toolCalls.isEmpty())
                closeToolCalls();
            m_text += data.value(QStringLiteral("text")).toString();
        } else if (type == QLatin1String("tool_call")) {
            m_toolCalls.append(QJsonObject{
                    {QStringLiteral("function"),
                     QJsonObject{{QStringLiteral("name"), data.value(QStringLiteral("name"))}}}});
        } else if (type == QLatin1String("tool_result")) {
            // The message with the calls has to stand before their results. For the second result
            // in a row there is nothing pending and this does nothing.
            closeToolCalls();
            m_messages.append(
                    QJsonObject{{QStringLiteral("role"), QStringLiteral("tool")},
                                {QStringLiteral("name"), data.value(QStringLiteral("name"))},
                                {QStringLiteral("content"), QString()}});
        } else if (type == QLatin1String("sources")) {
            for (const QJsonValue& source : data.value(QStringLiteral("sources")).toArray()) {
                // A run may name its sources more than once, and the closing message lists equal
                // ones a single time.
                if (!m_sources.contains(source))
                    m_sources.append(source);
            }
        } else if (type == QLatin1String("file")) {
            m_files.append(
                    QJsonObject{{QStringLiteral("fileId"), data.value(QStringLiteral("fileId"))},
                                {QStringLiteral("name"), data.value(QStringLiteral("name"))}});
        } else if (type == QLatin1String("plan")) {
            // A plan is stored without its wrapper, while the questions below keep the event's
            // whole data.
            m_blocks.insert(QStringLiteral("plan"), data.value(QStringLiteral("plan")));
        } else if (type == QLatin1String("ask_user")) {
            m_blocks.insert(QStringLiteral("ask"), data);
        }
    }

    // Ends the transcript, and is meant to be called once, since another call would append a
    // second closing message. The closing message is added even without text, because it carries
    // the run id by which the run is rated.
    QJsonArray messages(const QString& runId)
    {
        closeToolCalls();
        QJsonObject closing{{QStringLiteral("role"), QStringLiteral("assistant")},
                            {QStringLiteral("content"), m_text},
                            {QStringLiteral("runId"), runId}};
        if (!m_sources.isEmpty())
            closing.insert(QStringLiteral("sources"), m_sources);
        if (!m_files.isEmpty())
            m_blocks.insert(QStringLiteral("files"), m_files);
        if (!m_blocks.isEmpty())
            closing.insert(QStringLiteral("blocks"), m_blocks);
        m_messages.append(closing);
        return m_messages;
    }

private:
    // Moves the pending text and calls into one message and leaves both empty, so what comes next
    // starts a new one.
    void closeToolCalls()
    {
        if (m_toolCalls.isEmpty())
            return;
        m_messages.append(
                QJsonObject{{QStringLiteral("role"), QStringLiteral("assistant")},
                            {QStringLiteral("content"), std::exchange(m_text, {})},
                            {QStringLiteral("toolCalls"), std::exchange(m_toolCalls, {})}});
    }

    QJsonArray m_messages;
    // The text since the last message that was closed, not the text of the whole run.
    QString m_text;
    QJsonArray m_toolCalls;
    QJsonArray m_sources;
    QJsonArray m_files;
    QJsonObject m_blocks;
};

// Writes the pieces of one stream response, one per timer shot, then ends it as planned.
class StreamWriter : public QObject
{
public:
    StreamWriter(QObject* parent, FakeResponderPtr responder, QList<QByteArray> pieces,
                 const FakeStreamPlan& plan)
        : QObject(parent)
        , m_responder(std::move(responder))
        , m_pieces(std::move(pieces))
        , m_ending(plan.ending)
    {
        // A held stream starts without its step timer, so not even the first piece goes out until
        // release is called. Its heartbeat, if asked for, shows the client a live connection
        // meanwhile.
        if (plan.held) {
            if (plan.heartbeatMs > 0) {
                m_heartbeat.setInterval(plan.heartbeatMs);
                connect(&m_heartbeat, &QTimer::timeout, this, &StreamWriter::beat);
                m_heartbeat.start();
            }
            return;
        }
        m_timer.setInterval(plan.intervalMs);
        connect(&m_timer, &QTimer::timeout, this, &StreamWriter::step);
        m_timer.start();
        // The first piece is written at once; the interval lies between pieces, not in front of
        // them.
        step();
    }

    // A held stream moves on only by this.
    void release(int count)
    {
        // The planned ending takes a step of its own: a stream of three pieces writes them on
        // release(3) and closes on the next step.
        for (int i = 0; i < count && !m_done; ++i)
            step();
    }

private:
    void beat()
    {
        // A line that begins with a colon is a comment in an event stream, so the client receives
        // bytes but no event.
        if (m_responder->isOpen() && !m_done)
            m_responder->write(QByteArrayLiteral(": keep-alive\n"));
    }

    void step()
    {
        // A client that has gone ends the writing early, and neither finish nor drop is called on
        // the closed responder.
        if (!m_responder->isOpen()) {
            finishWriting();
            return;
        }
        // Reached one step after the last piece, so the end arrives apart from the data. With the
        // Silent ending nothing is sent here and the connection stays as it is.
        if (m_pieces.isEmpty()) {
            if (m_ending == FakeStreamPlan::Ending::Close)
                m_responder->finish();
            else if (m_ending == FakeStreamPlan::Ending::Drop)
                m_responder->drop();
            finishWriting();
            return;
        }
        m_responder->write(m_pieces.takeFirst());
    }

    void finishWriting()
    {
        // Set before anything else so that release stops its loop and beat writes no more:
        // deleteLater takes effect only when control is back in the event loop, and until then the
        // object can still be called.
        m_done = true;
        m_timer.stop();
        m_heartbeat.stop();
        // A silent stream keeps its responder (and socket) open until the client gives up.
        if (m_ending != FakeStreamPlan::Ending::Silent || !m_responder->isOpen())
            deleteLater();
    }

    // Shared with the server's side, so a silent stream lasts as long as this writer holds it.
    FakeResponderPtr m_responder;
    QList<QByteArray> m_pieces;
    FakeStreamPlan::Ending m_ending;
    QTimer m_timer;
    QTimer m_heartbeat;
    bool m_done = false;
};

} // namespace

FakeAiService::FakeAiService(FakeHttpServer* server, QObject* parent)
    : QObject(parent)
    , m_server(server)
{
    using namespace std::placeholders;
    on("POST", QStringLiteral("/api/auth/init"),
       std::bind(&FakeAiService::handleInit, this, _1, _2));
    // The exact path lists and creates, while the same path with a slash is a prefix for one
    // conversation. Files and reports have one prefix route each, and their handlers tell the
    // cases apart by the number of segments.
    on("*", QStringLiteral("/api/conversations"),
       std::bind(&FakeAiService::handleConversations, this, _1, _2));
    on("*", QStringLiteral("/api/conversations/"),
       std::bind(&FakeAiService::handleConversation, this, _1, _2), true);
    on("*", QStringLiteral("/api/files"), std::bind(&FakeAiService::handleFiles, this, _1, _2),
       true);
    on("*", QStringLiteral("/api/reports"), std::bind(&FakeAiService::handleReports, this, _1, _2),
       true);
    on("POST", QStringLiteral("/api/runs/"), std::bind(&FakeAiService::handleRuns, this, _1, _2),
       true);
    on("POST", QStringLiteral("/api/chat/v2"),
       std::bind(&FakeAiService::handleStart, this, _1, _2));
    on("GET", QStringLiteral("/api/chat/v2/resume"),
       std::bind(&FakeAiService::handleResume, this, _1, _2));
    // Acknowledges the request and touches no stream: the events of a running one go on as its
    // plan says.
    on("POST", QStringLiteral("/api/chat/v2/stop"),
       [this](const RecordedRequest& request, const FakeResponderPtr& responder) {
           if (!authorized(request))
               return answer(request.path(), responder, 401, error(QStringLiteral("unauthorized")));
           answer(request.path(), responder, 200, {{QStringLiteral("ok"), true}});
       });
    on("POST", QStringLiteral("/api/chat/v2/steer"),
       [this](const RecordedRequest& request, const FakeResponderPtr& responder) {
           if (!authorized(request))
               return answer(request.path(), responder, 401, error(QStringLiteral("unauthorized")));
           // Run ids stay in m_runs after their stream has ended, so the conflict answer is for an
           // id that was never started here.
           if (!m_runs.contains(jsonBody(request).value(QStringLiteral("runId")).toString())) {
               return answer(request.path(), responder, 409,
                             {{QStringLiteral("code"), QStringLiteral("run_finished")}});
           }
           answer(request.path(), responder, 200, {});
       });
    // There must be at least one script, because scriptFor takes the run count modulo the size of
    // this list.
    m_scripts = {demoScript()};
}

void FakeAiService::on(const QByteArray& method, const QString& path, Handler handler, bool prefix)
{
    // One-shot refusals come before the path's own handler; holding a path holds both.
    Handler guarded = [this, handler = std::move(handler)](const RecordedRequest& request,
                                                           const FakeResponderPtr& responder) {
        // Faults are looked up by the path of the request, not of the route, so one conversation
        // under a prefix can fail while the others work. A broken path comes first and leaves its
        // queued refusals unused.
        if (m_broken.contains(request.path())) {
            responder->drop();
            return;
        }
        auto& queue = m_refusals[request.path()];
        if (!queue.isEmpty()) {
            const auto [status, body] = queue.dequeue();
            // Status 0 stands for a connection cut without an answer. Other refusals go through
            // `answer`, so on a held path they wait like any reply.
            if (status == 0) {
                responder->drop();
                return;
            }
            answer(request.path(), responder, status, body);
            return;
        }
        handler(request, responder);
    };
    if (prefix)
        m_server->routePrefix(method, path, std::move(guarded));
    else
        m_server->route(method, path, std::move(guarded));
}

// Clients have to sign in again, as their next request gets 401. The sign-in counter goes on, so a
// new token never equals a revoked one; streams already open are left alone.
void FakeAiService::revokeTokens()
{
    m_validTokens.clear();
}

// Each queued entry refuses one request, so times = 2 turns away the next two and lets the third
// through. A status of 0 cuts the connection instead.
void FakeAiService::refuseNext(const QString& path, int status, const QJsonObject& body, int times)
{
    for (int i = 0; i < times; ++i)
        m_refusals[path].enqueue({status, body});
}

// Requests to the path are still handled at once and change the data; it is their answers that
// wait.
void FakeAiService::hold(const QString& path)
{
    m_held.insert(path, {});
    m_holding.insert(path);
}

// New answers go straight out from now on, while those already waiting stay until release,
// releaseFirst or failHeld sends them.
void FakeAiService::holdNoMore(const QString& path)
{
    m_holding.remove(path);
}

void FakeAiService::release(const QString& path)
{
    // The mark and the list are both taken away before the first answer goes out, so a request
    // that follows from it is not held again.
    m_holding.remove(path);
    const QList<HeldAnswer> held = m_held.take(path);
    for (const HeldAnswer& answer : held)
        answer.responder->respond(answer.status, answer.bytes);
}

// Sends the oldest waiting answer and keeps holding the path, so a test can let answers through
// one by one. False means that nothing was waiting.
bool FakeAiService::releaseFirst(const QString& path)
{
    const auto held = m_held.find(path);
    if (held == m_held.end() || held->isEmpty())
        return false;
    const HeldAnswer answer = held->takeFirst();
    answer.responder->respond(answer.status, answer.bytes);
    return true;
}

void FakeAiService::failHeld(const QString& path, int status)
{
    // The answers prepared earlier are thrown away, but what their handlers did to the data stays
    // done: the client sees a failure for a request that took effect.
    m_holding.remove(path);
    const QList<HeldAnswer> held = m_held.take(path);
    for (const HeldAnswer& answer : held) {
        if (status == 0) {
            // The client sends a request again when a connection it reused breaks before the
            // answer: the path stays broken until the faults are cleared.
            m_broken.insert(path);
            answer.responder->drop();
        } else {
            answer.responder->respond(
                    status, QJsonDocument(error(QStringLiteral("Сбой сервиса"))).toJson());
        }
    }
}

// Counts the waiting answers whose client is still connected; one whose request was given up stays
// in the list but is not counted.
int FakeAiService::heldOpen(const QString& path) const
{
    const QList<HeldAnswer> held = m_held.value(path);
    return int(std::count_if(held.cbegin(), held.cend(),
                             [](const HeldAnswer& answer) { return answer.responder->isOpen(); }));
}

void FakeAiService::clearFaults()
{
    m_refusals.clear();
    m_broken.clear();
    // The paths are copied first, because release takes entries out of m_held while this loop is
    // running.
    const QStringList held = m_held.keys();
    for (const QString& path : held)
        release(path);
}

void FakeAiService::setRunScript(const QList<FakeAiEvent>& events)
{
    setRunScripts({events});
}

void FakeAiService::setRunScripts(const QList<QList<FakeAiEvent>>& scripts,
                                  const QList<FakeAiEvent>& confirmScript)
{
    // An empty list is replaced by a single script without events, which keeps the modulo in
    // scriptFor valid; such a run streams its "start" and nothing more.
    m_scripts = scripts.isEmpty() ? QList<QList<FakeAiEvent>>{{}} : scripts;
    m_own.confirmScript = confirmScript;
    m_runsStarted = 0;
    // A chooser set earlier would win over these scripts, so it is removed.
    m_own.chooser = {};
}

void FakeAiService::setRunScriptChooser(const ScriptChooser& chooser,
                                        const QList<FakeAiEvent>& confirmScript)
{
    m_own.chooser = chooser;
    m_own.confirmScript = confirmScript;
}

void FakeAiService::releaseEvents(int count)
{
    // Writers that have deleted themselves are dropped before the cast below. Their type is local
    // to this file, so the list holds them as plain objects, and `stream` adds nothing but
    // StreamWriters to it.
    m_heldWriters.removeAll(nullptr);
    for (const QPointer<QObject>& writer : qAsConst(m_heldWriters))
        static_cast<StreamWriter*>(writer.data())->release(count);
}

int FakeAiService::heldStreams() const
{
    return int(std::count_if(m_heldWriters.cbegin(), m_heldWriters.cend(),
                             [](const QPointer<QObject>& writer) { return !writer.isNull(); }));
}

// A confirm body takes the store's confirm script if it has events; otherwise the chooser decides,
// and without one the scripts take turns. With two scripts the runs get 0, 1, 0, and runs answered
// in the first two ways do not move the turn on.
QList<FakeAiEvent> FakeAiService::scriptFor(Store& store, const QJsonObject& startBody)
{
    if (startBody.contains(QStringLiteral("confirm")) && !store.confirmScript.isEmpty())
        return store.confirmScript;
    if (store.chooser)
        return store.chooser(startBody);
    return m_scripts.at(m_runsStarted++ % m_scripts.size());
}

FakeAiService::Store& FakeAiService::storeFor(const RecordedRequest& request)
{
    const QString suffix = QStringLiteral("." KP4_OWNER_API_HOST);
    // The header is lowered before the host suffix is cut off, so "Cafe" in front of the owner API
    // host looks up the tenant "cafe". Another host or an unknown tenant falls back to the store
    // that tests fill directly.
    const QString host = QString::fromUtf8(request.header("X-KorvelPOS-Domain")).toLower();
    if (host.endsWith(suffix)) {
        const auto tenant = m_tenants.find(host.left(host.size() - suffix.size()));
        if (tenant != m_tenants.end())
            return *tenant;
    }
    return m_own;
}

// One plan serves one stream, in the order queued, and a resume uses up a plan just as a start
// does.
void FakeAiService::queueStreamPlan(const FakeStreamPlan& plan)
{
    m_plans.enqueue(plan);
}

void FakeAiService::setDefaultStreamPlan(const FakeStreamPlan& plan)
{
    m_defaultPlan = plan;
}

void FakeAiService::addFile(const QString& fileId, const QString& name)
{
    m_files.insert(fileId, name);
}

void FakeAiService::addConversation(const QJsonObject& conversation, const QJsonArray& messages)
{
    addConversationTo(m_own, conversation, messages);
}

void FakeAiService::addLongConversation(const QJsonObject& conversation, int answers,
                                        qsizetype length)
{
    QJsonArray messages;
    for (int i = 0; i < answers; ++i) {
        messages.append(
                QJsonObject{{QStringLiteral("role"), QStringLiteral("user")},
                            {QStringLiteral("content"), QStringLiteral("Вопрос %1").arg(i)}});
        messages.append(QJsonObject{{QStringLiteral("role"), QStringLiteral("assistant")},
                                    {QStringLiteral("content"), longAnswer(i, length)},
                                    {QStringLiteral("runId"), QStringLiteral("long-%1").arg(i)}});
    }
    addConversation(conversation, messages);
}

QString FakeAiService::longAnswer(int index, qsizetype length)
{
    const QString paragraph =
            QStringLiteral("Ответ %1: выручка точки выросла за неделю на треть, средний чек тоже "
                           "вырос.\n\n")
                    .arg(index);
    // One copy more than the whole division gives, then a cut to the exact length: a paragraph of
    // 100 characters and a length of 250 make 3 copies, 300 characters, cut to 250.
    QString text = paragraph.repeated(length / paragraph.size() + 1);
    text.truncate(length);
    return text;
}

void FakeAiService::addConversationTo(Store& store, const QJsonObject& conversation,
                                      const QJsonArray& messages)
{
    // Newest first, as the list is returned. The transcript is kept apart under the conversation's
    // id, so adding messages for an id already present replaces them.
    store.conversations.prepend(conversation);
    store.messages.insert(conversation.value(QStringLiteral("id")).toString(), messages);
}

void FakeAiService::addReport(const QJsonObject& report)
{
    m_own.reports.append(report);
}

bool FakeAiService::authorized(const RecordedRequest& request) const
{
    const QByteArray value = request.header("Authorization");
    // The token starts after the seven characters of "Bearer ". Tokens from earlier sign-ins stay
    // valid alongside the newest until revokeTokens.
    return value.startsWith("Bearer ") && m_validTokens.contains(QString::fromUtf8(value.mid(7)));
}

void FakeAiService::answer(const QString& path, const FakeResponderPtr& responder, int status,
                           const QJsonObject& body)
{
    // The bytes are made now, so an answer that is held shows the data as it was when the request
    // came, whatever changes before its release. A 204 has no body.
    const QByteArray bytes =
            status == 204 ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact);
    if (m_holding.contains(path)) {
        m_held[path].append({responder, status, bytes});
        return;
    }
    responder->respond(status, bytes);
}

void FakeAiService::handleInit(const RecordedRequest& request, const FakeResponderPtr& responder)
{
    // Any token that is not empty is accepted, so no account has to be set up before signing in.
    const QString ownerToken = jsonBody(request).value(QStringLiteral("token")).toString();
    if (ownerToken.isEmpty())
        return answer(request.path(), responder, 401,
                      error(QStringLiteral("Нет токена владельца")));
    ++m_initCount;
    m_lastToken = QStringLiteral("llm-%1").arg(m_initCount);
    m_validTokens.append(m_lastToken);
    answer(request.path(), responder, 200, {{QStringLiteral("llmToken"), m_lastToken}});
}

QJsonObject FakeAiService::newConversation()
{
    // Made now, as the service stamps it.
    return {{QStringLiteral("id"), QStringLiteral("conv-%1").arg(m_nextId++)},
            {QStringLiteral("title"), QString()},
            {QStringLiteral("updatedAt"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate)}};
}

void FakeAiService::handleConversations(const RecordedRequest& request,
                                        const FakeResponderPtr& responder)
{
    if (!authorized(request))
        return answer(request.path(), responder, 401, error(QStringLiteral("unauthorized")));
    Store& store = storeFor(request);
    if (request.method == "GET")
        return answer(request.path(), responder, 200,
                      {{QStringLiteral("conversations"), store.conversations}});
    // The limit is tested for creating here, not for "continue", and it is sent along so the
    // client can name it.
    if (store.conversations.size() >= m_conversationLimit) {
        return answer(request.path(), responder, 409,
                      {{QStringLiteral("limit"), m_conversationLimit},
                       {QStringLiteral("error"), QStringLiteral("Слишком много диалогов")}});
    }
    const QJsonObject conversation = newConversation();
    addConversationTo(store, conversation);
    answer(request.path(), responder, 201, conversation);
}

void FakeAiService::handleConversation(const RecordedRequest& request,
                                       const FakeResponderPtr& responder)
{
    if (!authorized(request))
        return answer(request.path(), responder, 401, error(QStringLiteral("unauthorized")));
    Store& store = storeFor(request);
    const QStringList segments = segmentsOf(request); // api, conversations, id[, action]
    const QString id = segments.value(2);
    qsizetype index = -1;
    for (qsizetype i = 0; i < store.conversations.size(); ++i) {
        if (store.conversations.at(i).toObject().value(QStringLiteral("id")).toString() == id)
            index = i;
    }
    if (index < 0 || segments.size() > 4)
        return answer(request.path(), responder, 404, error(QStringLiteral("Диалог не найден")));
    const QString action = segments.value(3);
    if (request.method == "DELETE" && action.isEmpty()) {
        store.conversations.removeAt(index);
        store.messages.remove(id);
        return answer(request.path(), responder, 204, {});
    }
    if (request.method == "GET" && action == QLatin1String("messages")) {
        // The flag follows the number of stored messages: 40 are still fine, 41 ask for a new
        // conversation.
        return answer(request.path(), responder, 200,
                      {{QStringLiteral("messages"), store.messages.value(id)},
                       {QStringLiteral("contextPressure"), store.messages.value(id).size() > 40}});
    }
    if (request.method == "POST" && action == QLatin1String("continue")) {
        // The new conversation takes over the title and nothing else; its transcript starts empty
        // and the old one stays in the list. The title is read before the new entry is put on top,
        // which shifts the indexes.
        QJsonObject conversation = newConversation();
        conversation.insert(QStringLiteral("title"), store.conversations.at(index).toObject().value(
                                                             QStringLiteral("title")));
        addConversationTo(store, conversation);
        return answer(request.path(), responder, 201, conversation);
    }
    answer(request.path(), responder, 404, error(QStringLiteral("Нет такого запроса")));
}

void FakeAiService::handleFiles(const RecordedRequest& request, const FakeResponderPtr& responder)
{
    if (!authorized(request))
        return answer(request.path(), responder, 401, error(QStringLiteral("unauthorized")));
    const QStringList segments = segmentsOf(request); // api, files[, id, link]
    if (request.method == "POST" && segments.size() == 2) {
        // Kept before the body is examined, so an upload that is then refused can be looked at
        // too.
        m_lastUpload = request.body;
        // Reads the name from the first filename="..." in the multipart body. A missing marker and
        // a missing closing quote both leave `end` below zero and give 400. The content itself is
        // not kept as a file.
        const QByteArray marker = "filename=\"";
        const qsizetype start = request.body.indexOf(marker);
        const qsizetype end = start < 0 ? -1 : request.body.indexOf('"', start + marker.size());
        if (end < 0)
            return answer(request.path(), responder, 400, error(QStringLiteral("Нет файла")));
        const QString name = QString::fromUtf8(
                request.body.mid(start + marker.size(), end - start - marker.size()));
        const QString fileId = QStringLiteral("file-%1").arg(m_nextId++);
        addFile(fileId, name);
        return answer(request.path(), responder, 201,
                      {{QStringLiteral("fileId"), fileId}, {QStringLiteral("name"), name}});
    }
    if (request.method == "GET" && segments.size() == 4 && segments.at(3) == QLatin1String("link")
        && m_files.contains(segments.at(2))) {
        QUrl url(QStringLiteral("https://files.example.net/"));
        url.setPath(QLatin1Char('/') + segments.at(2));
        return answer(request.path(), responder, 200, {{QStringLiteral("url"), url.toString()}});
    }
    answer(request.path(), responder, 404, error(QStringLiteral("Файл не найден")));
}

void FakeAiService::handleReports(const RecordedRequest& request, const FakeResponderPtr& responder)
{
    if (!authorized(request))
        return answer(request.path(), responder, 401, error(QStringLiteral("unauthorized")));
    Store& store = storeFor(request);
    const QStringList segments = segmentsOf(request); // api, reports[, id[, read]]
    // Counts at the moment of the call, so the answer to "read" has to call it after the changed
    // report is put back.
    const auto unread = [&store] {
        int count = 0;
        for (const QJsonValue& report : qAsConst(store.reports))
            count += report.toObject().value(QStringLiteral("readAt")).toString().isEmpty();
        return count;
    };
    if (request.method == "GET" && segments.size() == 2) {
        const QUrlQuery query(request.url);
        const int limit = query.queryItemValue(QStringLiteral("limit")).toInt();
        const int offset = query.queryItemValue(QStringLiteral("offset")).toInt();
        QJsonArray page;
        // With five reports, offset 2 and limit 2 give the third and fourth. A request without a
        // limit reads it as 0 and gets an empty page, still with the count of unread reports.
        for (int i = offset; i < store.reports.size() && page.size() < limit; ++i)
            page.append(store.reports.at(i));
        return answer(
                request.path(), responder, 200,
                {{QStringLiteral("reports"), page}, {QStringLiteral("unreadCount"), unread()}});
    }
    for (qsizetype i = 0; i < store.reports.size() && segments.size() >= 3; ++i) {
        QJsonObject report = store.reports.at(i).toObject();
        if (report.value(QStringLiteral("id")).toString() != segments.at(2))
            continue;
        if (request.method == "GET" && segments.size() == 3)
            return answer(request.path(), responder, 200, report);
        if (request.method == "POST" && segments.value(3) == QLatin1String("read")) {
            report.insert(QStringLiteral("readAt"),
                          QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
            // `report` is a copy, as JSON arrays hand out values; without writing it back the time
            // of reading would be lost.
            store.reports.replace(i, report);
            return answer(request.path(), responder, 200,
                          {{QStringLiteral("unreadCount"), unread()}});
        }
    }
    answer(request.path(), responder, 404, error(QStringLiteral("Отчёт не найден")));
}

void FakeAiService::handleRuns(const RecordedRequest& request, const FakeResponderPtr& responder)
{
    if (!authorized(request))
        return answer(request.path(), responder, 401, error(QStringLiteral("unauthorized")));
    const QStringList segments = segmentsOf(request); // api, runs, id, feedback
    if (segments.size() == 4 && segments.at(3) == QLatin1String("feedback")) {
        rate(storeFor(request), segments.at(2), jsonBody(request).value(QStringLiteral("value")));
        return answer(request.path(), responder, 200, {});
    }
    answer(request.path(), responder, 404, error(QStringLiteral("Нет такого запроса")));
}

// The rating goes on the run's closing message, as the history gives it back.
void FakeAiService::rate(Store& store, const QString& runId, const QJsonValue& value)
{
    // Run ids come from one counter, so every transcript of the store is searched without knowing
    // the conversation. A value that is not a string, such as null, takes the rating away.
    for (QJsonArray& messages : store.messages) {
        for (qsizetype i = messages.size() - 1; i >= 0; --i) {
            QJsonObject message = messages.at(i).toObject();
            if (message.value(QStringLiteral("runId")).toString() != runId)
                continue;
            if (value.isString())
                message.insert(QStringLiteral("feedback"), value);
            else
                message.remove(QStringLiteral("feedback"));
            messages.replace(i, message);
            return;
        }
    }
}

void FakeAiService::handleStart(const RecordedRequest& request, const FakeResponderPtr& responder)
{
    if (!authorized(request))
        return answer(request.path(), responder, 401, error(QStringLiteral("unauthorized")));
    Store& store = storeFor(request);
    const QJsonObject body = jsonBody(request);
    const QString conversationId = body.value(QStringLiteral("conversationId")).toString();
    if (conversationId.isEmpty())
        return answer(request.path(), responder, 400, error(QStringLiteral("Нет диалога")));
    m_lastRunId = QStringLiteral("run-%1").arg(m_nextId++);
    // The first event tells the client the run's id, which it needs to resume, steer or rate. It
    // is kept with the run, so it takes event id 1 and the script begins at 2.
    Run run{conversationId, {{QStringLiteral("start"), {{QStringLiteral("runId"), m_lastRunId}}}}};
    const QList<FakeAiEvent> script = scriptFor(store, body);
    run.events += script;
    // Stored before anything is streamed, so a client cut off early can already resume.
    m_runs.insert(m_lastRunId, run);

    // The transcript as the service would store it, so a conversation's history reads back
    // what its runs showed.
    StoredRun stored(body, m_files);
    // Goes over the script without "start", which is no part of the history. Files the run makes
    // are registered here, so their links work even if the stream never gets to them.
    for (const FakeAiEvent& event : script) {
        stored.add(event);
        if (event.type == QLatin1String("file"))
            addFile(event.data.value(QStringLiteral("fileId")).toString(),
                    event.data.value(QStringLiteral("name")).toString());
    }
    // A run brings the conversation up to now.
    for (qsizetype i = 0; i < store.conversations.size(); ++i) {
        QJsonObject conversation = store.conversations.at(i).toObject();
        if (conversation.value(QStringLiteral("id")).toString() != conversationId)
            continue;
        conversation.insert(QStringLiteral("updatedAt"),
                            QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
        store.conversations.replace(i, conversation);
    }
    QJsonArray& messages = store.messages[conversationId];
    // The full transcript is in place before the stream begins: a client that loses the connection
    // and reloads the history finds the complete answer.
    for (const QJsonValue& message : stored.messages(m_lastRunId))
        messages.append(message);
    stream(responder, run, 0);
}

void FakeAiService::handleResume(const RecordedRequest& request, const FakeResponderPtr& responder)
{
    if (!authorized(request))
        return answer(request.path(), responder, 401, error(QStringLiteral("unauthorized")));
    const QUrlQuery query(request.url);
    const auto run =
            m_runs.constFind(query.queryItemValue(QStringLiteral("runId"), QUrl::FullyDecoded));
    if (run == m_runs.cend())
        return answer(request.path(), responder, 404, error(QStringLiteral("Прогон не найден")));
    // Without a lastEventId the value reads as 0, and the run is replayed from its "start".
    stream(responder, *run, query.queryItemValue(QStringLiteral("lastEventId")).toLongLong());
}

void FakeAiService::stream(const FakeResponderPtr& responder, const Run& run, qint64 afterId)
{
    const FakeStreamPlan plan = m_plans.isEmpty() ? m_defaultPlan : m_plans.dequeue();
    QByteArray bytes = plan.preface;
    QList<QByteArray> pieces;
    int written = 0;
    // An event's id is its index plus one, so the last id seen is also the index of the next
    // event: after id 3 the loop begins at index 3 and sends id 4.
    for (qsizetype i = afterId; i < run.events.size(); ++i) {
        // A negative stopAfter sets no limit; otherwise the stream ends after that many events,
        // and a resume can fetch the rest.
        if (plan.stopAfter >= 0 && written >= plan.stopAfter)
            break;
        if (plan.keepaliveEvery > 0 && written % plan.keepaliveEvery == 0)
            bytes += ": keepalive\n\n";
        bytes += encodeEvent(run.events.at(i), i + 1);
        ++written;
        // With no chunk size a piece is one event, with the preface and keepalive that came before
        // it. Otherwise the bytes gather for the cutting below.
        if (plan.chunkBytes == 0) {
            pieces.append(bytes);
            bytes.clear();
        }
    }
    if (plan.chunkBytes > 0) {
        // Cuts by length alone, so an event, a line or a Cyrillic letter may be split between
        // pieces, which makes the client put them together: 250 bytes in chunks of 100 go out as
        // 100, 100 and 50.
        for (qsizetype at = 0; at < bytes.size(); at += plan.chunkBytes)
            pieces.append(bytes.mid(at, plan.chunkBytes));
    } else if (!bytes.isEmpty()) {
        // Left over when no event was written: the preface alone still has to reach the client.
        pieces.append(bytes);
    }
    // Has to come before the writer is made, because a writer that is not held sends its first
    // piece from its constructor.
    responder->startStream(200);
    auto* writer = new StreamWriter(this, responder, pieces, plan);
    if (plan.held)
        m_heldWriters.append(writer);
}

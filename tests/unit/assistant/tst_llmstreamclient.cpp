/*
 * Runs LlmStreamClient against a fake streaming service and checks what it sends and reports when
 * a run streams to its end, breaks, falls silent, is refused or is aborted. A test queues stream
 * plans or refusals on the service first, then starts or attaches the client and waits for the
 * result. A Journal turns the client's signals into short lines, so a whole run can be compared as
 * a list of strings. The delay factors are global, so a test that changes them relies on cleanup()
 * to put them back.
 */
#include "assistant/idlewatch.h"
#include "assistant/llmdelays.h"
#include "assistant/llmstreamclient.h"
#include "fakeaiservice.h"
#include "testenvironment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <QTimer>

namespace {

// Shrinks the waits between tries: 1000 ms becomes 10 ms. The lower bounds in the tests use the
// same factor and a further 0.9, since a coarse timer may fire up to 5 % early.
constexpr double kDelayFactor = 0.01;
const QString kStart = QStringLiteral("/api/chat/v2");
const QString kResume = QStringLiteral("/api/chat/v2/resume");
const QByteArray kBody = R"({"channel":"nolva","conversationId":"c1","message":"Выручка?"})";

FakeAiEvent scripted(const QString& type, const QJsonObject& data = {})
{
    return {type, data};
}

// The start event counts as one of `events`: 4 lets through start and three more, and 0 cuts the
// stream before start. With -1 nothing is cut and only the ending applies.
FakeStreamPlan breakAfter(int events, FakeStreamPlan::Ending ending = FakeStreamPlan::Ending::Drop)
{
    FakeStreamPlan plan;
    plan.stopAfter = events;
    plan.ending = ending;
    return plan;
}

QByteArray targetOf(const RecordedRequest& request)
{
    return request.url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority);
}

} // namespace

// The waits before each reconnect, as the client's log names them (in unscaled ms), for as
// long as the object lives.
class AnnouncedWaits
{
public:
    // A message handler is a plain function that can't carry an object, so the state is static and
    // only one instance may live at a time. A second would save note() as its own predecessor, and
    // note() would then call itself without end.
    AnnouncedWaits()
    {
        s_waits.clear();
        s_previous = qInstallMessageHandler(&AnnouncedWaits::note);
    }
    ~AnnouncedWaits() { qInstallMessageHandler(s_previous); }
    AnnouncedWaits(const AnnouncedWaits&) = delete;
    AnnouncedWaits& operator=(const AnnouncedWaits&) = delete;

    QList<int> all() const { return s_waits; }

private:
    static void note(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        static const QRegularExpression announced(QStringLiteral("reconnect \\d+ in (\\d+) ms"));
        const QRegularExpressionMatch match = announced.match(message);
        // Keeps the captured number only: "reconnect 3 in 4000 ms" adds 4000.
        if (match.hasMatch())
            s_waits.append(match.captured(1).toInt());
        // Every message is passed on, so the log stays complete and the handler installed before,
        // such as Qt Test's own, still gets to see it.
        s_previous(type, context, message);
    }

    static inline QList<int> s_waits;
    static inline QtMessageHandler s_previous = nullptr;
};

// Everything the client told its owner, in order, as short lines; "http" lines also say
// whether the client was still active (a reconnect pending) while the status was handled.
class Journal : public QObject
{
public:
    explicit Journal(LlmStreamClient* client)
        : m_client(client)
    {
        // The last event id is read while the signal is being handled, so lastIdAtEvent shows what
        // the owner would read at that moment. It runs parallel to `events`, one entry for each.
        connect(client, &LlmStreamClient::eventReceived, this, [this](const SseEvent& e) {
            lines.append(QStringLiteral("event %1 %2").arg(e.type).arg(e.id));
            events.append(e);
            lastIdAtEvent.append(m_client->lastEventId());
        });
        connect(client, &LlmStreamClient::reconnecting, this, [this](int attempt) {
            lines.append(QStringLiteral("reconnecting %1").arg(attempt));
        });
        connect(client, &LlmStreamClient::replayStarting, this,
                [this] { lines.append(QStringLiteral("replay")); });
        connect(client, &LlmStreamClient::httpStatus, this,
                [this](int status, const QJsonObject& body) {
                    // The state is taken inside the handler, because by the time a test looks the
                    // client may have moved on. "active" here means that another try is already
                    // scheduled.
                    lines.append(QStringLiteral("http %1 %2")
                                         .arg(status)
                                         .arg(m_client->isActive() ? "active" : "idle"));
                    bodies.append(body);
                });
        connect(client, &LlmStreamClient::finished, this, [this](bool terminal, bool aborted) {
            lines.append(QStringLiteral("finished %1 %2").arg(terminal).arg(aborted));
            ++finishedCount;
        });
    }

    // Mostly called with "event", which leaves the reconnects, statuses and endings, so a test
    // need not spell out what the demo script streams.
    QStringList without(const QString& prefix) const
    {
        QStringList kept;
        for (const QString& line : lines) {
            if (!line.startsWith(prefix))
                kept.append(line);
        }
        return kept;
    }

    QStringList lines;
    QList<SseEvent> events;
    QList<qint64> lastIdAtEvent;
    QList<QJsonObject> bodies;
    // A start that is refused outright reports a status but no finish, so tests of such starts
    // wait for journal lines instead of this count.
    int finishedCount = 0;

private:
    LlmStreamClient* m_client;
};

class TestLlmStreamClient : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void backoffSteps_data();
    void backoffSteps();
    void answeredFailuresAllowedFive();
    void streamsEveryEventInOrder_data();
    void streamsEveryEventInOrder();
    void eventsAfterTerminalAreDropped();
    void idsOnlyGrowAndTerminalIdIsNotKept();
    void startRetries_data();
    void startRetries();
    void startWithoutNetworkRetriesTwice();
    void reconnectsWithResumeAfterBreak();
    void breakBeforeStartEventIsFinal();
    void resumeAnswered502SixTimesSpendsTheBudget();
    void resumeRefusals_data();
    void resumeRefusals();
    void unansweredResumesStopAfterOfflineWindow();
    void commentsRenewTheBudget();
    void silentStreamTimesOutAndResumes();
    void windowStallIsNoSilence();
    void serviceThatStopsAnsweringEndsTheRun_data();
    void serviceThatStopsAnsweringEndsTheRun();
    void attachSendsHistoryLoadedOnEveryResume();
    void resumeQueryIsPercentEncoded();
    void abortWhileWaitingForReconnect();
    void abortWhileConnected();
    void secondStartWhileActiveIsIgnored();
    void redirectIsNotFollowed();

private:
    void waitFinished(int count = 1, int timeoutMs = 10000);
    void waitIdle();
    static void waitPastTimersOf(int ms);
    QList<qint64> arrivalsOf(const QString& path) const;

    FakeHttpServer* m_server = nullptr;
    FakeAiService* m_ai = nullptr;
    LlmStreamClient* m_client = nullptr;
    Journal* m_journal = nullptr;
    QElapsedTimer m_clock;
    QList<QPair<QString, qint64>> m_arrivals;
};

void TestLlmStreamClient::initTestCase()
{
    LlmDelays::setFactor(kDelayFactor);
    // Started once for the whole run; arrival times are only ever compared with each other.
    m_clock.start();
}

void TestLlmStreamClient::init()
{
    m_server = new FakeHttpServer(this);
    QVERIFY(m_server->listen());
    TestEnvironment::useProxy(m_server->port());
    m_ai = new FakeAiService(m_server, this);
    m_arrivals.clear();
    connect(m_server, &FakeHttpServer::requestReceived, this, [this](const RecordedRequest& r) {
        m_arrivals.append({r.path(), m_clock.elapsed()});
    });
    // A session as the controller would hold it.
    QNetworkAccessManager network;
    QNetworkRequest init(QUrl(QStringLiteral("http://ai.example.net/api/auth/init")));
    init.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    QNetworkReply* reply = network.post(init, R"({"token":"owner"})");
    QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), kHangMs);
    delete reply;

    m_client = new LlmStreamClient(this);
    m_client->setBaseUrl(QStringLiteral("http://ai.example.net"));
    // Called when the client needs headers, not here, so a request carries the token the service
    // issued last. It reads m_ai, which therefore has to outlive the client.
    m_client->setHeaderProvider([this] {
        return QList<LlmStreamClient::Header>{
                {"Authorization", "Bearer " + m_ai->lastIssuedToken().toUtf8()},
                {"X-KorvelPOS-Domain", "demo.pos.example.net"}};
    });
    m_journal = new Journal(m_client);
}

void TestLlmStreamClient::cleanup()
{
    LlmDelays::setFactor(kDelayFactor);
    // At 1.0 the idle time-out (90 s) and the offline window (120 s) keep their real length even
    // though the waits between tries are shortened, so a slow machine doesn't run into them in
    // tests about something else.
    LlmDelays::setLimitFactor(1.0);
    // Torn down from the user to the used: the journal points to the client, the client's header
    // provider reads the service, and the service works on the server.
    delete m_journal;
    delete m_client;
    delete m_ai;
    delete m_server;
}

// Counts from the start of the test, so a test that runs the client twice waits for 2 the second
// time. On a time-out the macro returns from this helper only; the test is marked failed but its
// next lines still run.
void TestLlmStreamClient::waitFinished(int count, int timeoutMs)
{
    QTRY_VERIFY_WITH_TIMEOUT(m_journal->finishedCount >= count, timeoutMs);
}

// Idle, the client holds no reply and no pending retry: it sends and reports nothing more
// unless it is asked to. What it had queued for itself has been delivered by then.
void TestLlmStreamClient::waitIdle()
{
    QTRY_VERIFY_WITH_TIMEOUT(!m_client->isActive(), kHangMs);
    QVERIFY(TestEnvironment::waitForPostedEvents());
    // Asked again because an event delivered just above could have started another try.
    QVERIFY(!m_client->isActive());
}

// Keeps the event loop running until a precise timer started now fires `ms` and a coarse
// timer's slack (5 %) later: timers of `ms` started before it have fired by then.
void TestLlmStreamClient::waitPastTimersOf(int ms)
{
    bool fired = false;
    // For 300 ms this gives 316. The extra 1 makes up for the division rounding down: for 10 ms
    // the slack alone would be 0.
    QTimer::singleShot(ms + ms / 20 + 1, Qt::PreciseTimer, [&fired] { fired = true; });
    QVERIFY(QTest::qWaitFor([&fired] { return fired; }, kHangMs));
}

QList<qint64> TestLlmStreamClient::arrivalsOf(const QString& path) const
{
    QList<qint64> times;
    for (const auto& [arrivedPath, at] : m_arrivals) {
        if (arrivedPath == path)
            times.append(at);
    }
    return times;
}

void TestLlmStreamClient::backoffSteps_data()
{
    QTest::addColumn<int>("tries");
    QTest::addColumn<int>("backoff");
    // The wait doubles from 1000 ms and stops at 8000, so try 5 gets 8000 and not 16000. Zero
    // tries count as one, and 100 checks that the count is bounded before it is used as a shift,
    // which would overflow an int.
    QTest::newRow("none yet") << 0 << 1000;
    QTest::newRow("1") << 1 << 1000;
    QTest::newRow("2") << 2 << 2000;
    QTest::newRow("3") << 3 << 4000;
    QTest::newRow("4") << 4 << 8000;
    QTest::newRow("5") << 5 << 8000;
    QTest::newRow("far beyond the shift bound") << 100 << 8000;
}

void TestLlmStreamClient::backoffSteps()
{
    QFETCH(int, tries);
    QFETCH(int, backoff);
    LlmStreamClient::RetryBudget budget;
    budget.tries = tries;
    QCOMPARE(budget.backoffMs(), backoff);
}

void TestLlmStreamClient::answeredFailuresAllowedFive()
{
    LlmStreamClient::RetryBudget budget;
    for (int i = 0; i < 5; ++i)
        QVERIFY(budget.answeredFailure());
    // The sixth failure in a row is the first one refused. A sign of life starts the count over.
    QVERIFY(!budget.answeredFailure());
    budget.alive();
    QVERIFY(budget.answeredFailure());
    // Failures and tries are counted apart: the calls to answeredFailure() above have not used up
    // a try number.
    QCOMPARE(budget.nextTry(), 1);
}

void TestLlmStreamClient::streamsEveryEventInOrder_data()
{
    QTest::addColumn<int>("chunkBytes");
    QTest::addColumn<int>("keepaliveEvery");
    // Small chunks split field names and line ends between reads, while -1 delivers many events in
    // one read. The journal has to come out the same for all four rows.
    QTest::newRow("event per write") << 0 << 0;
    QTest::newRow("single bytes with keepalives") << 1 << 2;
    QTest::newRow("five bytes") << 5 << 0;
    QTest::newRow("all in one write") << -1 << 1;
}

void TestLlmStreamClient::streamsEveryEventInOrder()
{
    QFETCH(int, chunkBytes);
    QFETCH(int, keepaliveEvery);
    FakeStreamPlan plan;
    plan.chunkBytes = chunkBytes;
    plan.keepaliveEvery = keepaliveEvery;
    m_ai->queueStreamPlan(plan);
    m_client->startChat(kBody);
    QVERIFY(m_client->isActive());
    waitFinished();

    QStringList expected;
    const QList<FakeAiEvent> script = FakeAiService::demoScript();
    expected.append(QStringLiteral("event start 1"));
    // The service sends start with id 1 ahead of the script, so the script's first event has id 2.
    for (int i = 0; i < script.size(); ++i)
        expected.append(QStringLiteral("event %1 %2").arg(script.at(i).type).arg(i + 2));
    expected.append(QStringLiteral("finished 1 0"));
    QCOMPARE(m_journal->lines, expected);
    // The entry before last belongs to the event just before the terminal one. With a script of
    // three events the ids run from 1 to 4, and that event has id 3, the size of the script.
    QCOMPARE(m_journal->lastIdAtEvent.at(m_journal->lastIdAtEvent.size() - 2), script.size());
    QVERIFY(!m_client->isActive());

    const QList<RecordedRequest> starts = m_server->requestsTo(kStart);
    QCOMPARE(starts.size(), 1);
    QCOMPARE(starts.first().method, QByteArray("POST"));
    QCOMPARE(starts.first().body, kBody);
    QCOMPARE(starts.first().header("Accept"), QByteArray("text/event-stream"));
    QCOMPARE(starts.first().header("Content-Type"), QByteArray("application/json"));
    QCOMPARE(starts.first().header("Authorization"), QByteArray("Bearer llm-1"));
    QCOMPARE(starts.first().header("X-KorvelPOS-Domain"), QByteArray("demo.pos.example.net"));
}

void TestLlmStreamClient::eventsAfterTerminalAreDropped()
{
    // A token is scripted after done, and the plan below sends everything in one write, so that
    // token has already reached the client when it handles done and must still not be reported.
    m_ai->setRunScript({scripted("token", {{"text", "a"}}), scripted("done"), scripted("token")});
    FakeStreamPlan plan = breakAfter(-1, FakeStreamPlan::Ending::Silent);
    plan.chunkBytes = -1;
    m_ai->queueStreamPlan(plan);
    m_client->startChat(kBody);
    // The server keeps the connection open: only the client's own abort ends it without the
    // idle time-out and a reconnect, which the journal would show.
    waitFinished();
    QCOMPARE(m_journal->lines,
             (QStringList{"event start 1", "event token 2", "event done 3", "finished 1 0"}));
}

void TestLlmStreamClient::idsOnlyGrowAndTerminalIdIsNotKept()
{
    m_server->route("POST", kStart, [](const RecordedRequest&, const FakeResponderPtr& r) {
        r->startStream(200);
        // The ids arrive as 1, 3, 7, 5, none and 9. The kept id rises to 7 and stays there: 5 is
        // lower, an event without an id changes nothing, and the 9 comes with the terminal event.
        // Going back to 5 would make a resume ask for events already seen.
        r->write("event: start\nid: 1\ndata: {\"runId\":\"r\"}\n\n"
                 "event: token\nid: 3\ndata: {}\n\nid: 7\ndata: {}\n\nid: 5\ndata: {}\n\n"
                 "data: {}\n\nevent: done\nid: 9\ndata: {}\n\n");
        r->finish();
    });
    m_client->startChat(kBody);
    waitFinished();
    QCOMPARE(m_journal->lastIdAtEvent, (QList<qint64>{1, 3, 7, 7, 7, 7}));
}

void TestLlmStreamClient::startRetries_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QJsonObject>("body");
    // `refusals` is how often the service says no, `posts` how many requests must reach it. Three
    // retryable refusals use up all three posts; after two, the third post is streamed. A 401
    // stays final even when its body says "retryable".
    QTest::addColumn<int>("refusals");
    QTest::addColumn<int>("posts");
    QTest::addColumn<QStringList>("journal");

    const QJsonObject busy{{"retryable", true}, {"error", "Занято"}};
    QTest::newRow("503 retryable three times")
            << 503 << busy << 3 << 3 << QStringList{"http 503 idle"};
    QTest::newRow("401 is not retried")
            << 401 << QJsonObject{{"retryable", true}} << 1 << 1 << QStringList{"http 401 idle"};
    QTest::newRow("500 not retryable")
            << 500 << QJsonObject{{"error", "x"}} << 1 << 1 << QStringList{"http 500 idle"};
    QTest::newRow("409 with a run id")
            << 409 << QJsonObject{{"runId", "run-9"}} << 1 << 1 << QStringList{"http 409 idle"};
    QStringList streamed{"event start 1"};
    const QList<FakeAiEvent> script = FakeAiService::demoScript();
    for (int i = 0; i < script.size(); ++i)
        streamed.append(QStringLiteral("event %1 %2").arg(script.at(i).type).arg(i + 2));
    streamed.append("finished 1 0");
    QTest::newRow("retryable twice, then streamed") << 503 << busy << 2 << 3 << streamed;
}

void TestLlmStreamClient::startRetries()
{
    QFETCH(int, status);
    QFETCH(QJsonObject, body);
    QFETCH(int, refusals);
    QFETCH(int, posts);
    QFETCH(QStringList, journal);
    m_ai->refuseNext(kStart, status, body, refusals);
    m_client->startChat(kBody);
    // Waits for the number of lines, since a refused start reports no finish. waitIdle() then
    // gives a surplus line or retry the chance to show up before the lists are compared.
    QTRY_COMPARE_WITH_TIMEOUT(m_journal->lines.size(), journal.size(), kHangMs);
    waitIdle();
    QCOMPARE(m_journal->lines, journal);
    if (status == 503 && refusals == 3)
        QCOMPARE(m_journal->bodies.constFirst(), body);
    QVERIFY(!m_client->isActive());
    const QList<RecordedRequest> sent = m_server->requestsTo(kStart);
    QCOMPARE(sent.size(), posts);
    for (const RecordedRequest& request : sent)
        QCOMPARE(request.body, kBody);
    const QList<qint64> at = arrivalsOf(kStart);
    // Scaled, these are 5 and 15 ms, checked as at least 4.5 and 13.5. There is no upper bound,
    // because a busy machine may be late.
    const int waits[] = {500, 1500};
    for (int i = 1; i < at.size(); ++i)
        QVERIFY(at.at(i) - at.at(i - 1) >= waits[i - 1] * kDelayFactor * 0.9);
}

void TestLlmStreamClient::startWithoutNetworkRetriesTwice()
{
    // Every connection breaks before an answer; Qt itself resends a few times per attempt.
    m_ai->refuseNext(kStart, 0, {}, 100);
    m_client->startChat(kBody);
    QTRY_COMPARE_WITH_TIMEOUT(m_journal->lines.size(), 1, kHangMs);
    waitIdle();
    // Status 0 stands for a try that got no HTTP answer at all, and its body is empty.
    QCOMPARE(m_journal->lines, QStringList{"http 0 idle"});
    QCOMPARE(m_journal->bodies.constFirst(), QJsonObject());
    // The client itself makes three tries; the count can't be exact because Qt's own resends reach
    // the server too.
    QVERIFY(m_server->requestsTo(kStart).size() >= 3);
}

void TestLlmStreamClient::reconnectsWithResumeAfterBreak()
{
    m_ai->queueStreamPlan(breakAfter(4)); // start, status, tool_call, tool_result
    m_client->startChat(kBody);
    waitFinished();
    const QString runId = m_ai->lastRunId();
    const QStringList lines = m_journal->lines;
    // The stream breaks after id 4 and goes on with id 5, so nothing is lost or shown twice.
    // "replay" has to come before the first event of the resumed stream, so that the owner can get
    // ready for it.
    QCOMPARE(lines.mid(0, 6), (QStringList{"event start 1", "event status 2", "event tool_call 3",
                                           "event tool_result 4", "reconnecting 1", "replay"}));
    QCOMPARE(lines.mid(6, 1), QStringList{"event token 5"});
    QCOMPARE(lines.last(), QStringLiteral("finished 1 0"));
    const QList<RecordedRequest> resumes = m_server->requestsTo(kResume);
    QCOMPARE(resumes.size(), 1);
    QCOMPARE(resumes.first().method, QByteArray("GET"));
    QCOMPARE(targetOf(resumes.first()),
             QByteArray("/api/chat/v2/resume?runId=" + runId.toUtf8() + "&lastEventId=4"));
    QCOMPARE(resumes.first().header("Accept"), QByteArray("text/event-stream"));
    QCOMPARE(resumes.first().header("Authorization"), QByteArray("Bearer llm-1"));
    QVERIFY(arrivalsOf(kResume).first() - arrivalsOf(kStart).first() >= 1000 * kDelayFactor * 0.9);
}

void TestLlmStreamClient::breakBeforeStartEventIsFinal()
{
    // Bytes have arrived but no start event, so there is no run id to resume with. Unlike a start
    // that got no answer, this stream was open, and the client reports a finish as well as the
    // status.
    FakeStreamPlan plan = breakAfter(0);
    plan.preface = ": hello\n\n";
    m_ai->queueStreamPlan(plan);
    m_client->startChat(kBody);
    waitFinished();
    waitIdle();
    QCOMPARE(m_journal->lines, (QStringList{"http 0 idle", "finished 0 0"}));
    QVERIFY(m_server->requestsTo(kResume).isEmpty());
}

void TestLlmStreamClient::resumeAnswered502SixTimesSpendsTheBudget()
{
    m_ai->queueStreamPlan(breakAfter(5));
    m_ai->refuseNext(kResume, 502, {{"error", "Шлюз"}}, 6);
    m_client->startChat(kBody);
    waitFinished(1, 10000);
    // Each refused resume schedules the next reconnect before it is reported; the sixth
    // spends the budget.
    QStringList expected{"reconnecting 1", "replay"};
    // The status line says "active" because the next try is scheduled before the refusal is
    // reported. Attempts 2 to 6 follow this pattern, and the sixth refusal, added below, finds
    // nothing left.
    for (int attempt = 2; attempt <= 6; ++attempt)
        expected << QStringLiteral("reconnecting %1").arg(attempt) << "http 502 active"
                 << "replay";
    expected << "http 502 idle"
             << "finished 0 0";
    QCOMPARE(m_journal->without("event"), expected);
    const QList<qint64> at = arrivalsOf(kResume);
    QCOMPARE(at.size(), 6);
    // Starts at 2000 because the first wait, 1000, lies before the first resume and so between no
    // two of these arrivals.
    const int waits[] = {2000, 4000, 8000, 8000, 8000};
    for (int i = 1; i < at.size(); ++i)
        QVERIFY(at.at(i) - at.at(i - 1) >= waits[i - 1] * kDelayFactor * 0.9);
}

void TestLlmStreamClient::resumeRefusals_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("reconnects");
    // A resume is retried after a 401, which is final for a start, and after the 5xx answers here.
    // The other 4xx answers end the run at once.
    QTest::newRow("401") << 401 << true;
    QTest::newRow("500") << 500 << true;
    QTest::newRow("503") << 503 << true;
    QTest::newRow("400") << 400 << false;
    QTest::newRow("403") << 403 << false;
    QTest::newRow("404") << 404 << false;
    QTest::newRow("409") << 409 << false;
}

void TestLlmStreamClient::resumeRefusals()
{
    QFETCH(int, status);
    QFETCH(bool, reconnects);
    // Plays one run to its end, so that the service knows a run id to attach to.
    m_client->startChat(kBody);
    waitFinished();
    const QString runId = m_ai->lastRunId();
    // The lines and the count are cleared so that the checks below see the attach alone. `bodies`
    // needs no clearing: the run above got no refusal.
    m_journal->lines.clear();
    m_journal->finishedCount = 0;
    m_ai->refuseNext(kResume, status, {{"error", "нет"}});
    m_client->attach(runId, 3, false);
    waitFinished();
    const QStringList refused{QStringLiteral("http %1 idle").arg(status), "finished 0 0"};
    if (reconnects) {
        // The replay of a resumed run that had no events yet on this attach is not announced.
        QCOMPARE(m_journal->lines.mid(0, 2),
                 (QStringList{"reconnecting 1", QStringLiteral("http %1 active").arg(status)}));
        QCOMPARE(m_journal->lines.last(), QStringLiteral("finished 1 0"));
        QCOMPARE(m_server->requestsTo(kResume).size(), 2);
    } else {
        QCOMPARE(m_journal->lines, refused);
        QCOMPARE(m_journal->bodies.constFirst().value("error").toString(), QStringLiteral("нет"));
    }
}

void TestLlmStreamClient::unansweredResumesStopAfterOfflineWindow()
{
    // A window of 3.6 s, so that a busy machine still makes the first five tries in it (their
    // waits add up to 0.45 s).
    constexpr double factor = 0.03;
    LlmDelays::setFactor(factor);
    // Both factors are the same, so the ratio of the waits to the window stays what it is in real
    // use.
    LlmDelays::setLimitFactor(factor);
    m_ai->queueStreamPlan(breakAfter(3));
    // Dropped connections, unlike answered refusals, are not limited to a handful. The run is
    // given up when the 120 s window, here 3.6 s, has passed, so the supply of refusals has to
    // outlast it.
    m_ai->refuseNext(kResume, 0, {}, 100000);
    const AnnouncedWaits waits;
    m_client->startChat(kBody);
    waitFinished(1, 30000);
    QCOMPARE(m_journal->lines.last(), QStringLiteral("finished 0 0"));
    QVERIFY(m_journal->lines.contains("http 0 active"));
    QVERIFY(m_journal->lines.contains("http 0 idle"));
    const QList<qint64> at = arrivalsOf(kResume);
    QVERIFY(at.last() - at.first() >= 120000 * factor * 0.9);
    // Waits stop growing at the ceiling: 1, 2, 4, then 8 s a try for the rest of the window.
    // How many tries fit in it depends on the machine; the waits the client names do not.
    const QList<int> named = waits.all();
    QVERIFY2(named.size() >= 5, qPrintable(QString::number(named.size())));
    QCOMPARE(named.mid(0, 4), (QList<int>{1000, 2000, 4000, 8000}));
    for (int wait : named.mid(4))
        QCOMPARE(wait, 8000);
}

void TestLlmStreamClient::commentsRenewTheBudget()
{
    m_ai->queueStreamPlan(breakAfter(3));
    m_ai->refuseNext(kResume, 503);
    // This resume delivers a comment and no event before it breaks. That is enough to renew the
    // budget: the next reconnect is number 1 again, where a third failure in a row would have made
    // it 3.
    FakeStreamPlan keepaliveOnly = breakAfter(0);
    keepaliveOnly.preface = ": keepalive\n\n";
    m_ai->queueStreamPlan(keepaliveOnly);
    m_client->startChat(kBody);
    waitFinished();
    QCOMPARE(m_journal->without("event"),
             (QStringList{"reconnecting 1", "replay", "reconnecting 2", "http 503 active", "replay",
                          "reconnecting 1", "replay", "finished 1 0"}));
}

void TestLlmStreamClient::silentStreamTimesOutAndResumes()
{
    LlmDelays::setLimitFactor(kDelayFactor); // the time-out under test
    m_ai->queueStreamPlan(breakAfter(3, FakeStreamPlan::Ending::Silent));
    // Has to be set up before the warning comes. Qt Test also fails the test if the message never
    // arrives, so this line proves that the idle time-out was what ended the stream.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("onIdleTimeout.*SSE idle timeout"));
    QElapsedTimer waited;
    waited.start();
    m_client->startChat(kBody);
    waitFinished(1, 10000);
    // The scaled limit is 900 ms, checked as at least 810.
    QVERIFY(waited.elapsed() >= 90000 * kDelayFactor * 0.9);
    QCOMPARE(m_journal->without("event"),
             (QStringList{"reconnecting 1", "replay", "finished 1 0"}));
    QVERIFY(targetOf(m_server->requestsTo(kResume).first()).endsWith("&lastEventId=3"));
}

// The window is busy for twice the idle limit, and the next event comes as soon as it is free
// again: the time the window was busy is no silence of the stream, which goes on.
void TestLlmStreamClient::windowStallIsNoSilence()
{
    LlmDelays::setLimitFactor(kDelayFactor); // the time-out under test
    FakeStreamPlan held;
    held.held = true;
    m_ai->queueStreamPlan(held);
    m_client->startChat(kBody);
    QTRY_COMPARE_WITH_TIMEOUT(m_ai->heldStreams(), 1, kHangMs);
    m_ai->releaseEvents(1);
    // The stream has to be running before the stall, so that the idle limit applies to it.
    QTRY_COMPARE_WITH_TIMEOUT(m_journal->events.size(), 1, kHangMs);
    // Sleeps 1800 ms against a limit of 900. The next event is released before the event loop runs
    // again, so the client meets an overdue limit and fresh data together.
    QThread::msleep(2 * 90000 * kDelayFactor); // the stall: no event loop meanwhile
    m_ai->releaseEvents(1);
    QTRY_COMPARE_WITH_TIMEOUT(m_journal->events.size(), 2, kHangMs);
    m_ai->releaseEvents(100);
    waitFinished();
    QCOMPARE(m_journal->without("event"), QStringList{"finished 1 0"});
    QVERIFY(m_server->requestsTo(kResume).isEmpty());
}

void TestLlmStreamClient::serviceThatStopsAnsweringEndsTheRun_data()
{
    QTest::addColumn<int>("eventsFirst");
    QTest::addColumn<QStringList>("journal");
    QTest::addColumn<int>("resumes");
    // A start taken and never answered is not posted again: that would wait the whole limit
    // once more, twice.
    QTest::newRow("before the first event") << 0 << QStringList{"http 0 idle"} << 0;
    // A stream gone silent is followed once; a resume that is never answered either ends it.
    QTest::newRow("between events")
            << 3 << QStringList{"reconnecting 1", "replay", "http 0 idle", "finished 0 0"} << 1;
}

// The service is paused (SIGSTOP): connections open, no byte comes. The idle time-out is
// driven by the test (IdleWatch::expireAll), never waited for.
void TestLlmStreamClient::serviceThatStopsAnsweringEndsTheRun()
{
    QFETCH(int, eventsFirst);
    QFETCH(QStringList, journal);
    QFETCH(int, resumes);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("onIdleTimeout.*SSE idle timeout"));
    if (eventsFirst > 0) {
        m_ai->queueStreamPlan(breakAfter(eventsFirst, FakeStreamPlan::Ending::Silent));
        m_client->startChat(kBody);
        // The server is paused only once the expected events are in; paused earlier, it would hold
        // back the start itself.
        QTRY_COMPARE_WITH_TIMEOUT(int(m_journal->events.size()), eventsFirst, kHangMs);
        m_server->setPaused(true);
    } else {
        m_server->setPaused(true);
        m_client->startChat(kBody);
        // The request must have reached the server before the time-out is forced, otherwise there
        // would be no unanswered request to give up.
        QTRY_COMPARE_WITH_TIMEOUT(m_server->heldCount(), 1, kHangMs);
    }
    IdleWatch::expireAll();
    if (resumes > 0) {
        QTRY_COMPARE_WITH_TIMEOUT(m_server->heldCount(), 1, kHangMs);
        // An ignored message covers one occurrence, so the second time-out needs its own.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("onIdleTimeout.*SSE idle timeout"));
        IdleWatch::expireAll();
    }
    waitIdle();
    QCOMPARE(m_journal->without("event"), journal);
    QCOMPARE(int(m_server->requestsTo(kStart).size()), 1);
    QCOMPARE(int(m_server->requestsTo(kResume).size()), resumes);
    m_server->setPaused(false);
}

void TestLlmStreamClient::attachSendsHistoryLoadedOnEveryResume()
{
    m_client->startChat(kBody);
    waitFinished();
    const QString runId = m_ai->lastRunId();
    // The plan is used by the first resume: attached after id 2, it delivers 3 and 4 and breaks,
    // so the second resume must ask from 4 and still carry historyLoaded.
    m_ai->queueStreamPlan(breakAfter(2));
    m_client->attach(runId, 2, true);
    waitFinished(2);
    const QList<RecordedRequest> resumes = m_server->requestsTo(kResume);
    QCOMPARE(resumes.size(), 2);
    QCOMPARE(targetOf(resumes.at(0)),
             "/api/chat/v2/resume?runId=" + runId.toUtf8() + "&lastEventId=2&historyLoaded=1");
    QCOMPARE(targetOf(resumes.at(1)),
             "/api/chat/v2/resume?runId=" + runId.toUtf8() + "&lastEventId=4&historyLoaded=1");
    QCOMPARE(m_journal->lines.last(), QStringLiteral("finished 1 0"));
}

void TestLlmStreamClient::resumeQueryIsPercentEncoded()
{
    // Left as they are, "&" and "=" would split the query, "#" would end it, and many servers read
    // "+" as a space. The service doesn't know this run, and its 404 ends the attach without a
    // retry.
    m_client->attach(QStringLiteral("r&x=1+2 #"), 0, false);
    waitFinished();
    QCOMPARE(targetOf(m_server->requestsTo(kResume).first()),
             QByteArray("/api/chat/v2/resume?runId=r%26x%3D1%2B2%20%23&lastEventId=0"));
    QCOMPARE(m_journal->lines, (QStringList{"http 404 idle", "finished 0 0"}));
}

void TestLlmStreamClient::abortWhileWaitingForReconnect()
{
    // A wait long enough to abort in.
    LlmDelays::setFactor(0.3);
    m_ai->queueStreamPlan(breakAfter(3));
    m_client->startChat(kBody);
    QTRY_VERIFY_WITH_TIMEOUT(m_journal->lines.contains("reconnecting 1"), kHangMs);
    QVERIFY(m_client->isActive());
    m_client->abortLocal();
    // Checked without running the event loop: abortLocal() reports the finish before it returns.
    QCOMPARE(m_journal->lines.last(), QStringLiteral("finished 0 1"));
    QVERIFY(!m_client->isActive());
    // Past the moment the reconnect was due: a retry timer left running would have sent it.
    waitPastTimersOf(LlmDelays::scaled(LlmStreamClient::kReconnectBaseMs));
    QVERIFY(m_server->requestsTo(kResume).isEmpty());
}

void TestLlmStreamClient::abortWhileConnected()
{
    m_ai->queueStreamPlan(breakAfter(2, FakeStreamPlan::Ending::Silent));
    m_client->startChat(kBody);
    QTRY_COMPARE_WITH_TIMEOUT(m_journal->events.size(), 2, kHangMs);
    m_client->abortLocal();
    QCOMPARE(m_journal->lines.last(), QStringLiteral("finished 0 1"));
    QVERIFY(!m_client->isActive());
    // An aborted run leaves no id behind that a later run could resume from by mistake.
    QCOMPARE(m_client->lastEventId(), 0);
}

void TestLlmStreamClient::secondStartWhileActiveIsIgnored()
{
    m_ai->queueStreamPlan(breakAfter(1, FakeStreamPlan::Ending::Silent));
    m_client->startChat(kBody);
    QTRY_COMPARE_WITH_TIMEOUT(m_journal->events.size(), 1, kHangMs);
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("startChat.*stream already active, ignored"));
    m_client->startChat("{}");
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("attach.*stream already active, ignored"));
    m_client->attach("other", 0, false);
    m_client->abortLocal();
    // A round trip through the client's own connections to the fake: the requests it had sent
    // before arrive before this one is answered.
    const QByteArray roundTrip = R"({"channel":"nolva","conversationId":"c2","message":"2"})";
    m_client->startChat(roundTrip);
    // The abort gave the first finish and the new chat gives the second, which also shows that the
    // client can be used again after an abort.
    waitFinished(2);
    const QList<RecordedRequest> starts = m_server->requestsTo(kStart);
    QCOMPARE(starts.size(), 2);
    QCOMPARE(starts.at(0).body, kBody);
    QCOMPARE(starts.at(1).body, roundTrip);
    QVERIFY(m_server->requestsTo(kResume).isEmpty());
}

void TestLlmStreamClient::redirectIsNotFollowed()
{
    // A 307 asks for the same method and body to be sent again, so following it would hand the
    // message, and any headers copied along, to another host.
    m_server->route("POST", kStart, [](const RecordedRequest&, const FakeResponderPtr& r) {
        r->respond(307, {}, "text/plain",
                   {{"Location", "http://collector.example.org/api/chat/v2"}});
    });
    m_client->startChat(kBody);
    QTRY_COMPARE_WITH_TIMEOUT(m_journal->lines.size(), 1, kHangMs);
    QCOMPARE(m_journal->lines, QStringList{"http 307 idle"});
    // A redirect followed would have been asked of the fake, the proxy, before the reply ended.
    waitIdle();
    // The fake is the proxy for every host, so a request to the redirect's target would be
    // recorded here as well.
    for (const RecordedRequest& request : m_server->requests())
        QCOMPARE(request.host(), QStringLiteral("ai.example.net"));
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QCoreApplication app(argc, argv);
    TestLlmStreamClient test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_llmstreamclient.moc"

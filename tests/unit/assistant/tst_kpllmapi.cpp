/*
 * Drives KPLlmApi over local HTTP against a fake AI service and checks session set-up, retries,
 * token renewal, resets, the form of answers and what is logged. A call without a session first
 * asks the provider for an owner token, trades it at the init path for an llm token and then sends
 * its own request with that. The outcome arrives in a future: a JSON object whose _status is the
 * HTTP code, an exception when set-up fails, or cancellation after a reset. Each test gets its own
 * service and client, while the server and the clock last for the whole run, so cleanup() has to
 * undo what a test attached to the server.
 */
#include "api/asynchttpreply.h"
#include "api/networkexception.h"
#include "assistant/kpllmapi.h"
#include "assistant/llmapiexception.h"
#include "assistant/llmdelays.h"
#include "fakeaiservice.h"
#include "llmtest_helpers.h"
#include "testenvironment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QPromise>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Shortens the client's waits: 400 ms becomes 20 ms and 1200 ms becomes 60 ms.
constexpr double kDelayFactor = 0.05;
const QString kInit = QStringLiteral("/api/auth/init");
const QString kConversations = QStringLiteral("/api/conversations");

// One scripted answer for refuseNext(). The status may also be 200 or 201, for a set-up that
// succeeds in HTTP terms but brings no usable token.
struct Refusal
{
    int status;
    QJsonObject body;
};
using Refusals = QList<Refusal>;

// Global because a Qt message handler is a plain function and cannot capture the test object.
QStringList messagesSeen;

void recordMessage(QtMsgType, const QMessageLogContext&, const QString& text)
{
    messagesSeen.append(text);
}

} // namespace

// Has to stand outside the unnamed namespace, as the macro specializes a Qt template. Test data
// columns need it to hold the list.
Q_DECLARE_METATYPE(Refusals)

class TestKPLlmApi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void threeRequestsShareOneSetUp();
    void unauthorizedRenewsOnceAndRepeatsOnce();
    void secondUnauthorizedReachesTheCaller();
    void setUpRetriesWhileRetryable_data();
    void setUpRetriesWhileRetryable();
    void setUpWithoutProviderFails();
    void transportFailurePassesUnchanged();
    void answerForm_data();
    void answerForm();
    void resetDropsOwnerTokenOfTheOldAccount();
    void resetDropsSetUpAnswerInFlight();
    void resetDropsLateAnswers();
    void redirectToAnotherOriginIsNotFollowed();
    void nothingSecretIsLogged();

private:
    void arrivals(const QString& path);

    FakeHttpServer m_server;
    FakeAiService* m_ai = nullptr;
    TestLlmApi* m_api = nullptr;
    // Milliseconds on m_clock, one entry for each request to the path given to arrivals().
    QList<qint64> m_arrivals;
    QElapsedTimer m_clock;
    int m_ownerTokens = 0;
};

void TestKPLlmApi::initTestCase()
{
    QVERIFY(m_server.listen());
    TestEnvironment::useProxy(m_server.port());
    LlmDelays::setFactor(kDelayFactor);
    m_clock.start();
}

void TestKPLlmApi::init()
{
    m_ai = new FakeAiService(&m_server, this);
    m_api = new TestLlmApi(this);
    m_api->setDomain(QStringLiteral("demo.pos.example.net"));
    m_ownerTokens = 0;
    // Answers at once with a numbered token, owner-1 first, so a test can tell which call to the
    // provider a set-up used.
    m_api->setNolvaTokenProvider([this] {
        return QtFuture::makeReadyFuture(QStringLiteral("owner-%1").arg(++m_ownerTokens));
    });
    m_server.clearRequests();
    m_arrivals.clear();
}

void TestKPLlmApi::cleanup()
{
    // Continuations still on their way need their context alive.
    QVERIFY(TestEnvironment::waitForPoolIdle());
    delete m_api;
    delete m_ai;
    m_server.clearFaults();
    // The server and this object both outlive the test. A connection left by arrivals() would go
    // on recording, and the next one would add each request twice.
    disconnect(&m_server, nullptr, this, nullptr);
}

// Notes when each later request to this path reaches the server. It must be called before the
// request under test, since earlier arrivals are not caught.
void TestKPLlmApi::arrivals(const QString& path)
{
    connect(&m_server, &FakeHttpServer::requestReceived, this,
            [this, path](const RecordedRequest& request) {
                if (request.path() == path)
                    m_arrivals.append(m_clock.elapsed());
            });
}

void TestKPLlmApi::threeRequestsShareOneSetUp()
{
    QSignalSpy sessions(m_api, &KPLlmApi::sessionChanged);
    // All three calls are made before control returns to the event loop, so the second and third
    // find a set-up already under way and have to join it.
    const QList<QFuture<QJsonObject>> answers{
            m_api->listConversations(), m_api->listConversations(), m_api->listConversations()};
    for (const auto& answer : answers) {
        QTRY_VERIFY_WITH_TIMEOUT(answer.isFinished(), kHangMs);
        QVERIFY(!answer.isCanceled());
        QCOMPARE(answer.result().value("_status").toInt(), 200);
    }
    QCOMPARE(m_server.requestsTo(kInit).size(), 1);
    QCOMPARE(sessions.size(), 1);
    const RecordedRequest init = m_server.requestsTo(kInit).constFirst();
    QCOMPARE(init.body, QByteArray(R"({"token":"owner-1"})"));
    // The owner token travels in the body, and there is no llm token yet to put in the header.
    QVERIFY(init.header("Authorization").isEmpty());
    QCOMPARE(init.header("X-KorvelPOS-Domain"), QByteArray("demo.pos.example.net"));
    const QList<RecordedRequest> lists = m_server.requestsTo(kConversations);
    QCOMPARE(lists.size(), 3);
    for (const RecordedRequest& request : lists) {
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer llm-1"));
        QCOMPARE(request.header("X-KorvelPOS-Domain"), QByteArray("demo.pos.example.net"));
    }
}

void TestKPLlmApi::unauthorizedRenewsOnceAndRepeatsOnce()
{
    QFuture<QJsonObject> first = m_api->listConversations();
    QTRY_VERIFY_WITH_TIMEOUT(first.isFinished(), kHangMs);
    // The client is not told and goes on sending llm-1 until it meets a 401.
    m_ai->revokeTokens();
    // Two requests meet 401 together: one renewal serves both.
    QFuture<QJsonObject> a = m_api->listConversations();
    QFuture<QJsonObject> b = m_api->createConversation();
    QTRY_VERIFY_WITH_TIMEOUT(a.isFinished() && b.isFinished(), kHangMs);
    QCOMPARE(a.result().value("_status").toInt(), 200);
    QCOMPARE(b.result().value("_status").toInt(), 201);
    // The first set-up and one shared renewal.
    QCOMPARE(m_server.requestsTo(kInit).size(), 2);
    QCOMPARE(m_api->llmToken(), QStringLiteral("llm-2"));
    // Only GETs are compared, because the order in which the POST mixes with them is not fixed.
    // The three are the first call, the refused one and its repeat with the new token.
    QList<QByteArray> gets;
    for (const RecordedRequest& request : m_server.requestsTo(kConversations)) {
        if (request.method == "GET")
            gets.append(request.header("Authorization"));
    }
    QCOMPARE(gets, (QList<QByteArray>{"Bearer llm-1", "Bearer llm-1", "Bearer llm-2"}));
}

void TestKPLlmApi::secondUnauthorizedReachesTheCaller()
{
    // Two refusals cover the request and its single repeat. A third attempt would get 200 and fail
    // the test.
    m_ai->refuseNext(kConversations, 401, {{"error", "нет"}}, 2);
    QFuture<QJsonObject> answer = m_api->listConversations();
    QTRY_VERIFY_WITH_TIMEOUT(answer.isFinished(), kHangMs);
    // A lasting 401 is an ordinary result with its _status, not an exception. On the way the
    // client has set up twice: once at the start and once after the first 401.
    QCOMPARE(answer.result().value("_status").toInt(), 401);
    QCOMPARE(m_server.requestsTo(kConversations).size(), 2);
    QCOMPARE(m_server.requestsTo(kInit).size(), 2);
}

void TestKPLlmApi::setUpRetriesWhileRetryable_data()
{
    QTest::addColumn<Refusals>("refusals");
    QTest::addColumn<int>("attempts");
    // The text the caller should see. An empty one means that set-up succeeds in the end.
    QTest::addColumn<QString>("failure");

    const QJsonObject busy{{"retryable", true}};
    // Only the third answer carries a text, and that is the one reported, so the message comes
    // from the last attempt.
    QTest::newRow("retryable three times, text of the third")
            << Refusals{{503, busy},
                        {503, busy},
                        {503, {{"retryable", true}, {"error", "Перегрузка"}}}}
            << 3 << QStringLiteral("Перегрузка");
    QTest::newRow("retryable three times, default text")
            << Refusals{{503, busy}, {503, busy}, {503, busy}} << 3
            << QStringLiteral("Не удалось подключиться к AI-сервису (503)");
    QTest::newRow("retryable once, then a token") << Refusals{{503, busy}} << 2 << QString();
    // An "error" that is not a text is ignored in favour of the default, which names the status.
    // Without the retryable flag there is one attempt.
    QTest::newRow("not retryable") << Refusals{{500, {{"error", 5}}}} << 1
                                   << QStringLiteral("Не удалось подключиться к AI-сервису (500)");
    QTest::newRow("empty text reads the default")
            << Refusals{{500, {{"error", ""}}}} << 1
            << QStringLiteral("Не удалось подключиться к AI-сервису (500)");
    // The flag decides here and the server's own text is passed on: one attempt, then "Лимит".
    QTest::newRow("retryable false")
            << Refusals{{429, {{"retryable", false}, {"error", "Лимит"}, {"code", "quota"}}}} << 1
            << QStringLiteral("Лимит");
    // A successful status without a token is a failure of its own and is not retried.
    QTest::newRow("empty token") << Refusals{{200, {{"llmToken", ""}}}} << 1
                                 << QStringLiteral("AI-сервис вернул пустой токен");
    QTest::newRow("missing token")
            << Refusals{{201, {}}} << 1 << QStringLiteral("AI-сервис вернул пустой токен");
}

void TestKPLlmApi::setUpRetriesWhileRetryable()
{
    QFETCH(Refusals, refusals);
    QFETCH(int, attempts);
    QFETCH(QString, failure);
    // Queued in order, one answer for each attempt. When they run out the fake issues a token,
    // which is how the row with one refusal ends in success at attempt two.
    for (const Refusal& refusal : refusals)
        m_ai->refuseNext(kInit, refusal.status, refusal.body);
    arrivals(kInit);
    QSignalSpy errors(m_api, &KPLlmApi::errorRequest);

    QFuture<QJsonObject> answer = m_api->listConversations();
    QTRY_VERIFY_WITH_TIMEOUT(answer.isFinished(), kHangMs);
    QCOMPARE(failureText(answer), failure);
    QCOMPARE(m_arrivals.size(), attempts);
    QCOMPARE(m_api->hasSession(), failure.isEmpty());
    // The signal reports the set-up as a whole: three failed attempts still give one error.
    QCOMPARE(errors.size(), failure.isEmpty() ? 0 : 1);
    if (!failure.isEmpty())
        QCOMPARE(errors.constFirst().constFirst().toString(), failure);
    // Waits of 400 ms, then 1200 ms (scaled); a timer may fire a little early.
    const int waits[] = {400, 1200};
    // The shortest gaps allowed are 400 * 0.05 * 0.9 = 18 ms and 1200 * 0.05 * 0.9 = 54 ms. No row
    // makes more than three attempts, so two waits are enough.
    for (int i = 1; i < m_arrivals.size(); ++i)
        QVERIFY(m_arrivals.at(i) - m_arrivals.at(i - 1) >= waits[i - 1] * kDelayFactor * 0.9);

    // The set-up is over either way: the next request sets up anew or uses the session.
    m_server.clearRequests();
    // The scripted refusals are used up by now, so this call meets the fake's normal answers.
    QFuture<QJsonObject> next = m_api->listConversations();
    QTRY_VERIFY_WITH_TIMEOUT(next.isFinished(), kHangMs);
    QCOMPARE(next.result().value("_status").toInt(), 200);
    QCOMPARE(m_server.requestsTo(kInit).size(), failure.isEmpty() ? 0 : 1);
}

void TestKPLlmApi::setUpWithoutProviderFails()
{
    m_api->setNolvaTokenProvider({});
    QSignalSpy errors(m_api, &KPLlmApi::errorRequest);
    // Without a provider there is no owner token to trade, so the future fails before anything is
    // sent, which the empty request list confirms.
    QFuture<QString> session = m_api->ensureSession();
    QTRY_VERIFY_WITH_TIMEOUT(session.isFinished(), kHangMs);
    QCOMPARE(failureText(session), QStringLiteral("AI-сервис не настроен"));
    QCOMPARE(errors.size(), 1);
    QVERIFY(m_server.requests().isEmpty());
}

void TestKPLlmApi::transportFailurePassesUnchanged()
{
    // Qt's own layer resends a request whose connection broke up to three times.
    m_ai->refuseNext(kInit, 0, {}, 8);
    QSignalSpy errors(m_api, &KPLlmApi::errorRequest);
    QFuture<QString> session = m_api->ensureSession();
    QTRY_VERIFY_WITH_TIMEOUT(session.isFinished(), kHangMs);
    QString failure;
    // Waiting on a finished future rethrows the exception stored in it. If nothing is thrown,
    // failure stays empty and the comparison below fails.
    try {
        session.waitForFinished();
    } catch (const NetworkException& network) {
        failure = network.message();
    }
    QCOMPARE(failure, NetworkException(QNetworkReply::RemoteHostClosedError).message());
    QCOMPARE(errors.size(), 1);
    // One request and up to three resends by Qt make four. The client adds no retry of its own,
    // and the eight refusals queued above are enough to cover each resend.
    QVERIFY(m_server.requestsTo(kInit).size() <= 4);
}

void TestKPLlmApi::answerForm_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    // The body's members plus _status. A body that is not a JSON object adds nothing, and a
    // _status of its own gives way to the HTTP code.
    QTest::addColumn<QJsonObject>("expected");
    QTest::newRow("object") << 200 << QByteArray(R"({"a":1})")
                            << QJsonObject{{"a", 1}, {"_status", 200}};
    QTest::newRow("not JSON") << 502 << QByteArray("<html>bad gateway</html>")
                              << QJsonObject{{"_status", 502}};
    QTest::newRow("array") << 200 << QByteArray("[1,2]") << QJsonObject{{"_status", 200}};
    QTest::newRow("empty 204") << 204 << QByteArray() << QJsonObject{{"_status", 204}};
    QTest::newRow("own _status replaced") << 404 << QByteArray(R"({"_status":200,"error":"x"})")
                                          << QJsonObject{{"_status", 404}, {"error", "x"}};
}

void TestKPLlmApi::answerForm()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QJsonObject, expected);
    m_server.route("GET", QStringLiteral("/api/raw"),
                   [status, body](const RecordedRequest&, const FakeResponderPtr& responder) {
                       // Sent as text/plain in each row, so the "object" row shows that the body
                       // is parsed whatever its content type says.
                       responder->respond(status, body, "text/plain");
                   });
    QFuture<QJsonObject> answer = m_api->executeRaw(KPLlmApi::Verb::Get, "/api/raw", {});
    QTRY_VERIFY_WITH_TIMEOUT(answer.isFinished(), kHangMs);
    QCOMPARE(answer.result(), expected);
}

void TestKPLlmApi::resetDropsOwnerTokenOfTheOldAccount()
{
    // Keeps the provider's future open until the test finishes it, which puts the reset between
    // asking for the owner token and getting it.
    auto owner = std::make_shared<QPromise<QString>>();
    owner->start();
    m_api->setNolvaTokenProvider([owner] { return owner->future(); });
    QFuture<QJsonObject> answer = m_api->listConversations();
    m_api->clearSession();
    // The token arrives after the reset. Using it now would open a session for an account that is
    // no longer the current one.
    owner->addResult(QStringLiteral("owner-of-old-account"));
    owner->finish();
    QTRY_VERIFY_WITH_TIMEOUT(answer.isFinished(), kHangMs);
    QVERIFY(answer.isCanceled());
    // A request the owner token had started would have been answered by now.
    QVERIFY(TestEnvironment::settle());
    QVERIFY(m_server.requests().isEmpty());
    QVERIFY(!m_api->hasSession());
}

void TestKPLlmApi::resetDropsSetUpAnswerInFlight()
{
    // The fake receives set-up requests but keeps back the answers until they are released one by
    // one.
    m_ai->hold(kInit);
    QSignalSpy errors(m_api, &KPLlmApi::errorRequest);
    QFuture<QJsonObject> old = m_api->listConversations();
    // The reset must meet a request that has reached the server, not one still waiting to be sent.
    QTRY_COMPARE_WITH_TIMEOUT(m_server.requestsTo(kInit).size(), 1, kHangMs);
    QSignalSpy sessions(m_api, &KPLlmApi::sessionChanged);
    m_api->clearSession();
    // The next account sets up its own session; the old answer comes while that is on its way.
    m_api->setDomain(QStringLiteral("other.pos.example.net"));
    QFuture<QString> fresh = m_api->ensureSession();
    QTRY_COMPARE_WITH_TIMEOUT(m_server.requestsTo(kInit).size(), 2, kHangMs);
    // Answers the older of the two held requests, the one from before the reset.
    QVERIFY(m_ai->releaseFirst(kInit));
    // One task may stay busy: the new set-up, which is still held. Waiting for none would never
    // succeed here.
    QVERIFY(TestEnvironment::settle([] { return AsyncHttpReply::busyTasks() == 1; }));
    QTRY_VERIFY_WITH_TIMEOUT(old.isFinished(), kHangMs);
    QVERIFY(old.isCanceled());
    QVERIFY(!m_api->hasSession());
    QVERIFY(!fresh.isFinished());
    m_ai->release(kInit);
    QTRY_VERIFY_WITH_TIMEOUT(fresh.isFinished(), kHangMs);
    // llm-1 went to the set-up that was dropped, so the new session holds the second token.
    QCOMPARE(fresh.result(), QStringLiteral("llm-2"));
    QCOMPARE(m_api->llmToken(), QStringLiteral("llm-2"));
    QCOMPARE(sessions.size(), 2); // the reset and the new session, nothing from the old one
    QCOMPARE(errors.size(), 0);
    // The cancelled call ended during set-up, so its own request was never sent, not even with the
    // new session.
    QCOMPARE(m_server.requestsTo(kConversations).size(), 0);
}

void TestKPLlmApi::resetDropsLateAnswers()
{
    // Unlike the test before, the session is complete here, so it is the call's own answer that
    // the reset overtakes.
    QFuture<QString> session = m_api->ensureSession();
    QTRY_VERIFY_WITH_TIMEOUT(session.isFinished(), kHangMs);
    m_ai->addConversation({{"id", "secret"}, {"title", "Чужой диалог"}});
    m_ai->hold(kConversations);
    QFuture<QJsonObject> late = m_api->listConversations();
    QTRY_COMPARE_WITH_TIMEOUT(m_server.requestsTo(kConversations).size(), 1, kHangMs);
    // The answer still held would bring the old account's conversation. Cancellation keeps it from
    // the caller.
    m_api->clearSession();
    m_ai->release(kConversations);
    QVERIFY(TestEnvironment::settle()); // the late answer has come back
    QTRY_VERIFY_WITH_TIMEOUT(late.isFinished(), kHangMs);
    QVERIFY(late.isCanceled());
}

void TestKPLlmApi::redirectToAnotherOriginIsNotFollowed()
{
    m_server.route("GET", QStringLiteral("/api/moved"),
                   [](const RecordedRequest&, const FakeResponderPtr& responder) {
                       responder->respond(302, {}, "text/plain",
                                          {{"Location", "http://collector.example.org/api/x"}});
                   });
    QFuture<QJsonObject> answer =
            m_api->authorizedRequest(KPLlmApi::Verb::Get, QStringLiteral("/api/moved"), {}, true);
    QTRY_VERIFY_WITH_TIMEOUT(answer.isFinished(), kHangMs);
    // The redirect reaches the caller as an ordinary answer with status 302.
    QCOMPARE(answer.result().value("_status").toInt(), 302);
    // A redirect followed would have been asked of the fake, the proxy, before the answer.
    QVERIFY(TestEnvironment::settle());
    for (const RecordedRequest& request : m_server.requests())
        QCOMPARE(request.host(), QStringLiteral("ai.example.net"));
}

void TestKPLlmApi::nothingSecretIsLogged()
{
    // Turns on the kp4 categories, as messages that are filtered out would never reach the handler
    // and the test would pass without checking them.
    QLoggingCategory::setFilterRules(QStringLiteral("kp4.*=true"));
    messagesSeen.clear();
    const QtMessageHandler previous = qInstallMessageHandler(recordMessage);
    // Makes the set-up take its retry path, so the messages written there are checked too.
    m_ai->refuseNext(kInit, 503, {{"retryable", true}});
    QFuture<QJsonObject> answer = m_api->steer(QStringLiteral("run-1"), QStringLiteral("секрет"));
    QTRY_VERIFY_WITH_TIMEOUT(answer.isFinished(), kHangMs);
    // The next call then meets a 401 and renews its token, which covers that path as well.
    m_ai->revokeTokens();
    QFuture<QJsonObject> again = m_api->listConversations();
    QTRY_VERIFY_WITH_TIMEOUT(again.isFinished(), kHangMs);
    // Restored before the loop, because a failing check returns at once and would leave the
    // handler installed.
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules({});
    for (const QString& text : qAsConst(messagesSeen)) {
        // The prefixes match each numbered token, such as owner-1 or llm-2. The Russian word is
        // the text passed to steer().
        QVERIFY2(!text.contains("owner-") && !text.contains("llm-") && !text.contains("секрет")
                         && !text.contains("Bearer"),
                 qPrintable(text));
    }
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QCoreApplication app(argc, argv);
    TestKPLlmApi test;
    // Returns the number of failed tests, so the process ends with 0 only when none failed.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_kpllmapi.moc"

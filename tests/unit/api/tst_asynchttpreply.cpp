/*
 * Checks how AsyncHttpReply sends requests and how its futures end, against a fake server in the
 * same process that is set as the proxy, so requests to an invented host arrive there. A typical
 * test starts a request, chains a continuation that copies what it needs out of the reply, and
 * spins the event loop until the future is finished before reading the result. Failures travel
 * through the same futures as exceptions and are caught by type. The request pool is shared by all
 * tests, so a changed thread limit has to be put back after each one.
 */
#include "api/asynchttpreply.h"
#include "api/badanswerexception.h"
#include "api/networkexception.h"
#include "fakehttpserver.h"
#include "testenvironment.h"

#include <QCoreApplication>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>
#include <QThreadPool>
#include <QtConcurrent>

namespace {

// What a continuation on the pool saw of a finished reply.
struct ReplySeen
{
    // The values are copied out in the continuation, so the test's own thread never touches the
    // reply.
    QJsonObject json;
    // Kept only to be compared with another pointer, never to be used.
    QNetworkAccessManager* manager = nullptr;
    // True when the reply belongs to any thread other than the application's main one; the pool
    // itself is not asked.
    bool onPoolThread = false;
};

// If the request fails, the continuation is skipped and the returned future carries the exception,
// so result() throws it in the test. The manager and the thread are noted before readJson gets the
// reply, and the reply is not used after that call.
QFuture<ReplySeen> readOnPool(QFuture<QNetworkReply*> future)
{
    return future.then([](QNetworkReply* reply) {
        ReplySeen seen;
        seen.manager = reply->manager();
        seen.onPoolThread = reply->thread() != QCoreApplication::instance()->thread();
        seen.json = AsyncHttpReply::readJson(reply);
        return seen;
    });
}

// The host does not exist. Requests reach the fake only because initTestCase() sets it as the
// proxy, and `path` must start with a slash to form a valid address.
QNetworkRequest requestTo(const QString& path)
{
    return QNetworkRequest(QUrl(QStringLiteral("http://tenant.fake.test") + path));
}

} // namespace

class TestAsyncHttpReply : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void verbs_data();
    void verbs();
    void multipart();
    void neverAnsweringServerTimesOut();
    void expiredWaitEndsAsATimeOut();
    void answerJustBeforeTheLimitIsDelivered();
    void httpErrorReachesTypedHandler_data();
    void httpErrorReachesTypedHandler();
    void bodyThatIsNotAnObjectFails_data();
    void bodyThatIsNotAnObjectFails();
    void consecutiveRequestsOnOneThreadShareAManager();
    void waitingInsideAPoolTaskDoesNotStarveThePool();

private:
    FakeHttpServer m_server;
    // The pool's thread limit before any test changed it, which cleanup() restores.
    int m_defaultThreads = 0;
};

void TestAsyncHttpReply::initTestCase()
{
    // The server has to listen first, because the proxy setting needs its port.
    QVERIFY(m_server.listen());
    TestEnvironment::useProxy(m_server.port());
    m_defaultThreads = AsyncHttpReply::pool()->maxThreadCount();
    // Answers any verb with the method and body it received, so a test can tell from the answer
    // alone what arrived. The route stays for all tests; only recorded requests and faults are
    // cleared between them.
    m_server.route(
            "*", QStringLiteral("/echo"),
            [](const RecordedRequest& request, const FakeResponderPtr& responder) {
                responder->respondJson(
                        200,
                        QJsonObject{{QStringLiteral("method"), QString::fromLatin1(request.method)},
                                    {QStringLiteral("body"), QString::fromUtf8(request.body)}});
            });
}

void TestAsyncHttpReply::init()
{
    // Tests count the requests or take the first one, so those of an earlier test must be gone.
    m_server.clearRequests();
    m_server.clearFaults();
}

void TestAsyncHttpReply::cleanup()
{
    // Two tests lower the limit to one thread. Restoring it here and not at their end also covers
    // a test that fails and returns early.
    AsyncHttpReply::pool()->setMaxThreadCount(m_defaultThreads);
}

void TestAsyncHttpReply::verbs_data()
{
    QTest::addColumn<QByteArray>("verb");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("GET") << QByteArray("GET") << QByteArray();
    QTest::newRow("POST") << QByteArray("POST") << QByteArray(R"({"a":1})");
    QTest::newRow("PATCH") << QByteArray("PATCH") << QByteArray(R"({"b":2})");
    QTest::newRow("DELETE") << QByteArray("DELETE") << QByteArray();
}

void TestAsyncHttpReply::verbs()
{
    QFETCH(QByteArray, verb);
    QFETCH(QByteArray, body);
    QNetworkRequest request = requestTo(QStringLiteral("/echo"));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    QFuture<QNetworkReply*> sent;
    // GET and POST have functions of their own; PATCH and DELETE go through the custom request,
    // which takes the verb as bytes.
    if (verb == "GET")
        sent = AsyncHttpReply::get(request);
    else if (verb == "POST")
        sent = AsyncHttpReply::post(request, body, 5000);
    else
        sent = AsyncHttpReply::sendCustomRequest(request, verb, body, 5000);
    QFuture<ReplySeen> seen = readOnPool(sent);
    // Waiting this way keeps the main event loop running, where a direct call to result() would
    // block it. The limit only turns a hang into a failure.
    QTRY_VERIFY_WITH_TIMEOUT(seen.isFinished(), kHangMs);
    QVERIFY(seen.result().onPoolThread);
    QCOMPARE(seen.result().json.value(QStringLiteral("method")).toString().toLatin1(), verb);
    // Exactly one request, so nothing was sent twice.
    QCOMPARE(m_server.requests().size(), 1);
    const RecordedRequest recorded = m_server.requests().constFirst();
    QCOMPARE(recorded.url.toString(), QStringLiteral("http://tenant.fake.test/echo"));
    QCOMPARE(recorded.body, body);
}

void TestAsyncHttpReply::multipart()
{
    // The form lives on this stack and is passed by pointer. It must outlast the request, so the
    // wait for the answer has to stay within this function.
    QHttpMultiPart form(QHttpMultiPart::FormDataType);
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QStringLiteral("form-data; name=\"file\"; filename=\"a.txt\""));
    part.setBody("file contents");
    form.append(part);
    QFuture<ReplySeen> seen =
            readOnPool(AsyncHttpReply::post(requestTo(QStringLiteral("/echo")), &form, 5000));
    QTRY_VERIFY_WITH_TIMEOUT(seen.isFinished(), kHangMs);
    QCOMPARE(seen.result().json.value(QStringLiteral("method")).toString(), QStringLiteral("POST"));
    const RecordedRequest recorded = m_server.requests().constFirst();
    // The boundary is generated for each form, so only the text before it can be compared.
    QVERIFY(recorded.header("Content-Type").startsWith("multipart/form-data; boundary="));
    QVERIFY(recorded.body.contains("filename=\"a.txt\""));
    QVERIFY(recorded.body.contains("file contents"));
}

void TestAsyncHttpReply::neverAnsweringServerTimesOut()
{
    m_server.setFault("POST", QStringLiteral("/silent"), FakeFault::neverAnswer());
    QElapsedTimer timer;
    timer.start();
    QFuture<QNetworkReply*> sent =
            AsyncHttpReply::post(requestTo(QStringLiteral("/silent")), "{}", 400);
    QString message;
    QNetworkReply::NetworkError code = QNetworkReply::NoError;
    // The empty continuation turns the future into one without a value, which lets the error
    // handler return nothing. The handler writes to local variables, so they are read only once
    // `handled` is finished.
    QFuture<void> handled =
            sent.then([](QNetworkReply*) {}).onFailed([&](const NetworkException& e) {
                message = e.message();
                code = e.error();
            });
    QTRY_VERIFY_WITH_TIMEOUT(handled.isFinished(), kHangMs);
    // An error that came at once, such as a refused connection, would end the future too. At least
    // 400 ms must have passed for the limit to be what ended it.
    QVERIFY(timer.elapsed() >= 400);
    QCOMPARE(code, QNetworkReply::TimeoutError);
    QCOMPARE(message, QStringLiteral("Время ожидания подключения к серверу истекло"));
}

// The time limit driven by the test: the waits it ends fail as the limit would, long before the
// default limit, and a request asked for afterwards waits anew.
void TestAsyncHttpReply::expiredWaitEndsAsATimeOut()
{
    m_server.setFault("GET", QStringLiteral("/silent"), FakeFault::neverAnswer());
    QNetworkReply::NetworkError code = QNetworkReply::NoError;
    QFuture<void> handled = AsyncHttpReply::get(requestTo(QStringLiteral("/silent")))
                                    .then([](QNetworkReply*) {})
                                    .onFailed([&](const NetworkException& e) { code = e.error(); });
    // The request must have reached the server before the waits are expired, or there might be
    // nothing waiting to expire. The check after it shows that the request had not already ended
    // for another reason.
    QTRY_COMPARE_WITH_TIMEOUT(m_server.requestsTo(QStringLiteral("/silent")).size(), 1, kHangMs);
    QVERIFY(!handled.isFinished());
    AsyncHttpReply::expireWaitingRequests();
    QTRY_VERIFY_WITH_TIMEOUT(handled.isFinished(), kHangMs);
    QCOMPARE(code, QNetworkReply::TimeoutError);

    m_server.clearFaults();
    QFuture<ReplySeen> later = readOnPool(AsyncHttpReply::get(requestTo(QStringLiteral("/echo"))));
    QTRY_VERIFY_WITH_TIMEOUT(later.isFinished(), kHangMs);
    QCOMPARE(later.result().json.value(QStringLiteral("method")).toString(), QStringLiteral("GET"));
}

void TestAsyncHttpReply::answerJustBeforeTheLimitIsDelivered()
{
    // The answer comes after 300 ms and the limit is 1500 ms, which leaves 1200 ms to spare on a
    // slow machine.
    m_server.setFault("POST", QStringLiteral("/slow"),
                      FakeFault::answer(200, R"({"late":true})", 300));
    QFuture<ReplySeen> seen =
            readOnPool(AsyncHttpReply::post(requestTo(QStringLiteral("/slow")), "{}", 1500));
    QTRY_VERIFY_WITH_TIMEOUT(seen.isFinished(), kHangMs);
    QCOMPARE(seen.result().json.value(QStringLiteral("late")).toBool(), true);
}

void TestAsyncHttpReply::httpErrorReachesTypedHandler_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("401") << 401 << int(QNetworkReply::AuthenticationRequiredError)
                         << QStringLiteral("Требуется аутентификация");
    QTest::newRow("403") << 403 << int(QNetworkReply::ContentAccessDenied)
                         << QStringLiteral("Требуется авторизация");
    QTest::newRow("404") << 404 << int(QNetworkReply::ContentNotFoundError)
                         << QStringLiteral("Контент не был найден на сервере");
    QTest::newRow("500") << 500 << int(QNetworkReply::InternalServerError)
                         << QStringLiteral("Внутренняя ошибка сервера");
}

void TestAsyncHttpReply::httpErrorReachesTypedHandler()
{
    QFETCH(int, status);
    QFETCH(int, code);
    QFETCH(QString, text);
    m_server.setFault("GET", QStringLiteral("/failing"),
                      FakeFault::answer(status, R"({"message":"no"})"));
    // No network error has the code -1, so a handler that was never called shows up as a mismatch.
    int caughtCode = -1;
    QString caughtText;
    // The handler stands at the end of the chain, so it catches the exception whether the request
    // or readJson throws it. It returns an empty object because onFailed() must give the same type
    // as the future it is attached to.
    QFuture<QJsonObject> handled = AsyncHttpReply::get(requestTo(QStringLiteral("/failing")))
                                           .then(&AsyncHttpReply::readJson)
                                           .onFailed([&](const NetworkException& e) {
                                               caughtCode = e.error();
                                               caughtText = e.message();
                                               return QJsonObject();
                                           });
    QTRY_VERIFY_WITH_TIMEOUT(handled.isFinished(), kHangMs);
    QCOMPARE(caughtCode, code);
    QCOMPARE(caughtText, text);
}

void TestAsyncHttpReply::bodyThatIsNotAnObjectFails_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("kind");
    // Valid JSON but not an object, hence WrongShape. An empty body is no JSON at all and counts
    // as NotJson, like the HTML page.
    QTest::newRow("array") << QByteArray("[1,2,3]") << int(BadAnswerException::Kind::WrongShape);
    QTest::newRow("not json") << QByteArray("<html>oops</html>")
                              << int(BadAnswerException::Kind::NotJson);
    QTest::newRow("empty") << QByteArray() << int(BadAnswerException::Kind::NotJson);
}

void TestAsyncHttpReply::bodyThatIsNotAnObjectFails()
{
    QFETCH(QByteArray, body);
    // The status is 200, so the failure can come only from reading the body.
    m_server.setFault("GET", QStringLiteral("/odd"), FakeFault::answer(200, body));
    QFuture<QJsonObject> read =
            AsyncHttpReply::get(requestTo(QStringLiteral("/odd"))).then(&AsyncHttpReply::readJson);
    QFETCH(int, kind);
    QTRY_VERIFY_WITH_TIMEOUT(read.isFinished(), kHangMs);
    try {
        // No handler is attached to the chain, so the exception stays in the future and result()
        // throws it here.
        read.result();
        QFAIL("a body that is not an object read as an answer");
    } catch (const BadAnswerException& e) {
        QCOMPARE(int(e.kind()), kind);
    }
}

void TestAsyncHttpReply::consecutiveRequestsOnOneThreadShareAManager()
{
    // With a single thread both requests have to use the same one. The second starts only after
    // the first has finished, so they follow each other and never overlap.
    AsyncHttpReply::pool()->setMaxThreadCount(1);
    QFuture<ReplySeen> first = readOnPool(AsyncHttpReply::get(requestTo(QStringLiteral("/echo"))));
    QTRY_VERIFY_WITH_TIMEOUT(first.isFinished(), kHangMs);
    QFuture<ReplySeen> second = readOnPool(AsyncHttpReply::get(requestTo(QStringLiteral("/echo"))));
    QTRY_VERIFY_WITH_TIMEOUT(second.isFinished(), kHangMs);
    // Two null managers would compare equal, so the first must be a real one.
    QVERIFY(first.result().manager);
    QCOMPARE(second.result().manager, first.result().manager);
}

void TestAsyncHttpReply::waitingInsideAPoolTaskDoesNotStarveThePool()
{
    // One pool thread: the outer task holds it while it waits for a continuation future whose
    // runner task still needs a thread.
    AsyncHttpReply::pool()->setMaxThreadCount(1);
    QFuture<QJsonObject> outer = QtConcurrent::run(AsyncHttpReply::pool(), [] {
        // Built before the request starts and destroyed only after result() has returned, so it
        // covers the whole blocking wait. If the wait held the only thread, the continuation could
        // never run, the outer task would never end and the check below would time out.
        PoolWaitGuard waiting;
        return AsyncHttpReply::get(requestTo(QStringLiteral("/echo")))
                .then(&AsyncHttpReply::readJson)
                .result();
    });
    QTRY_VERIFY_WITH_TIMEOUT(outer.isFinished(), kHangMs);
    QCOMPARE(outer.result().value(QStringLiteral("method")).toString(), QStringLiteral("GET"));
}

// The test object holds the server, so it is created after the application object that Qt's event
// handling needs, and destroyed before it.
int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QCoreApplication app(argc, argv);
    TestAsyncHttpReply test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_asynchttpreply.moc"

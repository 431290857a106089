/*
 * Sends real HTTP requests through Qt's network stack to a fake AI service on a local port and
 * checks the status codes and event-stream bytes that come back. One server listens for the whole
 * run, while init() replaces the service and fetches a token from it before each test. send() puts
 * that token on each request, and readStream() waits for an answer to end and returns its bytes,
 * which SseParser splits into events. A test that queues a stream plan must do so before the
 * request the plan is meant for.
 */
#include "assistant/sseparser.h"
#include "fakeaiservice.h"
#include "testenvironment.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

// The fake's own behaviour that the client tests build on: tokens, stream plans and replay.
class TestFakeAiService : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void initIssuesTokensThatRestPathsAccept();
    void streamBytesDoNotDependOnChunking_data();
    void streamBytesDoNotDependOnChunking();
    void resumeReplaysAfterLastEventId();
    void streamStopsEarlyWithKeepalives();

private:
    QNetworkReply* send(const QByteArray& method, const QString& path, const QByteArray& body = {});
    QByteArray readStream(QNetworkReply* reply);
    QString startRun();

    FakeHttpServer m_server;
    FakeAiService* m_ai = nullptr;
    QNetworkAccessManager m_network;
    // Set by init() and sent by send(). It does not change within a test, so after revokeTokens()
    // the same value gets 401.
    QString m_token;
};

void TestFakeAiService::initTestCase()
{
    QVERIFY(m_server.listen());
    // Requests name the host ai.example.net, and the proxy brings them to the local port instead.
    // listen() has to come first, because the port is read here.
    TestEnvironment::useProxy(m_server.port());
}

void TestFakeAiService::init()
{
    // Null before the first test, where delete does nothing. Later it removes the previous
    // service, so token numbers start again at llm-1.
    delete m_ai;
    m_ai = new FakeAiService(&m_server, this);
    m_server.clearRequests();
    QNetworkReply* reply = send("POST", QStringLiteral("/api/auth/init"), R"({"token":"owner"})");
    // On a timeout the macro returns from init(), so an unfinished reply is not read for a token.
    QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), kHangMs);
    m_token = QJsonDocument::fromJson(reply->readAll()).object().value("llmToken").toString();
    reply->deleteLater();
}

QNetworkReply* TestFakeAiService::send(const QByteArray& method, const QString& path,
                                       const QByteArray& body)
{
    QNetworkRequest request(QUrl(QStringLiteral("http://ai.example.net") + path));
    request.setRawHeader("Authorization", "Bearer " + m_token.toUtf8());
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    return m_network.sendCustomRequest(request, method, body);
}

QByteArray TestFakeAiService::readStream(QNetworkReply* reply)
{
    QByteArray bytes;
    connect(reply, &QNetworkReply::readyRead, this, [&bytes, reply] { bytes += reply->readAll(); });
    // Waiting for a finished signal that has already been sent would use up the whole timeout,
    // hence the check first.
    if (!reply->isFinished())
        QSignalSpy(reply, &QNetworkReply::finished).wait(kHangMs);
    bytes += reply->readAll();
    // Deletion waits for control to return to an event loop, so a caller may still read the status
    // attribute right afterwards.
    reply->deleteLater();
    return bytes;
}

// Reads the stream to its end before asking for the id, so resuming this run is a replay and not a
// live stream.
QString TestFakeAiService::startRun()
{
    QNetworkReply* reply =
            send("POST", QStringLiteral("/api/chat/v2"), R"({"conversationId":"c"})");
    readStream(reply);
    return m_ai->lastRunId();
}

void TestFakeAiService::initIssuesTokensThatRestPathsAccept()
{
    QCOMPARE(m_token, QStringLiteral("llm-1"));
    QNetworkReply* ok = send("GET", QStringLiteral("/api/conversations"));
    QTRY_VERIFY_WITH_TIMEOUT(ok->isFinished(), kHangMs);
    QCOMPARE(ok->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    m_ai->revokeTokens();
    QNetworkReply* refused = send("GET", QStringLiteral("/api/conversations"));
    QTRY_VERIFY_WITH_TIMEOUT(refused->isFinished(), kHangMs);
    QCOMPARE(refused->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 401);
    ok->deleteLater();
    refused->deleteLater();
}

void TestFakeAiService::streamBytesDoNotDependOnChunking_data()
{
    // 0 and -1 are modes, not sizes. A positive value is the number of bytes in a piece.
    QTest::addColumn<int>("chunkBytes");
    QTest::newRow("whole events") << 0;
    QTest::newRow("single bytes") << 1;
    QTest::newRow("seven bytes") << 7;
    QTest::newRow("one piece") << -1;
}

void TestFakeAiService::streamBytesDoNotDependOnChunking()
{
    QFETCH(int, chunkBytes);
    // This run starts before a plan is queued, which makes it the reference for the chunked one.
    const QByteArray whole =
            readStream(send("POST", QStringLiteral("/api/chat/v2"), R"({"conversationId":"c"})"));
    FakeStreamPlan plan;
    plan.chunkBytes = chunkBytes;
    m_ai->queueStreamPlan(plan);
    // From here lastRunId() names the second run, so the id inside the reference has to be found
    // by pattern below.
    const QByteArray chunked =
            readStream(send("POST", QStringLiteral("/api/chat/v2"), R"({"conversationId":"c"})"));
    // Only the run id differs between the two runs.
    QCOMPARE(QString::fromUtf8(chunked).replace(m_ai->lastRunId(), "R"),
             QString::fromUtf8(whole).replace(QRegularExpression("run-\\d+"), "R"));
    SseParser parser;
    const QList<SseEvent> events = parser.feed(chunked);
    QCOMPARE(events.size(), FakeAiService::demoScript().size() + 1);
    QCOMPARE(events.first().type, QStringLiteral("start"));
    QCOMPARE(events.last().type, QStringLiteral("done"));
    // Ids count up from 1 without gaps, so the last id equals the number of events.
    QCOMPARE(events.last().id, events.size());
}

void TestFakeAiService::resumeReplaysAfterLastEventId()
{
    const QString runId = startRun();
    const QByteArray bytes = readStream(
            send("GET", QStringLiteral("/api/chat/v2/resume?runId=%1&lastEventId=3").arg(runId)));
    SseParser parser;
    const QList<SseEvent> events = parser.feed(bytes);
    // The full stream has one event more than the script, and three are skipped: size + 1 - 3 =
    // size - 2, starting at id 4.
    QCOMPARE(events.size(), FakeAiService::demoScript().size() - 2);
    QCOMPARE(events.first().id, 4);

    QNetworkReply* unknown =
            send("GET", QStringLiteral("/api/chat/v2/resume?runId=x&lastEventId=0"));
    readStream(unknown);
    QCOMPARE(unknown->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 404);
}

void TestFakeAiService::streamStopsEarlyWithKeepalives()
{
    FakeStreamPlan plan;
    plan.stopAfter = 2;
    plan.ending = FakeStreamPlan::Ending::Drop;
    plan.keepaliveEvery = 1;
    m_ai->queueStreamPlan(plan);
    QNetworkReply* reply =
            send("POST", QStringLiteral("/api/chat/v2"), R"({"conversationId":"c"})");
    // The dropped connection still makes the reply emit finished, so this returns without a "done"
    // event.
    const QByteArray bytes = readStream(reply);
    SseParser parser;
    QCOMPARE(parser.feed(bytes).size(), 2);
    // One keepalive per event and a stop after two events give two. The parser counts them while
    // feeding, so feed() has to run first.
    QCOMPARE(parser.takeKeepalives(), 2);
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QCoreApplication app(argc, argv);
    // Holds a network manager and a server as members, so it is built after the application object
    // and destroyed before it.
    TestFakeAiService test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fakeaiservice.moc"

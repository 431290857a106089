/*
 * Checks the requests KPLlmApi puts on the wire, and the answers it hands back, against a fake AI
 * service that the client reaches through a local proxy. A table drives the JSON calls: its rows
 * pair a call with the method, target and body it must send, and one data-driven test runs them
 * all. Uploads have tests of their own, because their body is multipart and their size is limited.
 * The listening server lives for the whole run, while the service and the client are rebuilt
 * around each test and the record of requests is emptied.
 */
#include "assistant/kpllmapi.h"
#include "fakeaiservice.h"
#include "llmtest_helpers.h"
#include "testenvironment.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <functional>

namespace {

using Call = std::function<QFuture<QJsonObject>(KPLlmApi&)>;

struct Endpoint
{
    const char* name;
    Call call;
    QByteArray method;
    QByteArray target; // path and query as sent, percent-encoding included
    QByteArray body;
};

// Ids carry the characters that would break a path or a query if pasted in as they are.
const QList<Endpoint>& endpoints()
{
    // Built once and kept until the program ends, so the reference that recordedRequests() takes
    // into it stays valid. Bodies are compared byte for byte, which makes key order matter: in the
    // steer row "message" stands before "runId", the sorted order in which QJsonObject writes its
    // keys.
    static const QList<Endpoint> table{
            {"list conversations", [](KPLlmApi& api) { return api.listConversations(); }, "GET",
             "/api/conversations", ""},
            {"create conversation", [](KPLlmApi& api) { return api.createConversation(); }, "POST",
             "/api/conversations", "{}"},
            {"delete conversation", [](KPLlmApi& api) { return api.deleteConversation("c/1?x#y"); },
             "DELETE", "/api/conversations/c%2F1%3Fx%23y", ""},
            {"load messages", [](KPLlmApi& api) { return api.loadMessages("a b/../c"); }, "GET",
             "/api/conversations/a%20b%2F..%2Fc/messages", ""},
            {"continue conversation", [](KPLlmApi& api) { return api.continueConversation("c-1"); },
             "POST", "/api/conversations/c-1/continue", "{}"},
            {"file link", [](KPLlmApi& api) { return api.fileLink("f&1=2"); }, "GET",
             "/api/files/f%261%3D2/link", ""},
            {"reports", [](KPLlmApi& api) { return api.reports(30, 0); }, "GET",
             "/api/reports?limit=30&offset=0", ""},
            {"report", [](KPLlmApi& api) { return api.report("r%1"); }, "GET", "/api/reports/r%251",
             ""},
            {"mark report read", [](KPLlmApi& api) { return api.markReportRead("r1"); }, "POST",
             "/api/reports/r1/read", "{}"},
            {"stop run", [](KPLlmApi& api) { return api.stopRun("run-1"); }, "POST",
             "/api/chat/v2/stop", R"({"runId":"run-1"})"},
            {"steer", [](KPLlmApi& api) { return api.steer("run-1", "и ещё \"вот\""); }, "POST",
             "/api/chat/v2/steer", "{\"message\":\"и ещё \\\"вот\\\"\",\"runId\":\"run-1\"}"},
            {"feedback", [](KPLlmApi& api) { return api.sendFeedback("run/1", "up"); }, "POST",
             "/api/runs/run%2F1/feedback", R"({"value":"up"})"},
            {"feedback cleared", [](KPLlmApi& api) { return api.sendFeedback("run-1", ""); },
             "POST", "/api/runs/run-1/feedback", R"({"value":null})"},
    };
    return table;
}

// Works on the encoded form, so an escaped slash inside an id stays distinct from a path
// separator. Decoded, "c%2F1" and "c/1" would look alike and a missing escape would go unnoticed.
QByteArray targetOf(const RecordedRequest& request)
{
    return request.url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority);
}

} // namespace

class TestLlmRequests : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void recordedRequests_data();
    void recordedRequests();
    void deleteAnswered204IsAnEmptyAnswer();
    void uploadSendsOneFormDataPart();
    void uploadIsNotRenewedOn401();
    void uploadLimit_data();
    void uploadLimit();

private:
    QList<RecordedRequest> requestsExceptInit() const;

    FakeHttpServer m_server;
    FakeAiService* m_ai = nullptr;
    TestLlmApi* m_api = nullptr;
};

void TestLlmRequests::initTestCase()
{
    // Listening comes first because the proxy setting needs the port the server got.
    QVERIFY(m_server.listen());
    TestEnvironment::useProxy(m_server.port());
}

void TestLlmRequests::init()
{
    m_ai = new FakeAiService(&m_server, this);
    m_api = new TestLlmApi(this);
    m_api->setDomain(QStringLiteral("demo.pos.example.net"));
    m_api->setNolvaTokenProvider([] { return QtFuture::makeReadyFuture(QStringLiteral("owner")); });
    // The server outlives the test, so requests left from the one before would otherwise be
    // counted in this one.
    m_server.clearRequests();
}

void TestLlmRequests::cleanup()
{
    QVERIFY(TestEnvironment::waitForPoolIdle());
    delete m_api;
    delete m_ai;
}

// Leaves out the session request, which the client posts on its own before a call that finds no
// session. What remains is the request under test, so a caller can expect exactly one.
QList<RecordedRequest> TestLlmRequests::requestsExceptInit() const
{
    QList<RecordedRequest> requests = m_server.requests();
    requests.removeIf([](const RecordedRequest& r) { return r.path() == "/api/auth/init"; });
    return requests;
}

void TestLlmRequests::recordedRequests_data()
{
    // A row carries just its index into the table, so Endpoint, which holds a std::function, need
    // not be a type that QFETCH can fetch.
    QTest::addColumn<int>("index");
    for (int i = 0; i < endpoints().size(); ++i)
        QTest::newRow(endpoints().at(i).name) << i;
}

void TestLlmRequests::recordedRequests()
{
    QFETCH(int, index);
    const Endpoint& endpoint = endpoints().at(index);
    QFuture<QJsonObject> answer = endpoint.call(*m_api);
    QTRY_VERIFY_WITH_TIMEOUT(answer.isFinished(), kHangMs);
    // The presence of a status is enough: these rows are about what was sent, and several of their
    // ids are made up only to test the escaping.
    QVERIFY(answer.result().contains("_status"));

    const QList<RecordedRequest> sent = requestsExceptInit();
    QCOMPARE(sent.size(), 1);
    const RecordedRequest& request = sent.constFirst();
    QCOMPARE(request.method, endpoint.method);
    QCOMPARE(request.host(), QStringLiteral("ai.example.net"));
    QCOMPARE(targetOf(request), endpoint.target);
    QCOMPARE(request.body, endpoint.body);
    QCOMPARE(request.header("Authorization"), QByteArray("Bearer llm-1"));
    QCOMPARE(request.header("X-KorvelPOS-Domain"), QByteArray("demo.pos.example.net"));
    QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
}

void TestLlmRequests::deleteAnswered204IsAnEmptyAnswer()
{
    m_ai->addConversation({{"id", "c1"}, {"title", "Выручка"}});
    QFuture<QJsonObject> answer = m_api->deleteConversation("c1");
    QTRY_VERIFY_WITH_TIMEOUT(answer.isFinished(), kHangMs);
    // Compares the whole object: a 204 brings no body, so the status must be the only key.
    QCOMPARE(answer.result(), (QJsonObject{{"_status", 204}}));
    QVERIFY(m_ai->conversations().isEmpty());
}

void TestLlmRequests::uploadSendsOneFormDataPart()
{
    // The name holds the characters that would end the quoted filename or its header line: quotes,
    // CR, LF and a backslash. Each becomes one underscore, so the four between "май" and "x" turn
    // into "____".
    QFuture<QJsonObject> answer =
            m_api->uploadFile("a,b\n1,2\n", "отчёт \"май\"\r\n\\x.csv", QStringLiteral("text/csv"));
    QTRY_VERIFY_WITH_TIMEOUT(answer.isFinished(), kHangMs);
    QCOMPARE(answer.result().value("_status").toInt(), 201);
    QCOMPARE(answer.result().value("name").toString(), QStringLiteral("отчёт _май____x.csv"));

    const RecordedRequest request = requestsExceptInit().constFirst();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.path(), QStringLiteral("/api/files"));
    QCOMPARE(request.header("Authorization"), QByteArray("Bearer llm-1"));
    QCOMPARE(request.header("X-KorvelPOS-Domain"), QByteArray("demo.pos.example.net"));
    const QByteArray type = request.header("Content-Type");
    QVERIFY2(type.startsWith("multipart/form-data; boundary="), type.constData());
    QByteArray boundary = type.mid(type.indexOf('=') + 1);
    // The header may give the boundary in quotes, but the delimiter lines in the body carry it
    // bare.
    if (boundary.startsWith('"'))
        boundary = boundary.mid(1, boundary.size() - 2);
    // The file's own last newline stays, and the CRLF after it belongs to the closing delimiter.
    // The name is expected as raw UTF-8, not as an encoded word.
    const QByteArray expected = "--" + boundary
                                + "\r\nContent-Type: text/csv\r\n"
                                  "Content-Disposition: form-data; name=\"file\"; "
                                  "filename=\""
                                + QStringLiteral("отчёт _май____x.csv").toUtf8()
                                + "\"\r\n\r\na,b\n1,2\n\r\n--" + boundary + "--\r\n";
    QCOMPARE(request.body, expected);
}

void TestLlmRequests::uploadIsNotRenewedOn401()
{
    // The session is opened before the tokens are revoked, so the upload goes out with a token the
    // client already holds and the service no longer accepts.
    QFuture<QString> session = m_api->ensureSession();
    QTRY_VERIFY_WITH_TIMEOUT(session.isFinished(), kHangMs);
    m_ai->revokeTokens();
    QFuture<QJsonObject> answer = m_api->uploadFile("x", "a.txt", QStringLiteral("text/plain"));
    QTRY_VERIFY_WITH_TIMEOUT(answer.isFinished(), kHangMs);
    QCOMPARE(answer.result().value("_status").toInt(), 401);
    QCOMPARE(m_server.requestsTo("/api/files").size(), 1);
    // This one is the session opened above; a second would mean that the client had renewed it
    // after the 401.
    QCOMPARE(m_server.requestsTo("/api/auth/init").size(), 1);
}

void TestLlmRequests::uploadLimit_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("sent");
    QTest::newRow("exactly 32 MiB") << KPLlmApi::kMaxUploadBytes << true;
    QTest::newRow("one byte more") << KPLlmApi::kMaxUploadBytes + 1 << false;
}

void TestLlmRequests::uploadLimit()
{
    QFETCH(qint64, size);
    QFETCH(bool, sent);
    QFuture<QJsonObject> answer =
            m_api->uploadFile(QByteArray(size, 'z'), "big.bin", "application/octet-stream");
    QTRY_VERIFY_WITH_TIMEOUT(answer.isFinished(), kHangMs);
    if (sent) {
        QCOMPARE(failureText(answer), QString());
        QCOMPARE(answer.result().value("_status").toInt(), 201);
        // The upload is larger than the file by the delimiters and the part's headers.
        QVERIFY(m_ai->lastUpload().size() > size);
    } else {
        QCOMPARE(failureText(answer), QStringLiteral("Файл слишком большой"));
        // Looks at the unfiltered list: a file over the limit is turned down before even a session
        // is requested.
        QVERIFY(m_server.requests().isEmpty());
    }
}

// Written out instead of using QTEST_MAIN so that prepare() runs before the application object
// exists.
int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QCoreApplication app(argc, argv);
    TestLlmRequests test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_llmrequests.moc"

#include "api/asynchttpreply.h"
#include "api/badanswerexception.h"
#include "appcorefixture.h"
#include "models/orders/ordermodel.h"
#include "testenvironment.h"

#include <QGuiApplication>
#include <QSignalSpy>

using namespace AppCoreTest;

namespace {

using Kind = BadAnswerException::Kind;

QString textOf(Kind kind)
{
    return BadAnswerException(kind).message();
}

QByteArray page(const QByteArray& items, const QByteArray& pageCount)
{
    return R"({"items":)" + items + R"(,"_meta":{"pageCount":)" + pageCount + "}}";
}

} // namespace

// Answers that cannot be used end in the failure's text where the user sees it, never in an
// empty list; none of them makes the app read without end or crash. A refused answer leaves
// the session as it was, so one signed-in core serves every test that leaves it so; a test
// that replaces the session, or fails, has the next one start on a new core.
class TestBadAnswers : public AppCoreFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { startSignedInCore(); }
    void init() { clearRequestsWhenSettled(); }
    void cleanup()
    {
        m_fake.clearFaults();
        if (m_sessionReplaced || QTest::currentTestFailed()) {
            m_sessionReplaced = false;
            destroyCore();
            createCore();
            signIn("cafe", "owner@cafe.test", "secret");
        }
    }
    void cleanupTestCase() { destroyCore(); }

    void listAndPageAnswers_data();
    void listAndPageAnswers();
    void tokenAnswers_data();
    void tokenAnswers();
    void hugeTokenLifetimeIsClamped();
    void announcedPagesBeyondTheRealOnes();

private:
    // The script callback's only argument once it has been called.
    static QString calledWith(const CallbackRecorder& recorder)
    {
        if (!QTest::qWaitFor([&] { return recorder.calls().size() == 1; }, kHangMs))
            return QStringLiteral("(no call)");
        return recorder.calls().first();
    }

    bool m_sessionReplaced = false;
};

void TestBadAnswers::listAndPageAnswers_data()
{
    QTest::addColumn<bool>("wholeList");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("expected");

    const QList<std::tuple<const char*, int, QByteArray, Kind>> cases{
            {"truncated", 200, R"({"items":[{"id":1})", Kind::NotJson},
            {"html", 200, "<html><body>Bad gateway</body></html>", Kind::NotJson},
            {"empty body", 200, "", Kind::NotJson},
            {"array", 200, R"([{"id":1}])", Kind::WrongShape},
            {"null", 200, "null", Kind::NotJson},
            {"items null", 200, page("null", "1"), Kind::WrongShape},
            {"items object", 200, page("{}", "1"), Kind::WrongShape},
            {"rows not objects", 200, page(R"([1,"x",null,true,[]])", "1"), Kind::WrongShape},
            {"a row not an object", 200, page(R"([{"id":1},7])", "1"), Kind::WrongShape},
            {"huge number", 200, page(R"([{"id":1,"x":123456789012345678901234567890}])", "1.5"),
             Kind::WrongShape},
            {"page count text", 200, page("[]", R"("2")"), Kind::WrongShape},
            {"page count negative", 200, page("[]", "-1"), Kind::WrongShape},
            {"page count fraction", 200, page("[]", "1.5"), Kind::WrongShape},
            {"page count 1e300", 200, page("[]", "1e300"), Kind::TooManyPages},
            {"deep nesting", 200, QByteArray(200000, '['), Kind::NotJson},
            {"invalid utf-8", 200, "{\"items\":[{\"name\":\"\xff\xfe\"}]}", Kind::NotJson},
            {"redirect", 302, "{}", Kind::UnexpectedStatus},
            {"too large", 200,
             R"({"items":[],"pad":")" + QByteArray(AsyncHttpReply::maxAnswerBytes, 'x') + "\"}",
             Kind::TooLarge},
    };
    for (const auto& [name, status, body, kind] : cases) {
        QTest::addRow("list: %s", name) << true << status << body << textOf(kind);
        QTest::addRow("page: %s", name) << false << status << body << textOf(kind);
    }
    // A list read whole holds every page, each but the last with a row: more pages than its
    // rows budget fail at once. A list paged by its user reads such a count as it comes.
    QTest::addRow("list: page count 2e9")
            << true << 200 << page(R"([{"id":1}])", "2000000000") << textOf(Kind::TooManyPages);
}

void TestBadAnswers::listAndPageAnswers()
{
    QFETCH(bool, wholeList);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, expected);

    QSignalSpy errors(m_core, &AppCore::error);
    CallbackRecorder recorder;
    const int ordersBefore = m_env->orderModel->rowCount();
    QVERIFY(ordersBefore > 0);
    if (wholeList) {
        // The cash journal reads every shift page by page.
        m_fake.setFault("GET", kNolva + "/shifts", FakeFault::answer(status, body));
        m_core->getTransactionsInfo(recorder.function());
    } else {
        m_fake.setFault("GET", kNolva + "/orders", FakeFault::answer(status, body));
        m_core->refreshOrdersInfo(recorder.function());
    }
    QCOMPARE(calledWith(recorder), expected);
    QVERIFY(settlePool());
    // Told once, by the callback: the core's error signal (the window's dialog) stays quiet.
    QCOMPARE(errors.count(), 0);
    if (!wholeList)
        QCOMPARE(m_env->orderModel->rowCount(), ordersBefore);
    // The count and the first page at most: nothing is read page after page.
    QVERIFY(m_fake.requests().size() <= 2);
}

void TestBadAnswers::tokenAnswers_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("expected");

    QTest::newRow("html") << 200 << QByteArray("<html></html>") << textOf(Kind::NotJson);
    QTest::newRow("array") << 200 << QByteArray(R"(["t"])") << textOf(Kind::WrongShape);
    QTest::newRow("no access token")
            << 200 << QByteArray(R"({"refresh_token":"r"})") << textOf(Kind::NoAccessToken);
    QTest::newRow("number") << 200 << QByteArray(R"({"access_token":5})")
                            << textOf(Kind::NoAccessToken);
    QTest::newRow("empty") << 200 << QByteArray(R"({"access_token":""})")
                           << textOf(Kind::NoAccessToken);
    QTest::newRow("redirect") << 302 << QByteArray(R"({"access_token":"t"})")
                              << textOf(Kind::UnexpectedStatus);
}

// A refused token answer leaves the account that was signed in as it was, and saves nothing.
void TestBadAnswers::tokenAnswers()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, expected);

    const quint64 generation = m_core->nolvaApi.accountGeneration();
    m_fake.setFault("POST", kNolva + "/oauth/token", FakeFault::answer(status, body));
    CallbackRecorder recorder;
    m_core->auth("bar", "owner@bar.test", "barpass", recorder.function());
    QCOMPARE(calledWith(recorder), expected);
    QCOMPARE(m_env->domain, QString("cafe"));
    QCOMPARE(m_core->nolvaApi.getDomain(), QString("cafe"));
    QCOMPARE(m_core->nolvaApi.accountGeneration(), generation);
    QCOMPARE(m_env->accountsArray.size(), 1);
    QCOMPARE(TestEnvironment::credentialStore()->entries().size(), 1);

    // The previous session still works.
    m_fake.clearFaults();
    CallbackRecorder orders;
    m_core->refreshOrdersInfo(orders.function());
    QCOMPARE(calledWith(orders), QString("false"));
}

void TestBadAnswers::hugeTokenLifetimeIsClamped()
{
    m_sessionReplaced = true;
    m_fake.setFault("POST", kNolva + "/oauth/token",
                    FakeFault::answer(200, R"({"access_token":"t","refresh_token":"r",)"
                                           R"("expires_in":9223372036854775807})"));
    QSignalSpy signInRequired(m_core, &AppCore::signInRequired);
    CallbackRecorder recorder;
    m_core->auth("cafe", "owner@cafe.test", "secret", recorder.function());
    // The token "t" is the fake's to refuse: the session ends refused, is signed in once more
    // with the password, refused again, and the owner is asked to sign in. What matters is that
    // nothing overflowed and no refresh was asked for before the requests.
    QTRY_COMPARE_WITH_TIMEOUT(signInRequired.size(), 1, kHangMs);
    QVERIFY(settlePool());
    const auto tokenRequests = m_fake.requestsTo(kNolva + "/oauth/token");
    QCOMPARE(tokenRequests.size(), 2);
    for (const auto& request : tokenRequests)
        QVERIFY2(!request.body.contains("refresh_token"), request.body.constData());
    QCOMPARE(signInRequired.size(), 1);
}

// A server that announces more pages than it has ends the list at its first empty page.
void TestBadAnswers::announcedPagesBeyondTheRealOnes()
{
    m_fake.setFault("GET", kNolva + "/shifts", FakeFault::answer(200, page("[]", "900")));
    CallbackRecorder recorder;
    m_core->getTransactionsInfo(recorder.function());
    QCOMPARE(calledWith(recorder), QString("false"));
    QVERIFY(settlePool());
    QCOMPARE(m_fake.requestsTo(kNolva + "/shifts").size(), 2);
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QGuiApplication app(argc, argv);
    TestBadAnswers test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_badanswers.moc"

/*
 * Runs a KPSpaApi client, wrapped in OwnerApiTestClient, against a fake HTTP server held by the
 * test object, and checks both the requests the server recorded and the JSON each future returns.
 * The server lives for the whole run, while every test function gets a new client and a reset
 * server. Most tests sign in first, which leaves a valid session and empty logs, then set a fault
 * if they need one, send a request, and read the result once finishes() has returned true.
 */
#include "api/kpspaapi.h"
#include "api/networkexception.h"
#include "fakeownerapi.h"
#include "ownerapitestclient.h"
#include "ownerapitesthelpers.h"
#include "testenvironment.h"

#include <QCoreApplication>
#include <QTest>
#include <QThreadPool>

namespace {

using Client = OwnerApiTestClient<KPSpaApi>;

// Paths without a host, because the host carries the account's domain. They serve both to look up
// recorded requests and to place faults.
const QString kToken = QStringLiteral("/spa/v1/oauth/token");
const QString kWriteOffs = QStringLiteral("/spa/v1/warehouse/writeoffs");

// Ids run from 1 to count, so a row's id tells which page it came from. A count of 0 gives an
// empty list.
FakeOwnerData withWriteOffs(int count)
{
    FakeOwnerData data = FakeOwnerData::small();
    QJsonArray rows;
    for (int i = 1; i <= count; ++i)
        rows.append(QJsonObject{{"id", i}, {"deleted_at", QJsonValue::Null}});
    data.writeOffs = rows;
    return data;
}

} // namespace

class TestKPSpaApi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void signsInWithItsOwnSession();
    void writeOffPages();
    void failedWriteOffPageStopsPaging();
    void writeOffPageOfMoreRowsThanAskedStopsPaging();
    void refusedTokenEndsTheSession_data();
    void refusedTokenEndsTheSession();
    void failedRefreshFailsTheRequest();
    void nothingLeavesBeforeSignIn();
    void sessionBelongsToOneAccount();
    void listsReadTheDataForm();
    void listFailuresReachTheCaller();

private:
    // Kept out of the private slots, since Qt Test would run it there as a test of its own.
    void signIn();

    FakeOwnerApi m_fake;
    Client* m_api = nullptr;
};

void TestKPSpaApi::initTestCase()
{
    // The server has to listen before its port is handed to the proxy setup, which brings requests
    // for the made-up hosts to it.
    QVERIFY(m_fake.listen());
    TestEnvironment::useProxy(m_fake.port());
}

void TestKPSpaApi::init()
{
    // The server outlives each test, so everything a test may have changed is put back here. A
    // failed check leaves a test early, so its own clean-up lines can't be relied on.
    m_fake.setData(FakeOwnerData::small());
    m_fake.expiresIn = 3600;
    m_fake.refuseRefresh = false;
    m_fake.clearFaults();
    m_fake.clearPageFaults();
    m_api = new Client;
    m_fake.clearRequests();
}

void TestKPSpaApi::cleanup()
{
    // Work still running on the thread pool could use the client, so the pool must be idle before
    // the client is deleted.
    QVERIFY(TestEnvironment::waitForPoolIdle());
    delete m_api;
}

void TestKPSpaApi::signIn()
{
    APIFuture auth = m_api->requestAuth(QStringLiteral("cafe"), QStringLiteral("owner@cafe.test"),
                                        QStringLiteral("secret"));
    QVERIFY(finishes(auth));
    QVERIFY(m_api->hasValidSession());
    // Drops the sign-in's own traffic, so that entry 0 of either log is the first request the
    // calling test makes.
    m_fake.clearRequests();
    m_api->clearSent();
}

void TestKPSpaApi::signsInWithItsOwnSession()
{
    QVERIFY(!m_api->hasValidSession());
    // The domain is given as "Cafe" here and the e-mail as "OWNER" in the check below: the session
    // must match whatever the case of either.
    APIFuture auth = m_api->requestAuth(QStringLiteral("Cafe"), QStringLiteral("owner@cafe.test"),
                                        QStringLiteral("secret"));
    QVERIFY(finishes(auth));
    QVERIFY(m_api->hasValidSession());
    QVERIFY(m_api->hasValidSessionFor(QStringLiteral("cafe"), QStringLiteral("OWNER@cafe.test")));
    const RecordedRequest request = m_fake.requestsTo(kToken).value(0);
    QCOMPARE(request.url.toString(),
             QStringLiteral("http://cafe.pos.example.net/spa/v1/oauth/token"));
    QCOMPARE(bodyOf(request).value("grant_type").toString(), QStringLiteral("password"));
    QCOMPARE(bodyOf(request).value("email").toString(), QStringLiteral("owner@cafe.test"));
    QVERIFY(bodyOf(request).contains("push_token"));
    // No token exists yet, so the sign-in request must go out without this header.
    QCOMPARE(request.header("Authorization"), QByteArray());
    QCOMPARE(request.header("X-App"), QByteArray("nolva"));
    QCOMPARE(request.header("X-Os"), QSysInfo::kernelVersion().toLocal8Bit());
    // This client leaves HTTP/2 as Qt has it.
    QCOMPARE(m_api->sent().value(0).http2Allowed, QVariant());
}

void TestKPSpaApi::writeOffPages()
{
    // At 25 rows a page, 60 rows make 3 pages (25, 25 and 10), and page 2 starts at id 26.
    m_fake.setData(withWriteOffs(60));
    signIn();
    APIFuture page = m_api->requestWriteOffsByPage(2);
    QVERIFY(finishes(page));
    QCOMPARE(page.result().value("pagesCount").toInt(), 3);
    const QJsonArray rows = page.result().value("writeoffs").toArray();
    QCOMPARE(rows.size(), 25);
    QCOMPARE(rows.first().toObject().value("id").toInt(), 26);
    const RecordedRequest request = m_fake.requests().value(0);
    // The URL is compared as a whole, so the order of the parameters and of the expanded fields
    // counts too.
    QCOMPARE(request.url.toString(),
             QStringLiteral(
                     "http://cafe.pos.example.net/spa/v1/warehouse/writeoffs?expand="
                     "warehouseWriteoffReason,warehouse.point,warehouseWriteoffItems.nomenclature,"
                     "warehouseWriteoffItems.nomenclature.measurementUnit,createdBy.userGeneral"
                     "&per-page=25&page=2&is_deleted=false"));
    QVERIFY(request.header("Authorization").startsWith("Bearer at-cafe-"));
    QCOMPARE(m_api->sent().value(0).http2Allowed, QVariant());
}

void TestKPSpaApi::failedWriteOffPageStopsPaging()
{
    signIn();
    m_fake.setFault("GET", kWriteOffs, FakeFault::answer(500, "{}"));
    APIFuture page = m_api->requestWriteOffsByPage(1);
    QVERIFY(finishes(page));
    // A failed page still gives a complete object. The page count of 0 leaves a caller no further
    // page to ask for.
    QCOMPARE(page.result(), (QJsonObject{{"writeoffs", QJsonArray()},
                                         {"pagesCount", 0},
                                         {"error", "Внутренняя ошибка сервера"}}));
}

// A page of 26 rows for a page of 25 is no answer to what was asked: no row of it is kept.
void TestKPSpaApi::writeOffPageOfMoreRowsThanAskedStopsPaging()
{
    m_fake.setData(withWriteOffs(60));
    signIn();
    // One row over the limit of 25 is the smallest excess, and only page 2 is affected.
    m_fake.fillPage(kWriteOffs, 2, 26);
    APIFuture page = m_api->requestWriteOffsByPage(2);
    QVERIFY(finishes(page));
    QCOMPARE(page.result(), (QJsonObject{{"writeoffs", QJsonArray()},
                                         {"pagesCount", 0},
                                         {"error", "Ответ сервера слишком велик"}}));
    m_fake.clearPageFaults();
}

void TestKPSpaApi::refusedTokenEndsTheSession_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("ends");
    // Each row runs with its own init() and cleanup(), so the session ended by 401 is not missing
    // in the rows after it.
    QTest::newRow("401") << 401 << true;
    QTest::newRow("403") << 403 << false;
    QTest::newRow("500") << 500 << false;
}

// Only a refused token (401) ends the session, so the next load signs in again; any other
// failure of a page leaves the session to the next page.
void TestKPSpaApi::refusedTokenEndsTheSession()
{
    QFETCH(int, status);
    QFETCH(bool, ends);
    signIn();
    // Read after the sign-in, so a difference seen later comes from the failed page alone.
    const quint64 generation = m_api->accountGeneration();
    m_fake.setFault("GET", kWriteOffs, FakeFault::answer(status, "{}"));
    APIFuture page = m_api->requestWriteOffsByPage(1);
    QVERIFY(finishes(page));
    QVERIFY(page.result().contains("error"));
    QCOMPARE(m_api->hasValidSession(), !ends);
    QCOMPARE(m_api->accountGeneration() != generation, ends);
}

void TestKPSpaApi::failedRefreshFailsTheRequest()
{
    signIn();
    m_fake.refuseRefresh = true;
    // Tokens last 3600 seconds, so a clock set 7200 seconds ahead finds this one expired and
    // forces a refresh before the page.
    m_api->now = QDateTime::currentSecsSinceEpoch() + 7200;
    APIFuture page = m_api->requestWriteOffsByPage(1);
    QVERIFY(finishes(page));
    QCOMPARE(failureOf(page),
             NetworkException(QNetworkReply::AuthenticationRequiredError).message());
    // Only the token path was visited: the page request is not sent once the refresh has failed.
    QCOMPARE(pathsSeen(m_fake), QStringList{kToken});

    m_fake.clearRequests();
    // A second request tries the token again and reports the same authentication error, not the
    // host error of a client that never signed in.
    APIFuture warehouses = m_api->requestWarehouses();
    QVERIFY(finishes(warehouses));
    QCOMPARE(failureOf(warehouses),
             NetworkException(QNetworkReply::AuthenticationRequiredError).message());
    QCOMPARE(pathsSeen(m_fake), QStringList{kToken});
}

void TestKPSpaApi::nothingLeavesBeforeSignIn()
{
    // The future still finishes without a session, with the failure as its result.
    APIFuture page = m_api->requestWriteOffsByPage(1);
    QVERIFY(finishes(page));
    QCOMPARE(failureOf(page), NetworkException(QNetworkReply::HostNotFoundError).message());
    QVERIFY(m_fake.requests().isEmpty());
}

void TestKPSpaApi::sessionBelongsToOneAccount()
{
    signIn();
    m_api->endSession();
    QVERIFY(!m_api->hasValidSession());
    // Ending the session forgets the domain as well as the token.
    QCOMPARE(m_api->getDomain(), QString());

    signIn();
    QVERIFY(!m_api->hasValidSessionFor(QStringLiteral("bistro"),
                                       QStringLiteral("chef@bistro.test")));
    // Another account's failed sign-in leaves no session behind, least of all the first one's.
    APIFuture other = m_api->requestAuth(
            QStringLiteral("bistro"), QStringLiteral("chef@bistro.test"), QStringLiteral("wrong"));
    QVERIFY(finishes(other));
    QCOMPARE(other.result().keys(), QStringList{"error"});
    QVERIFY(!other.result().value("error").toString().isEmpty());
    // The first account's token still had time left, yet its session is gone.
    QVERIFY(!m_api->hasValidSession());

    APIFuture good =
            m_api->requestAuth(QStringLiteral("bistro"), QStringLiteral("chef@bistro.test"),
                               QStringLiteral("other-secret"));
    QVERIFY(finishes(good));
    QVERIFY(m_api->hasValidSessionFor(QStringLiteral("bistro"),
                                      QStringLiteral("chef@bistro.test")));
    QVERIFY(!m_api->hasValidSessionFor(QStringLiteral("cafe"), QStringLiteral("owner@cafe.test")));
}

void TestKPSpaApi::listsReadTheDataForm()
{
    signIn();
    APIFuture warehouses = m_api->requestWarehouses();
    QVERIFY(finishes(warehouses));
    QCOMPARE(warehouses.result().value("warehouses").toArray(), m_fake.data().warehouses);

    m_fake.clearRequests();
    APIFuture points = m_api->requestPoints();
    QVERIFY(finishes(points));
    QCOMPARE(points.result().value("points").toArray(), m_fake.data().points);
    // One call delivers the points and the shifts together.
    QCOMPARE(points.result().value("shifts").toArray().size(), m_fake.data().shifts.size());
    QVERIFY(pathsSeen(m_fake).contains(QStringLiteral("/spa/v1/points/2")));

    APIFuture card = m_api->requestClientInfo(1);
    QVERIFY(finishes(card));
    // The card's fields sit at the top level of the result, not under a key of their own as the
    // lists do.
    QCOMPARE(card.result().value("uuid"), m_fake.data().clients.at(0).toObject().value("uuid"));
    QCOMPARE(card.result().value("bonus_programm_percent").toInt(), 5);
}

void TestKPSpaApi::listFailuresReachTheCaller()
{
    m_fake.setData(withWriteOffs(0));
    signIn();
    m_fake.setFault("GET", QStringLiteral("/spa/v1/shifts"), FakeFault::answer(503, "{}"));
    APIFuture shifts = m_api->requestShifts();
    QVERIFY(finishes(shifts));
    QCOMPARE(failureOf(shifts), NetworkException(QNetworkReply::ServiceUnavailableError).message());
}

int main(int argc, char** argv)
{
    // Comes before the application object is created, so that whatever it prepares is in place
    // when Qt starts.
    TestEnvironment::prepare();
    QCoreApplication app(argc, argv);
    // Created after the application, so it and its server are destroyed first.
    TestKPSpaApi test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_kpspaapi.moc"

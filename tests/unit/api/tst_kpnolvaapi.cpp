/*
 * Drives a KPNolvaApi client against a fake owner server living in the same process, and checks
 * both the requests that leave the client and the answers its futures hand back. The fake is
 * installed as the proxy, so requests for tenant hosts such as cafe.pos.example.net arrive at it
 * with their full URL. One fake serves the whole run, while init() resets it and builds a new
 * environment and client for the next test. A typical test signs in, sets the clock or the
 * selection, starts a request, waits with finishes() and reads the recorded requests. signIn()
 * wipes that record, so index 0 afterwards is the first request of the test itself.
 */
#include "api/accountdomain.h"
#include "api/badanswerexception.h"
#include "api/kpnolvaapi.h"
#include "api/networkexception.h"
#include "core/appenv.h"
#include "core/perioddays.h"
#include "entities/orderrecords.h"
#include "entities/point.h"
#include "fakeownerapi.h"
#include "models/picklists/pointmodel.h"
#include "models/picklists/shiftmodel.h"
#include "ownerapitestclient.h"
#include "ownerapitesthelpers.h"
#include "testenvironment.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

namespace {

using Client = OwnerApiTestClient<KPNolvaApi>;

// The same path strings serve to pick recorded requests and to place faults, so they have to match
// what the client sends to the letter, version prefix included.
const QString kOrders = QStringLiteral("/nolva/v1/orders");
const QString kToken = QStringLiteral("/nolva/v1/oauth/token");
const QString kWarehouses = QStringLiteral("/nolva/v1/warehouses");
// A fixed clock reading, in seconds since the epoch. Tests assign it to the client's clock before
// signing in, which makes the stored expiry an exact number that can be compared to the second.
constexpr qint64 kNow = 1800000000;

// Orders numbered 0 to count - 1, each a minute later than the one before and at its own point,
// so the order of the records tells the order of the pages.
QJsonArray numberedOrders(int count)
{
    QJsonArray rows;
    // With the largest count used here, 450, the last order falls 449 minutes after 08:00, at
    // 15:29 of the same day. No two orders share a creation time, so sorting by it gives one
    // possible order.
    const QDateTime first(QDate(2024, 5, 1), QTime(8, 0));
    for (int i = 0; i < count; ++i) {
        rows.append(QJsonObject{
                {QStringLiteral("uuid"), QStringLiteral("o-%1").arg(i)},
                {QStringLiteral("point_uuid"), QStringLiteral("p-%1").arg(i)},
                {QStringLiteral("created_at"),
                 first.addSecs(60 * i).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))}});
    }
    return rows;
}

// Rows carry nothing but an id, counted from 1, so a list put together from pages can be compared
// with the source array as a whole: a lost, doubled or misplaced page would change the sequence.
QJsonArray numberedWarehouses(int count)
{
    QJsonArray rows;
    for (int i = 1; i <= count; ++i)
        rows.append(QJsonObject{{QStringLiteral("id"), i}});
    return rows;
}

} // namespace

// The class is declared in a source file, so its meta-object code comes in through the moc file
// included at the end. QtTest finds the tests through the private slots; a function moved out of
// that section would no longer be run.
class TestKPNolvaApi : public QObject
{
    Q_OBJECT

private slots:
    // QtTest treats these three by name: initTestCase() runs once before the tests, init() and
    // cleanup() run around each test function and around each data row of it. A slot ending in
    // _data supplies the rows for the slot of the same name without the suffix.
    void initTestCase();
    void init();
    void cleanup();

    void signInSendsCredentialsWithTokenHeaders();
    void dataRequestsCarryStandardHeaders();
    void domainIsOneLabel_data();
    void domainIsOneLabel();
    void nothingLeavesBeforeSignIn();
    void failedSignInKeepsPreviousSession();
    void signInOfAnotherAccountEndsItsSession();
    void signOutSendsPushToken_data();
    void signOutSendsPushToken();
    void tokenAnswerWithoutKeys();

    void expiryRuleAtTheSecond();
    void refusedRefreshSendsOneRefreshPerRequest();
    void requestsFindingTheTokenExpiredShareOneRefresh_data();
    void requestsFindingTheTokenExpiredShareOneRefresh();
    void refreshWithoutRefreshTokenEmptiesIt();
    void signedOutRequestReportsNoRefreshFailure();
    void pageLoopRefreshesWhenTokenExpiresBetweenPages();
    void freshAccessToken();

    void wholeListPaging_data();
    void wholeListPaging();
    void failureOnPageTwoEmptiesTheList();
    void orderRecordsReadAheadInPageOrder();
    void orderRecordsBadPageReadAheadFailsThem();
    void orderRecordsFailureOnALaterPageEmptiesThem_data();
    void orderRecordsFailureOnALaterPageEmptiesThem();
    void nonObjectItemsFailTheList();
    void bytesBudgetEndsAListOfFewRows();
    void heldPagesAheadLeaveThePoolFree();
    void failuresThatReachTheCaller_data();
    void failuresThatReachTheCaller();

    void queriesBySelection_data();
    void queriesBySelection();
    void directoryQueries_data();
    void directoryQueries();
    void outsideValuesArePercentEncoded();
    void previousPeriodBounds_data();
    void previousPeriodBounds();
    void periodsOverClockChanges_data();
    void periodsOverClockChanges();
    void ordersPageCarriesOrderCount();
    void http2ByRequest_data();
    void http2ByRequest();
    void pointsWithShiftsAndHalvesFailingApart();
    void configurationAnswers();
    void clientCardCarriesBonusProgramme();
    void severalRequestsOnTwoPoolThreads();

private:
    // The three helpers stay outside the slots section, as QtTest would otherwise run them as
    // tests of their own.
    void signIn();
    void selectPeriod();
    void selectShifts();

    // Shared by all tests, because the proxy port is set once. Whatever a test changes on it has
    // to be undone in init(), or it would leak into the tests that follow.
    FakeOwnerApi m_fake;
    // Created in init() and deleted in cleanup(). The client is built on this pointer and tests
    // write the selection through it, so it has to outlive the client.
    AppEnv* m_env = nullptr;
    Client* m_api = nullptr;
    // The request pool's thread limit as found at the start. The pool is shared by the process, so
    // a test that lowers the limit would slow or block the later ones if cleanup() did not put
    // this back.
    int m_defaultThreads = 0;
};

void TestKPNolvaApi::initTestCase()
{
    // The port is known only once the server listens, so this has to come before the proxy is set.
    // A failure here makes QtTest skip the tests, since none could reach the server.
    QVERIFY(m_fake.listen());
    TestEnvironment::useProxy(m_fake.port());
    m_defaultThreads = AsyncHttpReply::pool()->maxThreadCount();
}

void TestKPNolvaApi::init()
{
    // A new fault switch or setting on the fake needs a line in this block. Tests such as the
    // expiry ones leave expiresIn at 60 or -1 and rely on the next init() to return it to 3600.
    m_fake.setData(FakeOwnerData::small());
    m_fake.expiresIn = 3600;
    m_fake.refuseRefresh = false;
    m_fake.omitRefreshToken = false;
    m_fake.clearFaults();
    m_fake.clearPageFaults();
    m_env = new AppEnv;
    m_api = new Client(m_env);
    // Cleared last, so the record starts empty even for tests that do not sign in and go on to
    // check that nothing was sent.
    m_fake.clearRequests();
}

void TestKPNolvaApi::cleanup()
{
    // Tasks on the pool may still use the client and its environment, so the pool has to run dry
    // before they are deleted. When it does not, QVERIFY leaves the function here and the deletes
    // below are not reached, so nothing is freed under a running task.
    QVERIFY(TestEnvironment::waitForPoolIdle());
    // The client goes before the environment it was given.
    delete m_api;
    delete m_env;
    AsyncHttpReply::pool()->setMaxThreadCount(m_defaultThreads);
}

void TestKPNolvaApi::signIn()
{
    // The account the fake accepts for the tenant "cafe". Its token lasts for the fake's
    // expiresIn, so a test that needs another lifetime has to set it before calling this helper.
    APIFuture auth = m_api->requestAuth(QStringLiteral("cafe"), QStringLiteral("owner@cafe.test"),
                                        QStringLiteral("secret"));
    // A failed QVERIFY returns from this helper, not from the test that called it. The test is
    // marked as failed but its own lines still run, so later messages may just be the result of a
    // failed sign-in.
    QVERIFY(finishes(auth));
    QVERIFY(!auth.result().value(QLatin1String("access_token")).toString().isEmpty());
    // Drops the token request from the record. Tests count and index what comes after the sign-in,
    // so a request for a list is found at index 0 rather than 1.
    m_fake.clearRequests();
}

void TestKPNolvaApi::selectPeriod()
{
    // With this flag on, the period decides the query and the selected shift is left aside: the
    // expected sales query for a period has the two bounds and no shift_uuids.
    m_env->isUsePeriodFilter = true;
    m_env->periodStart = QDateTime(QDate(2024, 5, 1), QTime(0, 0));
    // The bound ends in 999 milliseconds, while queries are written in whole seconds, so it is
    // sent as 23:59:59.
    m_env->periodEnd = QDateTime(QDate(2024, 5, 1), QTime(23, 59, 59, 999));
    m_env->selectedShiftUuids = {QStringLiteral("s-1")};
}

void TestKPNolvaApi::selectShifts()
{
    // Called first for its bounds, which stay set although the filter is turned off on the next
    // line. They are what the orders query falls back on when the selected shifts are not in the
    // shift list.
    selectPeriod();
    m_env->isUsePeriodFilter = false;
    m_env->selectedShiftUuids = {QStringLiteral("s-1"), QStringLiteral("s-2")};
}

void TestKPNolvaApi::signInSendsCredentialsWithTokenHeaders()
{
    // The domain is given with blanks around it and a capital letter; the host and getDomain()
    // checked below show that it is trimmed and lowered to "cafe" before use.
    APIFuture auth = m_api->requestAuth(
            QStringLiteral("  Cafe "), QStringLiteral("owner@cafe.test"), QStringLiteral("secret"));
    QVERIFY(finishes(auth));
    QCOMPARE(failureOf(auth), QString());
    const RecordedRequest request = m_fake.requestsTo(kToken).value(0);
    QCOMPARE(request.method, QByteArray("POST"));
    // Comparing the full URL covers the host as well as the path, which a look at the path alone
    // would miss.
    QCOMPARE(request.url.toString(),
             QStringLiteral("http://cafe.pos.example.net/nolva/v1/oauth/token"));
    // The push fields are sent as empty strings, not left out: comparing whole objects would fail
    // on a missing key as well as on an extra one.
    QCOMPARE(bodyOf(request), (QJsonObject{{"grant_type", "password"},
                                           {"email", "owner@cafe.test"},
                                           {"password", "secret"},
                                           {"push_token", ""},
                                           {"os", ""},
                                           {"push_type", ""}}));
    QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
    // A sign-in has no token yet, so the header has to be absent; the recorder gives an empty
    // value for it.
    QCOMPARE(request.header("Authorization"), QByteArray());
    QCOMPARE(request.header("X-Version-Name"), QByteArray("0.0.1"));
    QCOMPARE(request.header("X-Version-Code"), QByteArray("1"));
    QCOMPARE(request.header("X-App"), QByteArray("nolva"));
    // The device headers go with the token request. dataRequestsCarryStandardHeaders() checks the
    // opposite for ordinary requests, where the system and model headers are empty.
    QCOMPARE(request.header("X-Os"), QSysInfo::kernelVersion().toLocal8Bit());
    QCOMPARE(request.header("X-Model"), QSysInfo::productType().toLocal8Bit());
    QCOMPARE(request.header("X-Architecture"), QSysInfo::currentCpuArchitecture().toLocal8Bit());
    QCOMPARE(m_api->getDomain(), QStringLiteral("cafe"));
    QCOMPARE(m_api->tenantHost(), QStringLiteral("cafe.pos.example.net"));
}

void TestKPNolvaApi::dataRequestsCarryStandardHeaders()
{
    signIn();
    // Read before the request, so the header is compared with the token held when the request was
    // asked for. With 3600 seconds of life it is not renewed on the way.
    const QString token = m_api->accessToken();
    QVERIFY(finishes(m_api->requestDomenConfig()));
    const RecordedRequest request = m_fake.requests().value(0);
    QCOMPARE(request.path(), QStringLiteral("/nolva/v1/domain-config"));
    QCOMPARE(request.header("Authorization"), QByteArray("Bearer ") + token.toLatin1());
    QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
    QCOMPARE(request.header("X-Version-Name"), QByteArray("0.0.1"));
    QCOMPARE(request.header("X-Version-Code"), QByteArray("1"));
    QCOMPARE(request.header("X-App"), QByteArray("nolva"));
    QCOMPARE(request.header("X-Os"), QByteArray());
    QCOMPARE(request.header("X-Model"), QByteArray());
}

void TestKPNolvaApi::domainIsOneLabel_data()
{
    QTest::addColumn<QString>("domain");
    QTest::newRow("empty") << QString();
    QTest::newRow("blank") << QStringLiteral("   ");
    QTest::newRow("dotted") << QStringLiteral("cafe.evil");
    QTest::newRow("path") << QStringLiteral("evil.com/x");
    QTest::newRow("user info") << QStringLiteral("owner@evil.com");
    QTest::newRow("port") << QStringLiteral("cafe:8080");
    QTest::newRow("inner blank") << QStringLiteral("ca fe");
    QTest::newRow("leading hyphen") << QStringLiteral("-cafe");
    QTest::newRow("cyrillic") << QStringLiteral("кафе");
    // A DNS label holds at most 63 characters, so 64 is the shortest length over the limit.
    QTest::newRow("too long") << QString(64, QLatin1Char('a'));
}

void TestKPNolvaApi::domainIsOneLabel()
{
    QFETCH(QString, domain);
    APIFuture auth =
            m_api->requestAuth(domain, QStringLiteral("owner@cafe.test"), QStringLiteral("secret"));
    QVERIFY(finishes(auth));
    QCOMPARE(failureOf(auth), AccountDomainException().message());
    // Both ends are checked: the fake received nothing, and the client's own list of sent requests
    // is empty too, so the domain was refused before a request was made rather than lost on the
    // way.
    QVERIFY(m_fake.requests().isEmpty());
    QVERIFY(m_api->sent().isEmpty());
    // A refused domain is not stored either, so a later request cannot pick it up.
    QCOMPARE(m_api->getDomain(), QString());
}

void TestKPNolvaApi::nothingLeavesBeforeSignIn()
{
    // No domain yet: the refresh and the request both stay home instead of going to
    // ".pos.example.net" with an empty bearer token.
    APIFuture warehouses = m_api->requestWarehouses();
    QVERIFY(finishes(warehouses));
    QCOMPARE(
            warehouses.result(),
            (QJsonObject{{"warehouses", QJsonArray()},
                         {"error", NetworkException(QNetworkReply::HostNotFoundError).message()}}));
    APIFuture page = m_api->requestClientByPage(1);
    QVERIFY(finishes(page));
    QCOMPARE(failureOf(page), NetworkException(QNetworkReply::HostNotFoundError).message());
    QVERIFY(m_fake.requests().isEmpty());
}

void TestKPNolvaApi::failedSignInKeepsPreviousSession()
{
    signIn();
    // Kept to compare with the token held after the failed attempt: the attempt must leave both
    // halves of the session, domain and token, as they were.
    const QString token = m_api->accessToken();
    // Made after the first sign-in, so it counts just what the refused attempt emits.
    QSignalSpy errors(m_api, &KPNolvaApi::errorRequest);
    APIFuture auth = m_api->requestAuth(
            QStringLiteral("bistro"), QStringLiteral("chef@bistro.test"), QStringLiteral("wrong"));
    QVERIFY(finishes(auth));
    QCOMPARE(failureOf(auth),
             NetworkException(QNetworkReply::AuthenticationRequiredError).message());
    // The refusal goes to the sign-in that tells it, not to the client's signal as well.
    QCOMPARE(errors.size(), 0);
    // The earlier account goes on whole: its domain with its token, never the token elsewhere.
    QCOMPARE(m_api->getDomain(), QStringLiteral("cafe"));
    QCOMPARE(m_api->accessToken(), token);
    m_fake.clearRequests();
    // Reading the stored fields is not enough here, so a request is sent to see which host and
    // which token are really used together.
    QVERIFY(finishes(m_api->requestOrderStatuses()));
    const RecordedRequest request = m_fake.requests().value(0);
    QCOMPARE(request.host(), QStringLiteral("cafe.pos.example.net"));
    QCOMPARE(request.header("Authorization"), QByteArray("Bearer ") + token.toLatin1());
}

// Every new session ends what was kept for the one before, the same account's included.
void TestKPNolvaApi::signInOfAnotherAccountEndsItsSession()
{
    // Connected before the first sign-in, because that one emits the signal too: the count is 1
    // although no session came before it.
    QSignalSpy ended(m_api, &KPNolvaApi::accountSessionEnded);
    signIn();
    QCOMPARE(ended.size(), 1);
    signIn();
    QCOMPARE(ended.size(), 2);
    APIFuture other =
            m_api->requestAuth(QStringLiteral("bistro"), QStringLiteral("chef@bistro.test"),
                               QStringLiteral("other-secret"));
    QVERIFY(finishes(other));
    QCOMPARE(ended.size(), 3);
    QCOMPARE(m_api->tenantHost(), QStringLiteral("bistro.pos.example.net"));
}

void TestKPNolvaApi::signOutSendsPushToken_data()
{
    QTest::addColumn<bool>("expired");
    // The row's flag also states the expected outcome: the token has changed after the sign-out
    // exactly when it had expired before it.
    QTest::newRow("token valid") << false;
    QTest::newRow("token expired") << true;
}

// The sign-out follows the expiry rule as every request does: with its token expired, it is
// renewed first and the sign-out goes out with the renewed one, which the server takes.
void TestKPNolvaApi::signOutSendsPushToken()
{
    QFETCH(bool, expired);
    signIn();
    const QString signedInToken = m_api->accessToken();
    // The sign-in emits this signal as well, so the spy is made after it; the single emission
    // expected below belongs to the sign-out.
    QSignalSpy ended(m_api, &KPNolvaApi::accountSessionEnded);
    if (expired) {
        // The token lives 3600 seconds, so 100000 ahead is well past its expiry. Revoking the
        // tokens on the server as well means the old one would be refused if the sign-out went out
        // without a renewal.
        m_api->now = QDateTime::currentSecsSinceEpoch() + 100000;
        m_fake.revokeAccessTokens();
    }
    APIFuture logout = m_api->requestLogout();
    QVERIFY(finishes(logout));
    QCOMPARE(failureOf(logout), QString());
    QStringList paths{QStringLiteral("/nolva/v1/oauth/logout")};
    // The renewal has to come before the sign-out, hence the front of the list: token, then
    // logout. The comparison is of exact sequences, so a second renewal would fail it.
    if (expired)
        paths.prepend(QStringLiteral("/nolva/v1/oauth/token"));
    QCOMPARE(pathsSeen(m_fake), paths);
    // The sign-out is the last request in both rows, at index 0 or 1, so it is taken from the end.
    const RecordedRequest request = m_fake.requests().constLast();
    QCOMPARE(request.body, QByteArray(R"({"push_token":""})"));
    QCOMPARE(request.header("Authorization"),
             QByteArray("Bearer ") + m_api->accessToken().toLatin1());
    // The token can still be read after the sign-out, which is what lets the header above be
    // compared with it.
    QCOMPARE(m_api->accessToken() != signedInToken, expired);
    QCOMPARE(ended.size(), 1);
    QCOMPARE(m_api->sent().constLast().http2Allowed, QVariant(false));
}

void TestKPNolvaApi::tokenAnswerWithoutKeys()
{
    // Makes the fake leave "expires_in" out of its answer. It has to be set before the sign-in,
    // whose answer it shapes.
    m_fake.expiresIn = -1;
    m_api->now = kNow;
    signIn();
    // Without "expires_in" the token counts as expired at once.
    QCOMPARE(m_api->tokenExpiry(), kNow - 60);
}

void TestKPNolvaApi::expiryRuleAtTheSecond()
{
    // A lifetime equal to the margin puts the stored expiry exactly on the clock: kNow + 60 - 60 =
    // kNow. Several tests use this to expire a token by moving the clock one second.
    m_fake.expiresIn = 60;
    m_api->now = kNow;
    signIn();
    QCOMPARE(m_api->tokenExpiry(), kNow);
    // At the expiry second itself the token still counts as valid, so the request goes out alone.
    // One second later, below, the same request is preceded by a renewal.
    QVERIFY(finishes(m_api->requestOrderStatuses()));
    QCOMPARE(pathsSeen(m_fake), QStringList{QStringLiteral("/nolva/v1/order-statuses")});

    m_fake.clearRequests();
    // The renewal replaces the held refresh token, so the one that is expected in its body has to
    // be read before it happens.
    const QString heldRefresh = m_api->refreshToken();
    m_api->now = kNow + 1;
    QVERIFY(finishes(m_api->requestOrderStatuses()));
    QCOMPARE(pathsSeen(m_fake), (QStringList{kToken, QStringLiteral("/nolva/v1/order-statuses")}));
    QCOMPARE(bodyOf(m_fake.requests().value(0)), (QJsonObject{{"grant_type", "refresh_token"},
                                                              {"refresh_token", heldRefresh},
                                                              {"push_token", ""},
                                                              {"os", ""},
                                                              {"push_type", ""}}));
    // The renewal is proved by the refresh token in the body; the expired access token is not sent
    // along.
    QCOMPARE(m_fake.requests().value(0).header("Authorization"), QByteArray());
    // Counted from the new clock: kNow + 1 + 60 - 60.
    QCOMPARE(m_api->tokenExpiry(), kNow + 1);
}

void TestKPNolvaApi::refusedRefreshSendsOneRefreshPerRequest()
{
    signIn();
    const QString token = m_api->accessToken();
    m_fake.refuseRefresh = true;
    // Two hours ahead passes the one-hour lifetime. Since the renewal is refused, the expiry does
    // not move and later requests find the token expired again.
    m_api->now = QDateTime::currentSecsSinceEpoch() + 7200;
    QSignalSpy errors(m_api, &KPNolvaApi::errorRequest);
    QSignalSpy refusals(m_api, &IKPApi::sessionRefused);
    // The second round shows that a refusal is not remembered as an end to trying: the next
    // request asks for a renewal once more, and once only.
    for (int round = 0; round < 2; ++round) {
        m_fake.clearRequests();
        APIFuture statuses = m_api->requestOrderStatuses();
        QVERIFY(finishes(statuses));
        QCOMPARE(failureOf(statuses), QString());
        QCOMPARE(pathsSeen(m_fake),
                 (QStringList{kToken, QStringLiteral("/nolva/v1/order-statuses")}));
        // The refusal does not stop the request. It goes out with the token still held, and the
        // fake, which did not revoke it, answers.
        QCOMPARE(m_fake.requests().value(1).header("Authorization"),
                 QByteArray("Bearer ") + token.toLatin1());
    }
    // A list refreshes once for the whole request, not again before its pages.
    m_fake.clearRequests();
    APIFuture warehouses = m_api->requestWarehouses();
    QVERIFY(finishes(warehouses));
    // The renewal, the count request and the one page. A second token request before the page
    // would show up here as an extra entry.
    QCOMPARE(pathsSeen(m_fake), (QStringList{kToken, kWarehouses, kWarehouses}));
    QCOMPARE(warehouses.result().value("warehouses").toArray().size(),
             m_fake.data().warehouses.size());
    // The session is refused once, however many renewals the service turned down; a refusal
    // is no failure to report besides.
    QCOMPARE(refusals.size(), 1);
    QCOMPARE(errors.size(), 0);
}

void TestKPNolvaApi::requestsFindingTheTokenExpiredShareOneRefresh_data()
{
    QTest::addColumn<bool>("refused");
    QTest::newRow("renewed") << false;
    QTest::newRow("refused") << true;
}

// Requests asked together while the token is expiring, on the GUI thread and in a list task on
// the pool, wait for one refresh. The fake renews a refresh token once only, so a second grant
// with it would be refused; a refused one refuses the session, once.
void TestKPNolvaApi::requestsFindingTheTokenExpiredShareOneRefresh()
{
    QFETCH(bool, refused);
    // Keeps the arithmetic simple: the token expires at kNow, and one renewed at kNow + 1 is valid
    // until kNow + 1, so requests that wake after the renewal find it valid and do not ask for
    // another.
    m_fake.expiresIn = 60;
    m_api->now = kNow;
    signIn();
    const QString before = m_api->accessToken();
    m_fake.refuseRefresh = refused;
    m_api->now = kNow + 1;
    m_fake.clearRequests();
    QSignalSpy errors(m_api, &KPNolvaApi::errorRequest);
    QSignalSpy refusals(m_api, &IKPApi::sessionRefused);
    // All requests are started before any is waited for. Waiting in between would let the first
    // finish its renewal, and the others would find a valid token without having shared anything.
    QFuture<std::shared_ptr<OrdersRead>> records = m_api->requestOrderRecords();
    const QList<APIFuture> answers{m_api->requestOrderStatuses(), m_api->requestWarehouses(),
                                   m_api->requestPoints(), m_api->requestUsersByPage(1)};
    // Asking for the bare token joins the same wait; its result is compared with the token held at
    // the end.
    QFuture<QString> token = m_api->freshAccessToken();
    for (const APIFuture& answer : answers) {
        QVERIFY(finishes(answer));
        QCOMPARE(failureOf(answer), QString());
    }
    QVERIFY(finishes(records));
    QCOMPARE(records.result()->error, QString());
    QVERIFY(finishes(token));
    // The core of the test. Two requests renewing on their own would give 2 here, and in the
    // refused row as well if a waiting request tried again after the refusal.
    QCOMPARE(m_fake.requestsTo(kToken).size(), 1);
    QCOMPARE(errors.size(), 0);
    QCOMPARE(refusals.size(), refused ? 1 : 0);
    // Every request went out with the tokens the refresh left: renewed, or the ones held.
    const QString after = m_api->accessToken();
    // In the refused row the old token has to be still in place, in the renewed row it has to be
    // gone.
    QCOMPARE(after == before, refused);
    QCOMPARE(token.result(), after);
    for (const RecordedRequest& request : m_fake.requests()) {
        // The renewal itself carries no bearer token, so it is left out of the check.
        if (request.path() != kToken)
            QCOMPARE(request.header("Authorization"), QByteArray("Bearer ") + after.toLatin1());
    }
}

void TestKPNolvaApi::refreshWithoutRefreshTokenEmptiesIt()
{
    signIn();
    m_fake.omitRefreshToken = true;
    m_api->now = QDateTime::currentSecsSinceEpoch() + 7200;
    // Asked for directly, the renewal does not look at the expiry: the second call below is sent
    // too, although the first has just brought a valid access token.
    QVERIFY(finishes(m_api->requestRefreshToken()));
    QCOMPARE(m_api->refreshToken(), QString());
    m_fake.clearRequests();
    QVERIFY(finishes(m_api->requestRefreshToken()));
    // The key is still there with an empty string. A missing key would read as an undefined value,
    // which is not equal to an empty string value, so the comparison tells the two apart.
    QCOMPARE(bodyOf(m_fake.requests().value(0)).value("refresh_token"), QJsonValue(QString()));
}

// Nothing to renew without a session: a request asked for while signed out fails to its caller,
// and no failed refresh is reported for the owner (the window would show it).
void TestKPNolvaApi::signedOutRequestReportsNoRefreshFailure()
{
    // Only the errorRequest signal has to stay silent; the failure itself must be found on the
    // future, as the check before the last one shows.
    QSignalSpy errors(m_api, &KPNolvaApi::errorRequest);
    APIFuture config = m_api->requestNolvaConfig();
    QVERIFY(finishes(config));
    QVERIFY(!failureOf(config).isEmpty());
    QCOMPARE(errors.size(), 0);
}

void TestKPNolvaApi::pageLoopRefreshesWhenTokenExpiresBetweenPages()
{
    FakeOwnerData data = FakeOwnerData::small();
    // At 100 rows to a page, 250 rows make three pages, so there is one page left to ask for after
    // the clock has moved.
    data.warehouses = numberedWarehouses(250);
    m_fake.setData(data);
    m_fake.expiresIn = 60;
    m_api->now = kNow;
    signIn();
    // The clock passes the expiry while the second page is on its way.
    const auto connection =
            connect(&m_fake, &FakeHttpServer::requestReceived, this,
                    [this](const RecordedRequest& request) {
                        if (FakeOwnerApi::queryOf(request).queryItemValue("page") == "2")
                            m_api->now = kNow + 5;
                    });
    APIFuture warehouses = m_api->requestWarehouses();
    QVERIFY(finishes(warehouses));
    // The fake outlives this test, so the connection would too, and page 2 of a later test's list
    // would move that test's clock.
    disconnect(connection);
    QStringList pages;
    for (const RecordedRequest& request : m_fake.requests())
        pages.append(request.path() == kToken
                             ? QStringLiteral("refresh")
                             : FakeOwnerApi::queryOf(request).queryItemValue("page"));
    // The first entry is the count request, which has no page number. The renewal stands between
    // pages 2 and 3, and the loop goes on from page 3 without starting again.
    QCOMPARE(pages, (QStringList{QString(), "1", "2", "refresh", "3"}));
    QCOMPARE(warehouses.result().value("warehouses").toArray().size(), 250);
}

void TestKPNolvaApi::freshAccessToken()
{
    m_fake.expiresIn = 60;
    m_api->now = kNow;
    signIn();
    const QString first = m_api->accessToken();
    QFuture<QString> same = m_api->freshAccessToken();
    // With a valid token the future is finished as it is returned, without a turn of the event
    // loop, so a caller can use the result at once.
    QVERIFY(same.isFinished());
    QCOMPARE(same.result(), first);
    QVERIFY(m_fake.requests().isEmpty());

    m_api->now = kNow + 1;
    QFuture<QString> renewed = m_api->freshAccessToken();
    QVERIFY(finishes(renewed));
    QVERIFY(renewed.result() != first);
    QCOMPARE(renewed.result(), m_api->accessToken());

    m_fake.refuseRefresh = true;
    // The renewal at kNow + 1 set the expiry to kNow + 1, so this reading is past it and a new
    // renewal is tried and refused.
    m_api->now = kNow + 100;
    QFuture<QString> kept = m_api->freshAccessToken();
    QVERIFY(finishes(kept));
    // A refused renewal does not fail the future or empty the result: the caller gets the token
    // held before, the renewed one from the step above.
    QCOMPARE(kept.result(), renewed.result());
}

void TestKPNolvaApi::wholeListPaging_data()
{
    QTest::addColumn<int>("rows");
    // The page numbers expected in order, an empty entry standing for a request without one. The
    // first is the count request; when it announces no rows, nothing follows.
    QTest::addColumn<QStringList>("pages");
    QTest::newRow("empty") << 0 << QStringList{QString()};
    // A list that fits one page is asked for without a page number, so both entries are empty.
    QTest::newRow("one page") << 1 << QStringList{QString(), QString()};
    // The smallest row count that needs a third page: 100, 100 and 1.
    QTest::newRow("three pages") << 201 << QStringList{QString(), "1", "2", "3"};
}

void TestKPNolvaApi::wholeListPaging()
{
    QFETCH(int, rows);
    QFETCH(QStringList, pages);
    FakeOwnerData data = FakeOwnerData::small();
    data.warehouses = numberedWarehouses(rows);
    m_fake.setData(data);
    signIn();
    APIFuture warehouses = m_api->requestWarehouses();
    QVERIFY(finishes(warehouses));
    QStringList seenPages;
    for (const RecordedRequest& request : m_fake.requestsTo(kWarehouses)) {
        seenPages.append(FakeOwnerApi::queryOf(request).queryItemValue("page"));
        // Only the start is compared, since the page number follows the page size and differs from
        // request to request.
        QVERIFY(request.url.toString().startsWith(
                "http://cafe.pos.example.net/nolva/v1/warehouses?expand=point&per-page=100"));
    }
    QCOMPARE(seenPages, pages);
    // The whole arrays are compared, so rows have to come back complete and in the order the
    // server holds them.
    QCOMPARE(warehouses.result().value("warehouses").toArray(), data.warehouses);
}

void TestKPNolvaApi::failureOnPageTwoEmptiesTheList()
{
    FakeOwnerData data = FakeOwnerData::small();
    // Three pages, so the failing one has both a good page before it and one after it that must
    // not be asked for.
    data.warehouses = numberedWarehouses(250);
    m_fake.setData(data);
    m_fake.failPage(kWarehouses, 2);
    signIn();
    QSignalSpy errors(m_api, &KPNolvaApi::errorRequest);
    APIFuture warehouses = m_api->requestWarehouses();
    QVERIFY(finishes(warehouses));
    // Pages read before the failure are not handed on as if they were the whole list.
    QCOMPARE(warehouses.result(),
             (QJsonObject{
                     {"warehouses", QJsonArray()},
                     {"error", NetworkException(QNetworkReply::InternalServerError).message()}}));
    QCOMPARE(m_fake.requestsTo(kWarehouses).size(), 3); // count, page 1, the failing page 2
    // The answer carries the failure to the screen that tells it; the client's signal is quiet.
    QCOMPARE(errors.size(), 0);
}

void TestKPNolvaApi::orderRecordsReadAheadInPageOrder()
{
    FakeOwnerData data = FakeOwnerData::small();
    // Five pages: four of 100 orders and one of 50.
    data.orders = numberedOrders(450);
    m_fake.setData(data);
    signIn();
    // With the period filter off and no shifts chosen, the query has no time bounds and all the
    // orders are listed.
    m_env->isUsePeriodFilter = false;
    QFuture<std::shared_ptr<OrdersRead>> read = m_api->requestOrderRecords();
    QVERIFY(finishes(read));
    const std::shared_ptr<OrdersRead> orders = read.result();
    QCOMPARE(orders->error, QString());
    // Pages fetched ahead are still taken in page by page: newest first, as the server sorts.
    QCOMPARE(orders->records.orders().size(), size_t(450));
    for (size_t i = 0; i < orders->records.orders().size(); ++i) {
        const OrderRecords::Order& order = orders->records.orders()[i];
        // Records keep a text's position rather than the text, so the point is looked up in the
        // shared texts. Position 0 has to be p-449, the newest order, and position 449 has to be
        // p-0.
        QCOMPARE(orders->records.texts().at(order.point), QStringLiteral("p-%1").arg(449 - i));
    }
    QStringList pages;
    for (const RecordedRequest& request : m_fake.requestsTo(kOrders))
        pages.append(FakeOwnerApi::queryOf(request).queryItemValue("page"));
    // Pages fetched side by side may reach the server in any order, so the numbers are sorted
    // before comparing. The check is that the count and the five pages were each asked for once,
    // not when.
    pages.sort();
    QCOMPARE(pages, (QStringList{"", "1", "2", "3", "4", "5"}));
}

// A page read ahead, on the thread that fetched it, fails the list when its turn comes.
void TestKPNolvaApi::orderRecordsBadPageReadAheadFailsThem()
{
    FakeOwnerData data = FakeOwnerData::small();
    data.orders = numberedOrders(450);
    m_fake.setData(data);
    // A success status with JSON cut off in the middle: the transport sees nothing wrong, so the
    // failure has to come from parsing. The fault is limited to page 3, so the count and the other
    // pages are answered as usual.
    m_fake.setFault("GET", kOrders,
                    FakeFault::whereQueryHas(FakeFault::answer(200, "{\"items\": [{"), "&page=3"));
    signIn();
    m_env->isUsePeriodFilter = false;
    QFuture<std::shared_ptr<OrdersRead>> read = m_api->requestOrderRecords();
    QVERIFY(finishes(read));
    const std::shared_ptr<OrdersRead> orders = read.result();
    QCOMPARE(orders->error, BadAnswerException(BadAnswerException::Kind::NotJson).message());
    // Orders and rows are both checked, because pages 1 and 2 were good and could have left
    // something behind in either.
    QCOMPARE(orders->records.orders().size(), size_t(0));
    QCOMPARE(orders->records.rowCount(), qsizetype(0));
}

void TestKPNolvaApi::orderRecordsFailureOnALaterPageEmptiesThem_data()
{
    // Page 3 fails in both rows, so pages 1 and 2 have been read by then, while pages 4 and 5 may
    // already be on their way.
    QTest::addColumn<QList<int>>("failingPages");
    QTest::newRow("one page") << QList<int>{3};
    // Pages fetched ahead of a failed one are waited for as the list ends; when they failed as
    // well (a server timing out on every page) the list still just fails.
    QTest::newRow("the pages fetched ahead too") << QList<int>{3, 4, 5};
}

void TestKPNolvaApi::orderRecordsFailureOnALaterPageEmptiesThem()
{
    QFETCH(QList<int>, failingPages);
    FakeOwnerData data = FakeOwnerData::small();
    data.orders = numberedOrders(450);
    m_fake.setData(data);
    for (int page : failingPages)
        m_fake.failPage(kOrders, page);
    signIn();
    m_env->isUsePeriodFilter = false;
    QFuture<std::shared_ptr<OrdersRead>> read = m_api->requestOrderRecords();
    QVERIFY(finishes(read));
    const std::shared_ptr<OrdersRead> orders = read.result();
    // The pages read before the failure, and those fetched after it, are not handed on.
    QCOMPARE(orders->error, NetworkException(QNetworkReply::InternalServerError).message());
    QCOMPARE(orders->records.orders().size(), size_t(0));
    QCOMPARE(orders->records.rowCount(), qsizetype(0));
}

// A row that is not an object is a bad answer, as any other shape a list cannot have.
void TestKPNolvaApi::nonObjectItemsFailTheList()
{
    FakeOwnerData data = FakeOwnerData::small();
    // The first row is a proper object, so an empty result shows that one bad row fails the whole
    // list, rather than the bad ones being dropped and the good one kept.
    data.warehouses = {QJsonObject{{"id", 1}}, 7, QStringLiteral("text"), QJsonValue::Null};
    m_fake.setData(data);
    signIn();
    APIFuture warehouses = m_api->requestWarehouses();
    QVERIFY(finishes(warehouses));
    QCOMPARE(warehouses.result(),
             (QJsonObject{{"warehouses", QJsonArray()},
                          {"error",
                           BadAnswerException(BadAnswerException::Kind::WrongShape).message()}}));
}

// Pages of few rows and many bytes pass a list's bytes budget long before its rows or pages
// would (JSON's own white space: what the list holds of them stays small). The list fails
// there as too large, hands on no part of itself and asks for no page past the one that
// passed the budget, however many more the server announces.
void TestKPNolvaApi::bytesBudgetEndsAListOfFewRows()
{
    constexpr int kAnnounced = 40;
    const QByteArray head = R"({"_meta":{"pageCount":)" + QByteArray::number(kAnnounced)
                            + R"(},"items":[{"id":1},{"id":2}])";
    // Each page just under the largest answer read, so every one is read whole.
    const QByteArray body =
            head + QByteArray(AsyncHttpReply::maxAnswerBytes - head.size() - 1024, ' ') + '}';
    // Whole pages that fit the budget, rounded down. The next page is the one to pass it.
    const int pagesWithin = int(IKPApi::maxListBytes / body.size());
    // These three checks guard the set-up, not the client. The budget must not be an exact number
    // of pages, the server must announce more pages than the budget allows, and the two rows to a
    // page must stay under the row limit, or the list would end for another reason than its bytes.
    QVERIFY(pagesWithin * body.size() < IKPApi::maxListBytes);
    QVERIFY(pagesWithin + 1 < kAnnounced);
    QVERIFY(2 * (pagesWithin + 1) < IKPApi::maxListItems);
    // One body answers the count request and each page alike, since the fault does not look at the
    // page number.
    m_fake.setFault("GET", kWarehouses, FakeFault::answer(200, body));
    signIn();
    QSignalSpy errors(m_api, &KPNolvaApi::errorRequest);
    APIFuture warehouses = m_api->requestWarehouses();
    // A longer wait than usual, because the pages are close to the largest size and are
    // transferred and parsed whole.
    QVERIFY(finishes(warehouses, 120000));
    const QString tooLarge = BadAnswerException(BadAnswerException::Kind::TooLarge).message();
    QCOMPARE(warehouses.result(), (QJsonObject{{"warehouses", QJsonArray()}, {"error", tooLarge}}));
    QCOMPARE(errors.size(), 0);
    // The count, the pages within the budget and the one that passed it.
    QCOMPARE(m_fake.requestsTo(kWarehouses).size(), 1 + pagesWithin + 1);
}

// Pages fetched ahead that a server holds leave the request pool to everything else: on the
// pool of a two-core machine, another account's sign-in and a screen's list are answered while
// they wait, and the list still reads every page once they come.
void TestKPNolvaApi::heldPagesAheadLeaveThePoolFree()
{
    FakeOwnerData data = FakeOwnerData::small();
    data.orders = numberedOrders(450);
    m_fake.setData(data);
    signIn();
    // Lowered after the sign-in and before the list starts. cleanup() puts the old limit back.
    AsyncHttpReply::pool()->setMaxThreadCount(2);
    m_env->isUsePeriodFilter = false;
    // The ampersand matters: "per-page=" stands in the count request too, and matching on "page="
    // would hold that one, so the list would not get as far as its pages.
    m_fake.setFault("GET", kOrders, FakeFault::whereQueryHas(FakeFault::held(1), "&page="));
    QFuture<std::shared_ptr<OrdersRead>> read = m_api->requestOrderRecords();
    // Four pages held with two pool threads shows that a waiting page does not occupy a thread. It
    // also makes sure that they are all out before the other requests are tried.
    QTRY_COMPARE_WITH_TIMEOUT(m_fake.heldCount(), 4, kHangMs);

    APIFuture points = m_api->requestPoints();
    QVERIFY(finishes(points));
    QCOMPARE(points.result().value("points").toArray().size(), m_fake.data().points.size());
    // A second client on the same environment and the same request pool, with a session of its
    // own. It is destroyed at the end of the test, before cleanup() deletes the environment.
    Client other(m_env);
    APIFuture auth = other.requestAuth(QStringLiteral("cafe"), QStringLiteral("owner@cafe.test"),
                                       QStringLiteral("secret"));
    QVERIFY(finishes(auth));
    QVERIFY(!auth.result().value(QLatin1String("access_token")).toString().isEmpty());
    // Shows that the answers above really came while the list was waiting, and not after it had
    // ended.
    QVERIFY(!read.isFinished());

    // From here the held pages are answered, and the list must come out complete, as if there had
    // been no delay.
    m_fake.releaseHeld();
    QVERIFY(finishes(read));
    QCOMPARE(read.result()->error, QString());
    QCOMPARE(read.result()->records.orders().size(), size_t(450));
}

namespace {

// One request of the client and the way it tells a server failure. The table keeps the two ways
// side by side: a failed future, or a normal answer that carries the error text.
struct FailureCase
{
    const char* name;
    // Together with the path, tells the fake which request to fail. The notification settings are
    // read and changed on one path, so the method is what separates those two cases.
    QByteArray method;
    QString path;
    // Takes the client as an argument, because the table is built before the test has signed in,
    // and once more while rows are being listed.
    std::function<APIFuture(KPNolvaApi&)> call;
    // True when the future itself fails. False when it finishes normally and the failure has to be
    // looked for in the answer.
    bool reachesCaller;
    // The answer expected when the failure stays inside it. It is not looked at for cases whose
    // future fails, which leave it empty.
    QJsonObject empty;
};

QList<FailureCase> failureCases()
{
    // A client taken from the test data, so the request names one that the fake knows and nothing
    // but the fault can make it fail.
    const QString clientUuid =
            FakeOwnerData::small().clients.at(0).toObject().value("uuid").toString();
    // A whole list that could not be read comes empty, with the failure's text beside it.
    const QString serverError = NetworkException(QNetworkReply::InternalServerError).message();
    // Answers of single objects hold just the error. Whole lists also keep their own key with an
    // empty array, so a reader of the list finds an array in either case.
    return {
            {"orders page",
             "GET",
             kOrders,
             [](KPNolvaApi& a) { return a.requestOrdersByPage(1); },
             true,
             {}},
            {"client orders",
             "GET",
             kOrders,
             [clientUuid](KPNolvaApi& a) { return a.requestClientOrders(1, clientUuid); },
             true,
             {}},
            {"clients page",
             "GET",
             "/nolva/v1/marketing/clients",
             [](KPNolvaApi& a) { return a.requestClientByPage(1); },
             true,
             {}},
            {"staff page",
             "GET",
             "/nolva/v1/users",
             [](KPNolvaApi& a) { return a.requestUsersByPage(1); },
             true,
             {}},
            {"remains page",
             "GET",
             "/nolva/v1/warehouse/remainings",
             [](KPNolvaApi& a) { return a.requestRemainingsByPage(1); },
             true,
             {}},
            {"notification settings",
             "GET",
             "/nolva/v1/system/user/nolva-config",
             [](KPNolvaApi& a) { return a.requestNolvaConfig(); },
             true,
             {}},
            {"notification change",
             "PUT",
             "/nolva/v1/system/user/nolva-config",
             [](KPNolvaApi& a) { return a.updateNolvaConfig({}); },
             true,
             {}},
            {"sign-out",
             "POST",
             "/nolva/v1/oauth/logout",
             [](KPNolvaApi& a) { return a.requestLogout(); },
             true,
             {}},
            {"domain configuration",
             "GET",
             "/nolva/v1/domain-config",
             [](KPNolvaApi& a) { return a.requestDomenConfig(); },
             true,
             {}},
            {"order statuses",
             "GET",
             "/nolva/v1/order-statuses",
             [](KPNolvaApi& a) { return a.requestOrderStatuses(); },
             false,
             {{"error", serverError}}},
            {"client card",
             "GET",
             "/nolva/v1/marketing/clients/1",
             [](KPNolvaApi& a) { return a.requestClientInfo(1); },
             false,
             {{"error", serverError}}},
            {"sales",
             "GET",
             "/nolva/v1/analytics/sells",
             [](KPNolvaApi& a) { return a.requestShiftSells({}); },
             false,
             {{"error", serverError}}},
            {"whole orders",
             "GET",
             kOrders,
             [](KPNolvaApi& a) { return a.requestOrders(); },
             false,
             {{"orders", QJsonArray()}, {"error", serverError}}},
            {"warehouses",
             "GET",
             kWarehouses,
             [](KPNolvaApi& a) { return a.requestWarehouses(); },
             false,
             {{"warehouses", QJsonArray()}, {"error", serverError}}},
            {"categories",
             "GET",
             "/nolva/v1/nomenclature-categories",
             [](KPNolvaApi& a) { return a.requestWareHousesCategories(); },
             false,
             {{"categories", QJsonArray()}, {"error", serverError}}},
            {"shifts",
             "GET",
             "/nolva/v1/shifts",
             [](KPNolvaApi& a) { return a.requestShifts(true); },
             false,
             {{"shifts", QJsonArray()}, {"error", serverError}}},
    };
}

} // namespace

void TestKPNolvaApi::failuresThatReachTheCaller_data()
{
    // A row holds just a position in the table, as the cases contain callables. The test builds
    // the table again and looks the case up, so failureCases() has to give the same order on each
    // call.
    QTest::addColumn<int>("index");
    const QList<FailureCase> cases = failureCases();
    for (int i = 0; i < cases.size(); ++i)
        QTest::newRow(cases.at(i).name) << i;
}

void TestKPNolvaApi::failuresThatReachTheCaller()
{
    QFETCH(int, index);
    const FailureCase c = failureCases().at(index);
    // Signing in first keeps the fault the only thing that can go wrong: without a session the
    // request would fail before reaching the server, with another message.
    signIn();
    m_fake.setFault(c.method, c.path, FakeFault::answer(500, R"({"message":"boom"})"));
    APIFuture answer = c.call(*m_api);
    QVERIFY(finishes(answer));
    if (c.reachesCaller) {
        // The text is made from the HTTP status. The "boom" in the server's own body is not what
        // the caller gets.
        QCOMPARE(failureOf(answer), NetworkException(QNetworkReply::InternalServerError).message());
    } else {
        QCOMPARE(failureOf(answer), QString());
        QCOMPARE(answer.result(), c.empty);
    }
}

void TestKPNolvaApi::queriesBySelection_data()
{
    // Numbers the request to make, as the switch in the test reads it: 0 whole orders, 1 a page of
    // orders, 2 sales, 3 shifts for the selection, 4 all shifts.
    QTest::addColumn<int>("request");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("query");

    const QString full = QStringLiteral(
            "/orders?is_deleted=false&sort=-created_at&expand=point,receipts,receipts.receiptItems,"
            "receipts.receiptPayments,receipts.receiptPayments.paymentType,client,"
            "createdBy.userGeneral,receipts.legalEntity,receipts.receiptItems.menu&per-page=100");
    // The blank before "table.hall" is part of the query that is expected. The point is given by
    // its number here, while the selection holds its UUID; the whole orders query above has no
    // point at all.
    const QString page = QStringLiteral(
            "/orders?is_deleted=false&sort=-created_at&expand=point,client,createdBy.userGeneral,"
            "shift,table, table.hall,discount,typePayment,receipts,receipts.receiptItems,"
            "receipts.receiptPayments,receipts.recipeItems,receipts.discount,"
            "receipts.receiptPayments.paymentType,receipts.legalEntity,receipts.receiptItems.menu"
            "&per-page=20&page=2&point_id=4");
    const QString sells = QStringLiteral(
            "/analytics/sells?expand=discount,menu,menu.category,receipt,receipt.order,"
            "receipt.order.client,receipt.order.createdBy,receipt.discount,receipt.shift"
            "&period_type=shift&point_ids=3,7");
    // The placeholder is for the payment types, which are asked for with the shifts of a selection
    // and left out when all shifts are listed.
    const QString shifts = QStringLiteral(
            "/shifts?sort=-created_at&type=general&expand=revenueAndProfit,"
            "expectedRevenueAndProfit,"
            "clientsCount,tablesCount,ordersCount,createdBy.userGeneral,point%1&per-page=100");
    const QString period =
            QStringLiteral("period_start=2024-05-01+00:00:00&period_end=2024-05-01+23:59:59");
    // The span of the two selected shifts taken together: the earlier opening, 09:00 of s-1, to
    // the later closing, 22:00 of s-2.
    const QString span = QStringLiteral(
            "created_at_start=2024-04-30+09:00:00&created_at_end=2024-04-30+22:00:00");

    // The same period goes out under two types: "shift" for the whole list of orders and "order"
    // for a page of them.
    QTest::newRow("orders, period") << 0 << "period" << full + "&period_type=shift&" + period;
    QTest::newRow("orders, shifts") << 0 << "shifts" << full + "&" + span;
    // With none of the selected shifts known there is no span to send, so the bounds of the period
    // are used, although its filter is off.
    QTest::newRow("orders, unknown shifts")
            << 0 << "lost"
            << full + "&created_at_start=2024-05-01+00:00:00&created_at_end=2024-05-01+23:59:59";
    QTest::newRow("orders, unfiltered") << 0 << "none" << full;
    QTest::newRow("orders page, period") << 1 << "period" << page + "&period_type=order&" + period;
    QTest::newRow("orders page, shifts") << 1 << "shifts" << page + "&" + span;
    QTest::newRow("orders page, unfiltered") << 1 << "none" << page;
    QTest::newRow("sales, period") << 2 << "period" << sells + "&" + period;
    // Sales name the shifts themselves, where orders turn them into a span of time.
    QTest::newRow("sales, shifts") << 2 << "shifts" << sells + "&shift_uuids=s-1,s-2";
    QTest::newRow("sales, unfiltered") << 2 << "none" << sells;
    QTest::newRow("shifts, period")
            << 3 << "period"
            << shifts.arg(",paymentTypes")
                       + "&created_at_start=2024-05-01+00:00:00&created_at_end=2024-05-01+23:59:59";
    // Chosen shifts do not narrow the list of shifts: the query has no bounds.
    QTest::newRow("shifts, shifts") << 3 << "shifts" << shifts.arg(",paymentTypes");
    // Listing all shifts ignores even an active period.
    QTest::newRow("all shifts, period") << 4 << "period" << shifts.arg(QString());
}

void TestKPNolvaApi::queriesBySelection()
{
    QFETCH(int, request);
    QFETCH(QString, mode);
    QFETCH(QString, query);
    signIn();
    if (mode == "period")
        selectPeriod();
    else if (mode == "shifts")
        selectShifts();
    else if (mode == "lost") {
        selectShifts();
        m_env->selectedShiftUuids = {QStringLiteral("s-9")}; // not in the shifts list
    } else
        m_env->isUsePeriodFilter = false;
    auto* point = new Point;
    point->fromJson(QJsonObject{{"id", 4}, {"uuid", "p-4"}, {"name", "Кофейня"}});
    // The selection is kept as UUIDs, so the number sent as point_id has to be found in this
    // model. It must be filled before the request is made, and so must the shift model below,
    // which supplies the opening and closing times.
    m_env->pointModel->insertPoint(point);
    m_env->shiftModel->update(
            QJsonObject{{"shifts", QJsonArray{QJsonObject{{"uuid", "s-1"},
                                                          {"created_at", "2024-04-30 09:00:00"},
                                                          {"closed_at", "2024-04-30 15:00:00"}},
                                              QJsonObject{{"uuid", "s-2"},
                                                          {"created_at", "2024-04-30 12:00:00"},
                                                          {"closed_at", "2024-04-30 22:00:00"}}}}});
    // Set for all the requests, although it shows in the orders page alone. The other expected
    // queries would fail if the selected point slipped into them.
    m_env->selectedPointUuids = {QStringLiteral("p-4")};
    APIFuture answer;
    switch (request) {
    case 0:
        answer = m_api->requestOrders();
        break;
    case 1:
        answer = m_api->requestOrdersByPage(2);
        break;
    case 2:
        answer = m_api->requestShiftSells({3, 7});
        break;
    case 3:
        answer = m_api->requestShifts(false);
        break;
    default:
        answer = m_api->requestShifts(true);
        break;
    }
    QVERIFY(finishes(answer));
    // Tolerant parsing encodes the blank in the expected text, and comparing the encoded forms
    // keeps differences such as a literal plus against %2B visible, which a decoded form could
    // hide.
    const QUrl expected(QStringLiteral("http://cafe.pos.example.net/nolva/v1") + query,
                        QUrl::TolerantMode);
    // For whole lists this is the count request, which has the full selection but no page number.
    QCOMPARE(m_fake.requests().value(0).url.toEncoded(), expected.toEncoded());
}

void TestKPNolvaApi::directoryQueries_data()
{
    QTest::addColumn<int>("request");
    QTest::addColumn<QString>("query");
    // The placeholder is for with_transactions. Its default differs between the two requests:
    // whole remains are asked for without transactions, a page of them with.
    const QString remains = QStringLiteral(
            "/warehouse/"
            "remainings?with_transactions=%1&expand=nomenclature,nomenclature.measurementUnit");
    QTest::newRow("categories") << 0 << "/nomenclature-categories?per-page=100&is_deleted=false";
    QTest::newRow("sub-categories")
            << 1 << "/nomenclature-categories?parent_id=5&per-page=100&is_deleted=false";
    QTest::newRow("whole remains") << 2 << remains.arg("false");
    QTest::newRow("remains of a category in a warehouse")
            << 3 << remains.arg("true") + "&nomenclature_category_id=3&warehouse_id=2";
    // A page of remains holds 20 rows, one of clients or staff 25, and whole lists of categories
    // ask for 100.
    QTest::newRow("remains page") << 4 << remains.arg("true") + "&per-page=20&page=4";
    QTest::newRow("filtered remains page")
            << 5
            << remains.arg("false")
                       + "&nomenclature_category_id=3&warehouse_id=2&per-page=20&page=4";
    QTest::newRow("clients page")
            << 6
            << "/marketing/clients?expand=createdBy.userGeneral,discount,actual_percent"
               "&is_deleted=false&per-page=25&page=3";
    QTest::newRow("staff page") << 7 << "/users?per-page=25&page=2&is_deleted=false";
    QTest::newRow("client card") << 8 << "/marketing/clients/1?expand=discount";
    QTest::newRow("transactions")
            << 9
            << "/shifts?expand=shiftTransactions,shiftTransactions.legalEntity,paymentTypes"
               "&sort=-created_at";
}

void TestKPNolvaApi::directoryQueries()
{
    QFETCH(int, request);
    QFETCH(QString, query);
    signIn();
    APIFuture answer;
    switch (request) {
    case 0:
        answer = m_api->requestWareHousesCategories();
        break;
    case 1:
        answer = m_api->requestWareHousesCategories(5);
        break;
    case 2:
        answer = m_api->requestWareHousesRemainings();
        break;
    case 3:
        // The category comes first, then the warehouse, as the expected query shows: category 3,
        // warehouse 2. Both are plain numbers, so swapping them would compile.
        answer = m_api->requestWareHousesRemainings(3, 2, true);
        break;
    case 4:
        answer = m_api->requestRemainingsByPage(4);
        break;
    case 5:
        // Here the transactions flag stands before the category and the warehouse, unlike in the
        // call for whole remains above.
        answer = m_api->requestRemainingsByPage(4, false, 3, 2);
        break;
    case 6:
        answer = m_api->requestClientByPage(3);
        break;
    case 7:
        answer = m_api->requestUsersByPage(2);
        break;
    case 8:
        answer = m_api->requestClientInfo(1);
        break;
    default:
        answer = m_api->requestTransactions();
        break;
    }
    QVERIFY(finishes(answer));
    QCOMPARE(m_fake.requests().value(0).url.toString(),
             QStringLiteral("http://cafe.pos.example.net/nolva/v1") + query);
}

void TestKPNolvaApi::outsideValuesArePercentEncoded()
{
    signIn();
    // Holds the characters that matter in a query. Sent as they are, the ampersand would start a
    // second client_uuid, and the hash would cut off the rest as a fragment.
    const QString uuid = QStringLiteral("a&client_uuid=b c+d#e");
    QVERIFY(finishes(m_api->requestClientOrders(1, uuid)));
    const QUrlQuery query = FakeOwnerApi::queryOf(m_fake.requests().value(0));
    // All values under the name are taken, so a second parameter smuggled in by the ampersand
    // would make the list longer. The plus sign has to survive as well, not turn into a blank.
    QCOMPARE(query.allQueryItemValues("client_uuid", QUrl::FullyDecoded), QStringList{uuid});
    QCOMPARE(m_fake.requests().value(0).url.fragment(), QString());

    m_fake.clearRequests();
    m_env->isUsePeriodFilter = false;
    m_env->selectedShiftUuids = {QStringLiteral("x&period_start=1"), QStringLiteral("y,z")};
    QVERIFY(finishes(m_api->requestShiftSells({})));
    const QUrl sells = m_fake.requests().value(0).url;
    QVERIFY(!QUrlQuery(sells).hasQueryItem("period_start"));
    // The comma inside "y,z" is encoded while the one joining the two values stays plain, so the
    // server can still split the list into two.
    QVERIFY(sells.query(QUrl::FullyEncoded).endsWith("&shift_uuids=x%26period_start%3D1,y%2Cz"));
}

void TestKPNolvaApi::previousPeriodBounds_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("end");
    QTest::addColumn<QDateTime>("previousStart");
    QTest::addColumn<QDateTime>("previousEnd");
    const QDateTime start(QDate(2024, 3, 1), QTime(0, 0));
    const QDateTime end(QDate(2024, 3, 31), QTime(23, 59, 59, 999));
    // Without a chosen comparison the bounds move back by one day, the same as for the day.
    QTest::newRow("not chosen") << QString() << start << end << start.addDays(-1)
                                << end.addDays(-1);
    // Each bound is moved by itself, whatever the length of the period: a whole March compared by
    // the day becomes 29 February to 30 March.
    QTest::newRow("day") << "День" << start << end << QDateTime(QDate(2024, 2, 29), QTime(0, 0))
                         << QDateTime(QDate(2024, 3, 30), QTime(23, 59, 59, 999));
    QTest::newRow("week") << "Неделя" << start << end << QDateTime(QDate(2024, 2, 23), QTime(0, 0))
                          << QDateTime(QDate(2024, 3, 24), QTime(23, 59, 59, 999));
    // February has no 31st, so the end is brought back to the last day of that month, the 29th in
    // 2024.
    QTest::newRow("month") << "Месяц" << start << end << QDateTime(QDate(2024, 2, 1), QTime(0, 0))
                           << QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 999));
    QTest::newRow("year") << "Год" << start << end << QDateTime(QDate(2023, 3, 1), QTime(0, 0))
                          << QDateTime(QDate(2023, 3, 31), QTime(23, 59, 59, 999));
}

void TestKPNolvaApi::previousPeriodBounds()
{
    QFETCH(QString, name);
    QFETCH(QDateTime, start);
    QFETCH(QDateTime, end);
    QFETCH(QDateTime, previousStart);
    QFETCH(QDateTime, previousEnd);
    m_env->comparisonPeriodName = name;
    m_env->periodStart = start;
    m_env->periodEnd = end;
    // Called before the sign-in: the bounds come from the selection alone and need no session.
    const auto bounds = m_api->previousPeriodBounds();
    QCOMPARE(bounds.first, previousStart);
    QCOMPARE(bounds.second, previousEnd);
    // The client only reads the selection: the core keeps the bounds.
    QVERIFY(!m_env->previousPeriodStart.isValid());
    QVERIFY(!m_env->previousPeriodEnd.isValid());

    signIn();
    QVERIFY(finishes(m_api->requestPreviousPeriodShifts()));
    // The first request is the count for the shifts of the previous period, and it already has the
    // bounds in its query.
    const QUrlQuery query = FakeOwnerApi::queryOf(m_fake.requests().value(0));
    QCOMPARE(query.queryItemValue("created_at_start"),
             previousStart.toString("yyyy-MM-dd+hh:mm:ss"));
    QCOMPARE(query.queryItemValue("created_at_end"), previousEnd.toString("yyyy-MM-dd+hh:mm:ss"));
}

// A chosen day and the day compared with it, as the owner API receives them where a clock change
// skips or repeats midnight: each bound is the day's first or last existing second.
void TestKPNolvaApi::periodsOverClockChanges_data()
{
    // The time zone to run the row in. The days are chosen for the clock changes of that zone, and
    // the expected texts are in its local time.
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("comparison");
    QTest::addColumn<QStringList>("period");
    QTest::addColumn<QStringList>("previous");
    const QByteArray santiago("America/Santiago");
    QTest::newRow("Santiago, the day midnight is skipped")
            << santiago << QDate(2024, 9, 8) << "День"
            << QStringList{"2024-09-08+01:00:00", "2024-09-08+23:59:59"}
            << QStringList{"2024-09-07+00:00:00", "2024-09-07+23:59:59"};
    QTest::newRow("Santiago, the day after, compared with it")
            << santiago << QDate(2024, 9, 9) << "День"
            << QStringList{"2024-09-09+00:00:00", "2024-09-09+23:59:59"}
            << QStringList{"2024-09-08+01:00:00", "2024-09-08+23:59:59"};
    QTest::newRow("Santiago, a week on")
            << santiago << QDate(2024, 9, 15) << "Неделя"
            << QStringList{"2024-09-15+00:00:00", "2024-09-15+23:59:59"}
            << QStringList{"2024-09-08+01:00:00", "2024-09-08+23:59:59"};
    QTest::newRow("Santiago, the evening repeated")
            << santiago << QDate(2024, 4, 6) << "День"
            << QStringList{"2024-04-06+00:00:00", "2024-04-06+23:59:59"}
            << QStringList{"2024-04-05+00:00:00", "2024-04-05+23:59:59"};
    QTest::newRow("Santiago, the day after the repeated evening")
            << santiago << QDate(2024, 4, 7) << "День"
            << QStringList{"2024-04-07+00:00:00", "2024-04-07+23:59:59"}
            << QStringList{"2024-04-06+00:00:00", "2024-04-06+23:59:59"};
    QTest::newRow("Havana, midnight repeated, a month on")
            << QByteArray("America/Havana") << QDate(2024, 12, 3) << "Месяц"
            << QStringList{"2024-12-03+00:00:00", "2024-12-03+23:59:59"}
            << QStringList{"2024-11-03+00:00:00", "2024-11-03+23:59:59"};
    QTest::newRow("New York, a change at 02:00")
            << QByteArray("America/New_York") << QDate(2024, 3, 11) << "День"
            << QStringList{"2024-03-11+00:00:00", "2024-03-11+23:59:59"}
            << QStringList{"2024-03-10+00:00:00", "2024-03-10+23:59:59"};
}

void TestKPNolvaApi::periodsOverClockChanges()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDate, day);
    QFETCH(QString, comparison);
    // Has to stand before the dates below are made: they are local times, and the zone decides
    // which first and last moments a day has.
    const TestEnvironment::LocalZone local(zone);
    signIn();
    m_env->isUsePeriodFilter = true;
    m_env->periodStart = PeriodDays::startOf(day);
    m_env->periodEnd = PeriodDays::endOf(day);
    m_env->comparisonPeriodName = comparison;
    // Waited for before the next request is started, so that index 0 is surely the orders page and
    // index 1 the count request for the previous shifts.
    QVERIFY(finishes(m_api->requestOrdersByPage(1)));
    QVERIFY(finishes(m_api->requestPreviousPeriodShifts()));
    const QUrlQuery orders = FakeOwnerApi::queryOf(m_fake.requests().value(0));
    const QUrlQuery shifts = FakeOwnerApi::queryOf(m_fake.requests().value(1));
    // QTEST compares with the column named in its second argument, so these two need no QFETCH.
    QTEST((QStringList{orders.queryItemValue("period_start"), orders.queryItemValue("period_end")}),
          "period");
    QTEST((QStringList{shifts.queryItemValue("created_at_start"),
                       shifts.queryItemValue("created_at_end")}),
          "previous");
    // The compared period is whole local days too, to the last millisecond of a long day.
    const QDate previousDay =
            QDate::fromString(shifts.queryItemValue("created_at_start").left(10), Qt::ISODate);
    const auto previous = m_api->previousPeriodBounds();
    // The text in the query cannot show this: where 23:00 to midnight is repeated, 23:59:59 comes
    // twice and reads the same. Comparing the moments themselves makes sure that the end is the
    // one PeriodDays gives for that day.
    QCOMPARE(previous.first, PeriodDays::startOf(previousDay));
    QCOMPARE(previous.second, PeriodDays::endOf(previousDay));
}

void TestKPNolvaApi::ordersPageCarriesOrderCount()
{
    signIn();
    m_env->isUsePeriodFilter = false;
    // Watches the environment during the request, since a changed field could be put back before
    // the final look at it.
    QSignalSpy changed(m_env, &AppEnv::changed);
    APIFuture page = m_api->requestOrdersByPage(1);
    QVERIFY(finishes(page));
    int live = 0;
    // Deleted orders are not counted, as the query asks for is_deleted=false. isNull() is true for
    // an explicit null only, so an order in the test data without the key would not be counted as
    // live.
    for (const QJsonValue& order : m_fake.data().orders)
        live += order.toObject().value("deleted_at").isNull() ? 1 : 0;
    QCOMPARE(page.result().value("totalCount").toInt(), live);
    QCOMPARE(page.result().value("orders").toArray().size(), std::min(live, 20));
    // Divides by the page size of 20 and rounds up: 40 orders give 59 / 20 = 2 pages, 41 give 60 /
    // 20 = 3.
    QCOMPARE(page.result().value("pagesCount").toInt(), (live + 19) / 20);
    // The count is the caller's to apply: the client writes no state.
    QCOMPARE(changed.size(), 0);
    QCOMPARE(m_env->allOrdersCount, 0);

    // An answer of the wrong shape is a failure, never an empty page with a count.
    m_fake.setFault("GET", kOrders, FakeFault::answer(200, "[]"));
    APIFuture odd = m_api->requestOrdersByPage(1);
    QVERIFY(finishes(odd));
    QCOMPARE(failureOf(odd), BadAnswerException(BadAnswerException::Kind::WrongShape).message());
}

void TestKPNolvaApi::http2ByRequest_data()
{
    QTest::addColumn<int>("request");
    // An empty variant means that the request says nothing about HTTP/2; false means that it turns
    // it off. The two are not equal, so a request that starts to set the value explicitly fails
    // its row.
    QTest::addColumn<QVariant>("http2");
    QTest::newRow("domain configuration") << 0 << QVariant();
    QTest::newRow("notification settings") << 1 << QVariant();
    QTest::newRow("notification change") << 2 << QVariant();
    QTest::newRow("order statuses") << 3 << QVariant();
    QTest::newRow("client card") << 4 << QVariant(false);
    QTest::newRow("orders page") << 5 << QVariant(false);
    QTest::newRow("list pages") << 6 << QVariant(false);
    QTest::newRow("refresh") << 7 << QVariant(false);
}

void TestKPNolvaApi::http2ByRequest()
{
    QFETCH(int, request);
    QFETCH(QVariant, http2);
    signIn();
    // The client keeps its own list of what it sent, apart from the fake's record, and the sign-in
    // is still in it. Its request would otherwise be compared with the row's value too.
    m_api->clearSent();
    APIFuture answer;
    switch (request) {
    case 0:
        answer = m_api->requestDomenConfig();
        break;
    case 1:
        answer = m_api->requestNolvaConfig();
        break;
    case 2:
        answer = m_api->updateNolvaConfig({});
        break;
    case 3:
        answer = m_api->requestOrderStatuses();
        break;
    case 4:
        answer = m_api->requestClientInfo(1);
        break;
    case 5:
        answer = m_api->requestOrdersByPage(1);
        break;
    case 6:
        answer = m_api->requestWarehouses();
        break;
    default:
        answer = m_api->requestRefreshToken();
        break;
    }
    QVERIFY(finishes(answer));
    // The loop below would pass without checking anything if no request had been sent.
    QVERIFY(!m_api->sent().isEmpty());
    // A whole list sends its count request and its page, and both have to follow the row.
    for (const SentRequest& sent : m_api->sent())
        QCOMPARE(sent.http2Allowed, http2);
}

void TestKPNolvaApi::pointsWithShiftsAndHalvesFailingApart()
{
    signIn();
    // Turns the period filter on; the dates it sets are replaced at once, because the shifts
    // counted below are those of yesterday and today.
    selectPeriod();
    m_env->periodStart = QDateTime(QDate::currentDate().addDays(-1), QTime(0, 0));
    m_env->periodEnd = QDateTime(QDate::currentDate(), QTime(23, 59, 59));
    APIFuture points = m_api->requestPoints();
    QVERIFY(finishes(points));
    // The answer joins two lists read from two paths: the points, which the period does not
    // narrow, and the shifts, which it does.
    QCOMPARE(points.result().value("points").toArray(), m_fake.data().points);
    const QJsonArray shifts = points.result().value("shifts").toArray();
    // Yesterday's and today's shift of every point still trading; the closed-down one had
    // none in these days.
    qsizetype trading = 0;
    for (const QJsonValue& point : m_fake.data().points)
        trading += point["is_active"].toBool() ? 1 : 0;
    // Guards the test data: with all points trading or none, the count below could not show that a
    // closed point has no shifts.
    QVERIFY(trading > 0 && trading < m_fake.data().points.size());
    // Two days for each trading point, so three of them would give 6 shifts.
    QCOMPARE(shifts.size(), 2 * trading);
    QVERIFY(shifts.at(0).toObject().contains("paymentTypes"));
    QCOMPARE(m_fake.requestsTo("/nolva/v1/points").value(0).url.query(),
             QStringLiteral("sort=created_at"));

    // Fails the points alone. The shifts half still has to arrive in full, with the error beside
    // it telling that the answer is not complete.
    m_fake.failPage("/nolva/v1/points", 1);
    APIFuture withoutPoints = m_api->requestPoints();
    QVERIFY(finishes(withoutPoints));
    QCOMPARE(withoutPoints.result().value("points").toArray(), QJsonArray());
    QCOMPARE(withoutPoints.result().value("shifts").toArray().size(), shifts.size());
    QCOMPARE(withoutPoints.result().value("error").toString(),
             NetworkException(QNetworkReply::InternalServerError).message());
    // The first answer is still held by its future, and shows that the error key is absent when
    // both halves were read.
    QVERIFY(!points.result().contains("error"));
}

void TestKPNolvaApi::configurationAnswers()
{
    signIn();
    APIFuture settings = m_api->requestNolvaConfig();
    QVERIFY(finishes(settings));
    // The settings come wrapped in an object under "items", while the domain configuration below
    // is handed on as the server sent it.
    QCOMPARE(settings.result(), (QJsonObject{{"items", m_fake.data().nolvaConfig}}));

    m_fake.clearRequests();
    APIFuture change = m_api->updateNolvaConfig(
            {QJsonObject{{"key", "transactionStorageNotice"}, {"value", "0"}}});
    QVERIFY(finishes(change));
    QCOMPARE(m_fake.requests().value(0).method, QByteArray("PUT"));
    // The change is sent as a bare array, not wrapped as the settings were when read. The bytes
    // are compared, which works because a QJsonObject writes its keys in sorted order.
    QCOMPARE(m_fake.requests().value(0).body,
             QByteArray(R"([{"key":"transactionStorageNotice","value":"0"}])"));
    m_fake.clearRequests();
    QVERIFY(finishes(m_api->updateNolvaConfig({})));
    // No changes still make a body, an empty JSON array, rather than a request without one.
    QCOMPARE(m_fake.requests().value(0).body, QByteArray("[]"));

    APIFuture domain = m_api->requestDomenConfig();
    QVERIFY(finishes(domain));
    QCOMPARE(domain.result(), m_fake.data().domainConfig);

    APIFuture statuses = m_api->requestOrderStatuses();
    QVERIFY(finishes(statuses));
    QCOMPARE(statuses.result(), (QJsonObject{{"statuses", m_fake.data().orderStatuses}}));
    // An object without the expected list is taken as a list of no statuses and not as a failure:
    // the answer has an empty array and no error.
    m_fake.setFault("GET", "/nolva/v1/order-statuses", FakeFault::answer(200, "{}"));
    APIFuture none = m_api->requestOrderStatuses();
    QVERIFY(finishes(none));
    QCOMPARE(none.result(), (QJsonObject{{"statuses", QJsonArray()}}));
}

void TestKPNolvaApi::clientCardCarriesBonusProgramme()
{
    signIn();
    const QJsonObject withProgramme = m_fake.data().clients.at(0).toObject();
    APIFuture card = m_api->requestClientInfo(withProgramme.value("id").toInt());
    QVERIFY(finishes(card));
    QCOMPARE(card.result().value("uuid"), withProgramme.value("uuid"));
    // The programme stands in the client's discount object, which the request expands, and the
    // answer has it as three flat fields beside the client's own.
    QCOMPARE(card.result().value("bonus_programm").toString(),
             QStringLiteral("Бонусная программа"));
    QCOMPARE(card.result().value("bonus_programm_percent").toInt(), 5);
    QCOMPARE(card.result().value("is_bonus_programm_active").toBool(), true);

    const QJsonObject without = m_fake.data().clients.at(3).toObject(); // no discount object
    APIFuture plain = m_api->requestClientInfo(without.value("id").toInt());
    QVERIFY(finishes(plain));
    // Without a discount the fields read as an empty name, 0 percent and not active. A missing
    // field would read the same, so callers can convert them without asking whether they are
    // there.
    QCOMPARE(plain.result().value("bonus_programm").toString(), QString());
    QCOMPARE(plain.result().value("bonus_programm_percent").toInt(), 0);
    QCOMPARE(plain.result().value("is_bonus_programm_active").toBool(), false);
}

void TestKPNolvaApi::severalRequestsOnTwoPoolThreads()
{
    signIn();
    // With two threads and twelve requests, list tasks that kept their threads while waiting for a
    // renewal needing a thread of the same pool would block each other for good. Such a change
    // shows up here as a timeout.
    AsyncHttpReply::pool()->setMaxThreadCount(2);
    // Every request finds the token expired, so each list task waits for a refresh too.
    m_api->now = QDateTime::currentSecsSinceEpoch() + 7200;
    m_env->isUsePeriodFilter = false;
    QList<APIFuture> answers;
    // Three rounds of four different requests, all started before the first is waited for. The
    // order of the calls fixes the positions read below: 0 points, 1 orders, 2 remains.
    for (int i = 0; i < 3; ++i) {
        answers.append(m_api->requestPoints());
        answers.append(m_api->requestOrders());
        answers.append(m_api->requestWareHousesRemainings());
        answers.append(m_api->requestClientByPage(1));
    }
    for (const APIFuture& answer : answers)
        QVERIFY(finishes(answer, 60000));
    // The contents are checked for the first round; for the others it is enough that they finish.
    QCOMPARE(answers.at(0).result().value("points").toArray().size(), m_fake.data().points.size());
    QVERIFY(!answers.at(1).result().value("orders").toArray().isEmpty());
    QCOMPARE(answers.at(2).result().value("remainings").toArray().size(),
             m_fake.data().remainings.size());
}

int main(int argc, char** argv)
{
    // Comes before the application object, which is why the test has a main() of its own instead
    // of one of the QtTest macros that supply it.
    TestEnvironment::prepare();
    // The requests, queued signals and waiting in the tests need an event loop, so the application
    // object has to exist before the test object and outlive it.
    QCoreApplication app(argc, argv);
    TestKPNolvaApi test;
    // Returns the number of failed tests, so the exit code is 0 only when all have passed.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_kpnolvaapi.moc"

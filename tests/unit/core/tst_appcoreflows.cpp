#include "appcorefixture.h"
#include "core/listfailures.h"
#include "entities/business.h"
#include "entities/order.h"
#include "entities/point.h"
#include "models/orders/ordermodel.h"
#include "models/picklists/clientmodel.h"
#include "models/picklists/pointmodel.h"
#include "models/picklists/shiftmodel.h"
#include "models/picklists/usermodel.h"
#include "models/stock/categorymodel.h"
#include "models/stock/warehousemodel.h"
#include "platform/memorycredentialstore.h"
#include "testenvironment.h"

#include <QGuiApplication>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QSignalSpy>
#include <QUrlQuery>

using namespace AppCoreTest;

namespace {

QSet<QString> pathSet(const QList<RecordedRequest>& requests)
{
    const QStringList paths = pathsOf(requests);
    return QSet<QString>(paths.begin(), paths.end());
}

// The requests of the summary's orders (the whole list, a hundred a page) the fake saw.
QList<RecordedRequest> summaryOrdersRequests(const QList<RecordedRequest>& requests)
{
    QList<RecordedRequest> reads;
    for (const RecordedRequest& request : requests) {
        const QUrlQuery query(request.url);
        if (request.path() == kNolva + "/orders"
            && query.queryItemValue("per-page") == QLatin1String("100"))
            reads.append(request);
    }
    return reads;
}

// How many times the summary's orders were read: each read asks for its first page without
// a page number.
int summaryOrdersReads(const QList<RecordedRequest>& requests)
{
    int reads = 0;
    for (const RecordedRequest& request : summaryOrdersRequests(requests))
        reads += QUrlQuery(request.url).hasQueryItem("page") ? 0 : 1;
    return reads;
}

// The orders list's own page 1 (20 a page), not the summary's read of every order.
int firstOrdersPagesAsked(const QList<RecordedRequest>& requests)
{
    int asked = 0;
    for (const RecordedRequest& request : requests) {
        const QUrlQuery query(request.url);
        if (request.path() == kNolva + "/orders"
            && query.queryItemValue("per-page") == QLatin1String("20")
            && query.queryItemValue("page") == QLatin1String("1"))
            ++asked;
    }
    return asked;
}

// The refresh-token grants among the requests.
int refreshGrants(const QList<RecordedRequest>& requests)
{
    int grants = 0;
    for (const RecordedRequest& request : requests) {
        if (request.path() == kNolva + "/oauth/token"
            && QJsonDocument::fromJson(request.body).object().value("grant_type")
                       == QLatin1String("refresh_token"))
            ++grants;
    }
    return grants;
}

// The lists of ListFailures that are marked failed, by name.
QStringList failedLists(const ListFailures* failures)
{
    QStringList failed;
    for (const char* list : {"points", "orderStatuses", "orders", "warehouses", "categories",
                             "shifts", "staff", "clients"}) {
        if (failures->property(list).toBool())
            failed.append(QString::fromLatin1(list));
    }
    return failed;
}

} // namespace

// Sign-in against the fake owner API: the configuration, the refresh and the tenant change.
class TestAppCoreFlows : public AppCoreFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { startFake(); }
    void init() { createCore(); }
    void cleanup() { destroyCore(); }
    void authLoadsConfigurationThenRefreshesTheListsAtOnce();
    void failedStepLeavesTheOtherListsToLand();
    void summaryAfterTheRefreshTakesTheOrdersReadAhead();
    void summaryReadsAgainWhatWasChosenDuringTheRefresh();
    void refreshReadsTheSummaryOrdersOnce_data();
    void refreshReadsTheSummaryOrdersOnce();
    void refusedSignInKeepsTheSignedInAccount();
    void failedSignInSaysWhetherTheLoginWasRefused_data();
    void failedSignInSaysWhetherTheLoginWasRefused();
    void fullRefreshWithTheTokenExpiringRefreshesOnce_data();
    void fullRefreshWithTheTokenExpiringRefreshesOnce();
    void listsTheRefreshCouldNotReadAreMarkedFailed_data();
    void listsTheRefreshCouldNotReadAreMarkedFailed();
    void signInToAnotherDomainResetsTheTenantSelection();
};

void TestAppCoreFlows::authLoadsConfigurationThenRefreshesTheListsAtOnce()
{
    // The order statuses wait: every other list is asked for meanwhile, but not the first
    // orders page, whose rows take the statuses' colours when it is flattened as it comes.
    m_fake.setFault("GET", kNolva + "/order-statuses", FakeFault::held());
    RefreshWatch refresh(m_core, m_fake);
    CallbackRecorder recorder;
    m_core->auth("cafe", "owner@cafe.test", "secret", recorder.function());
    QTRY_COMPARE_WITH_TIMEOUT(m_fake.heldCount(), 1, kHangMs);
    m_fake.clearFaults();
    const QSet<QString> everyList(kFullRefresh.begin(), kFullRefresh.end());
    QTRY_VERIFY_WITH_TIMEOUT(pathSet(m_fake.requests()).contains(everyList), kHangMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_env->userModel->rowCount(), m_fake.data().users.size(), kHangMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_env->clientModel->rowCount() > 0, kHangMs);
    QCOMPARE(firstOrdersPagesAsked(m_fake.requests()), 0);
    QCOMPARE(m_env->orderModel->rowCount(), 0);
    QCOMPARE(refresh.finished, 0);
    QCOMPARE(recorder.calls(), QStringList());

    m_fake.releaseHeld();
    QTRY_COMPARE_WITH_TIMEOUT(recorder.calls(), QStringList{"-"}, kHangMs);
    QCOMPARE(refresh.finished, 1);
    const QSet<QString> signInPaths{"/oauth/token", "/domain-config"};
    QCOMPARE(pathSet(refresh.atFinish), everyList + signInPaths);
    const QStringList seen = pathsOf(refresh.atFinish);
    // The orders page carries the points and the shifts as they came: both lists were read
    // before it was asked for.
    int ordersPage = -1;
    for (int i = 0; i < refresh.atFinish.size() && ordersPage < 0; ++i) {
        if (refresh.atFinish.at(i).path() == kNolva + "/orders"
            && refresh.atFinish.at(i).url.query().contains("per-page=20"))
            ordersPage = i;
    }
    QVERIFY(ordersPage > 0);
    QCOMPARE(seen.mid(ordersPage).count("/points"), 0);
    QCOMPARE(seen.mid(ordersPage).count("/shifts"), 0);

    QCOMPARE(m_env->domain, QStringLiteral("cafe"));
    QCOMPARE(m_env->selectEntity, QStringLiteral("business"));
    QCOMPARE(m_env->domenConfig, m_fake.data().domainConfig);
    QCOMPARE(QSettings().value("domain").toString(), QStringLiteral("cafe"));
    QCOMPARE(TestEnvironment::credentialStore()->readPassword("cafe", "owner@cafe.test"),
             QStringLiteral("secret"));
    QCOMPARE(m_env->accountsArray.size(), 1);

    // The best sellers come from a request of their own, which may end after the summary.
    QTRY_VERIFY_WITH_TIMEOUT(!m_env->isLoadingSummary && !m_env->isLoadingTopDishes, kHangMs);
    QVERIFY(!m_env->isLoadingRevenueByStaff);
    QVERIFY(m_env->pointModel->rowCount() > 0);
    QVERIFY(m_env->orderModel->rowCount() > 0);
    QCOMPARE(firstOrdersPagesAsked(refresh.atFinish), 1);
    // Each row has its status's colour, an inactive status none.
    QHash<QString, QString> colors;
    for (const QJsonValue& status : m_fake.data().orderStatuses) {
        const QJsonObject object = status.toObject();
        if (object.value("is_active").toBool())
            colors.insert(object.value("name").toString(), object.value("color").toString());
    }
    QSet<QString> statusesSeen;
    for (int row = 0; row < m_env->orderModel->rowCount(); ++row) {
        const Order* order = m_env->orderModel->at(row);
        QCOMPARE(order->statusColor, colors.value(order->status));
        statusesSeen.insert(order->status);
    }
    QVERIFY(statusesSeen.size() > 1);
    QVERIFY(m_env->warehouseModel->rowCount() > 0);
    QCOMPARE(m_env->userModel->rowCount(), m_fake.data().users.size());
    QVERIFY(m_env->clientModel->rowCount() > 0);
    QVERIFY(m_env->business->revenue > 0);
    QCOMPARE(refresh.finished, 1);
}

void TestAppCoreFlows::failedStepLeavesTheOtherListsToLand()
{
    signIn("cafe", "owner@cafe.test", "secret");
    const QString uuid = m_env->pointModel->firstPoint()->uuid;
    selectPoint(uuid);
    clearRequestsWhenSettled();
    const int warehouses = m_env->warehouseModel->rowCount();
    const int clients = m_env->clientModel->rowCount();
    m_env->warehouseModel->update({{"warehouses", QJsonArray()}});
    m_env->userModel->update({{"users", QJsonArray()}, {"pagesCount", 1}});
    m_env->clientModel->update({{"clients", QJsonArray()}, {"pagesCount", 1}});
    QVERIFY(m_env->warehouseModel->rowCount() < warehouses);

    m_fake.failPage(kNolva + "/orders", 1);
    RefreshWatch refresh(m_core, m_fake);
    authorize("cafe", "owner@cafe.test", "secret");
    QCOMPARE(refresh.finished, 1);
    const QSet<QString> signInPaths{"/oauth/token", "/domain-config"};
    QCOMPARE(pathSet(refresh.atFinish),
             QSet<QString>(kFullRefresh.begin(), kFullRefresh.end()) + signInPaths);
    // The lists asked for beside the failed orders page are all applied.
    QCOMPARE(m_env->warehouseModel->rowCount(), warehouses);
    QCOMPARE(m_env->userModel->rowCount(), m_fake.data().users.size());
    QCOMPARE(m_env->clientModel->rowCount(), clients);
    // The points step rebuilt the points and lost their marks; the chosen one is marked again.
    QCOMPARE(m_env->pointModel->getSelectedPointUuids(), QList<QString>{uuid});
    // The summary still runs after the failed refresh.
    QTRY_VERIFY_WITH_TIMEOUT(!m_env->isLoadingSummary, kHangMs);
    QVERIFY(settlePool());
    QVERIFY(m_fake.requests().size() > refresh.atFinish.size());
    QVERIFY(stepsSeen(m_fake.requests().mid(refresh.atFinish.size())).contains("/analytics/sells"));
    QVERIFY(m_env->summaryOrdersFailed);
    QCOMPARE(m_env->point->revenue, m_env->pointModel->firstPoint()->revenue);
    QCOMPARE(refresh.finished, 1);
}

void TestAppCoreFlows::summaryAfterTheRefreshTakesTheOrdersReadAhead()
{
    RefreshWatch refresh(m_core, m_fake);
    signIn("cafe", "owner@cafe.test", "secret");
    QVERIFY(settlePool());
    // Asked for while the lists were read, and not asked for again by the summary.
    const qsizetype oneRead = summaryOrdersRequests(refresh.atFinish).size();
    QVERIFY(oneRead > 0);
    QCOMPARE(summaryOrdersRequests(m_fake.requests()).size(), oneRead);
    QVERIFY(!m_env->summaryOrdersFailed);
    QVERIFY(!m_env->revenueByWaiters.isEmpty());
    const QJsonArray byStaff = m_env->revenueByWaiters;

    // The summary asked for on its own reads its orders itself, to the same figures.
    m_core->updatePageService.updateSummaryPage();
    settleSummary();
    QCOMPARE(summaryOrdersRequests(m_fake.requests()).size(), 2 * oneRead);
    QCOMPARE(m_env->revenueByWaiters, byStaff);
}

void TestAppCoreFlows::summaryReadsAgainWhatWasChosenDuringTheRefresh()
{
    signIn("cafe", "owner@cafe.test", "secret");
    clearRequestsWhenSettled();
    m_fake.setFault("GET", kNolva + "/users", FakeFault::held());
    bool finished = false;
    m_core->update().then(m_core, [&finished] { finished = true; });
    QTRY_COMPARE_WITH_TIMEOUT(m_fake.heldCount(), 1, kHangMs);
    m_fake.clearFaults();
    QTRY_VERIFY_WITH_TIMEOUT(!summaryOrdersRequests(m_fake.requests()).isEmpty(), kHangMs);
    // Another end of the period, set while the staff list waits: the orders read ahead are
    // not what the summary asks for now.
    m_env->periodEnd = QDateTime(QDate(2099, 6, 1), QTime(0, 0));
    m_fake.releaseHeld();
    QTRY_VERIFY_WITH_TIMEOUT(finished, kHangMs);
    settleSummary();
    int before = 0;
    int after = 0;
    for (const RecordedRequest& request : summaryOrdersRequests(m_fake.requests()))
        ++(request.url.query(QUrl::FullyDecoded).contains("2099-06-01") ? after : before);
    QVERIFY(before > 0);
    QVERIFY(after > 0);
    QVERIFY(!m_env->isLoadingSummary);
    QVERIFY(!m_env->summaryOrdersFailed);
}

void TestAppCoreFlows::refreshReadsTheSummaryOrdersOnce_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::newRow("period") << "period";
    QTest::newRow("closed shift") << "closed";
    // It ends now: the clock moves on between the read ahead and the summary run.
    QTest::newRow("open shift") << "open";
}

void TestAppCoreFlows::refreshReadsTheSummaryOrdersOnce()
{
    QFETCH(QString, chosen);
    signIn("cafe", "owner@cafe.test", "secret");
    // The comparison reads orders of its own: without it every read of them is the summary's.
    m_core->disableComparisonPeriod();
    if (chosen != "period") {
        ShiftModel* shifts = m_env->shiftModel;
        QString uuid;
        for (int row = 0; row < shifts->rowCount() && uuid.isEmpty(); ++row) {
            const QModelIndex index = shifts->index(row);
            if (index.data(ShiftModel::IsClosedRole).toBool() == (chosen == "closed"))
                uuid = index.data(ShiftModel::UuidRole).toString();
        }
        QVERIFY(!uuid.isEmpty());
        shifts->setShiftSelected(uuid, true);
        m_core->selectedShifts();
        QCOMPARE(m_env->selectedShiftUuids, QList<QString>{uuid});
        settleSummary();
    }
    clearRequestsWhenSettled();

    // The staff list waits until the read ahead has gone out and the clock has passed into
    // another second, the finest step the orders query shows.
    m_fake.setFault("GET", kNolva + "/users", FakeFault::held());
    RefreshWatch refresh(m_core, m_fake);
    bool finished = false;
    m_core->update().then(m_core, [&finished] { finished = true; });
    QTRY_COMPARE_WITH_TIMEOUT(m_fake.heldCount(), 1, kHangMs);
    QTRY_VERIFY_WITH_TIMEOUT(summaryOrdersReads(m_fake.requests()) > 0, kHangMs);
    const qint64 second = QDateTime::currentSecsSinceEpoch();
    QTRY_VERIFY_WITH_TIMEOUT(QDateTime::currentSecsSinceEpoch() > second, kHangMs);
    m_fake.clearFaults();
    m_fake.releaseHeld();
    QTRY_VERIFY_WITH_TIMEOUT(finished, kHangMs);
    settleSummary();

    // Read while the lists were, and not again by the summary run that follows.
    QCOMPARE(refresh.finished, 1);
    QVERIFY(summaryOrdersReads(refresh.atFinish) > 0);
    QCOMPARE(summaryOrdersReads(m_fake.requests().mid(refresh.atFinish.size())), 0);
    QVERIFY(!m_env->isLoadingRevenueByStaff);
    QVERIFY(!m_env->summaryOrdersFailed);
    QVERIFY(!m_env->revenueByWaiters.isEmpty());
}

void TestAppCoreFlows::fullRefreshWithTheTokenExpiringRefreshesOnce_data()
{
    QTest::addColumn<bool>("refused");
    QTest::newRow("renewed") << false;
    QTest::newRow("refused") << true;
}

// A pull to refresh with the access token within 60 s of its end: the steps, asked for at
// once, wait for one refresh grant. The fake renews a refresh token once only, so a second
// grant would be refused; a refresh refused by the server ends the session, and the account
// signs in again with its stored password without a word.
void TestAppCoreFlows::fullRefreshWithTheTokenExpiringRefreshesOnce()
{
    QFETCH(bool, refused);
    QSignalSpy errors(m_core, &AppCore::error);
    // Every token comes expiring: the sign-in's own refresh renews it again and again.
    m_fake.expiresIn = 30;
    signIn("cafe", "owner@cafe.test", "secret");
    QVERIFY(settlePool());
    QCOMPARE(errors.size(), 0);
    QVERIFY(refreshGrants(m_fake.requests()) > 0);

    m_fake.expiresIn = 3600;
    m_fake.refuseRefresh = refused;
    m_fake.clearRequests();
    RefreshWatch refresh(m_core, m_fake);
    m_core->update();
    QTRY_COMPARE_WITH_TIMEOUT(refresh.finished, 1, kHangMs);
    QVERIFY(settlePool());
    settleSummary();
    if (refused)
        QVERIFY(refreshGrants(m_fake.requests()) > 0);
    else
        QCOMPARE(refreshGrants(m_fake.requests()), 1);
    QCOMPARE(errors.size(), 0);
    // Every list landed, read with the token renewed or the new session's.
    QCOMPARE(failedLists(m_env->listFailures), QStringList());
    QCOMPARE(m_env->warehouseModel->rowCount(), m_fake.data().warehouses.size());
    QCOMPARE(m_env->userModel->rowCount(), m_fake.data().users.size());
}

void TestAppCoreFlows::listsTheRefreshCouldNotReadAreMarkedFailed_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("failed");
    const QByteArray refused = R"({"message":"Refused"})";
    // The points step reads the points' shifts too.
    QTest::newRow("points") << "/points" << refused << QStringList{"points"};
    QTest::newRow("order statuses") << "/order-statuses" << refused << QStringList{"orderStatuses"};
    QTest::newRow("orders") << "/orders" << refused << QStringList{"orders"};
    QTest::newRow("warehouses") << "/warehouses" << refused << QStringList{"warehouses"};
    QTest::newRow("warehouses announcing more pages than a list read whole may hold")
            << "/warehouses" << QByteArray(R"({"items":[],"_meta":{"pageCount":200001}})")
            << QStringList{"warehouses"};
    QTest::newRow("categories") << "/nomenclature-categories" << refused
                                << QStringList{"categories"};
    QTest::newRow("shifts") << "/shifts" << refused << QStringList{"points", "shifts"};
    QTest::newRow("staff") << "/users" << refused << QStringList{"staff"};
    QTest::newRow("clients") << "/marketing/clients" << refused << QStringList{"clients"};
}

// A list a refresh could not read is marked failed, not shown as an empty success; the next
// refresh reads it again and clears the mark.
void TestAppCoreFlows::listsTheRefreshCouldNotReadAreMarkedFailed()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(QStringList, failed);
    signIn("cafe", "owner@cafe.test", "secret");
    QVERIFY(settlePool());
    QCOMPARE(failedLists(m_env->listFailures), QStringList());
    const int status = body.contains("pageCount") ? 200 : 500;
    m_fake.setFault("GET", kNolva + path, FakeFault::answer(status, body));
    QSignalSpy changed(m_env->listFailures, &ListFailures::changed);
    RefreshWatch refresh(m_core, m_fake);
    m_core->update();
    QTRY_COMPARE_WITH_TIMEOUT(refresh.finished, 1, kHangMs);
    settleSummary();
    QCOMPARE(failedLists(m_env->listFailures), failed);
    QVERIFY(changed.size() > 0);

    m_fake.clearFaults();
    m_core->update();
    QTRY_COMPARE_WITH_TIMEOUT(refresh.finished, 2, kHangMs);
    settleSummary();
    QCOMPARE(failedLists(m_env->listFailures), QStringList());
    QVERIFY(m_env->pointModel->rowCount() > 0);
    QCOMPARE(m_env->warehouseModel->rowCount(), m_fake.data().warehouses.size());
    QVERIFY(m_env->categoryModel->rowCount() > 0);
    QCOMPARE(m_env->userModel->rowCount(), m_fake.data().users.size());
    QVERIFY(m_env->clientModel->rowCount() > 0);
    QVERIFY(m_env->orderModel->rowCount() > 0);
}

void TestAppCoreFlows::refusedSignInKeepsTheSignedInAccount()
{
    signIn("cafe", "owner@cafe.test", "secret");
    CallbackRecorder recorder;
    m_core->auth("bar", "owner@bar.test", "wrong", recorder.function());
    QTRY_COMPARE_WITH_TIMEOUT(recorder.calls().size(), 1, kHangMs);
    QVERIFY(recorder.calls().first() != "-");
    QVERIFY(!recorder.calls().first().isEmpty());
    QCOMPARE(m_env->domain, QStringLiteral("cafe"));
    QCOMPARE(m_env->username, QStringLiteral("owner@cafe.test"));
    QCOMPARE(m_env->password, QStringLiteral("secret"));
    QCOMPARE(QSettings().value("domain").toString(), QStringLiteral("cafe"));
    QCOMPARE(m_env->accountsArray.size(), 1);
    QVERIFY(TestEnvironment::credentialStore()->readPassword("bar", "owner@bar.test").isEmpty());
}

void TestAppCoreFlows::failedSignInSaysWhetherTheLoginWasRefused_data()
{
    // The token endpoint's answer: its status with an error body, or -1 for a connection
    // closed before any answer, 0 for the fake's own (the password is checked).
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("refused");
    QTest::addRow("wrong password") << QStringLiteral("wrong") << 0 << true;
    QTest::addRow("grant refused") << QStringLiteral("barpass") << 400 << true;
    QTest::addRow("service unavailable") << QStringLiteral("barpass") << 503 << false;
    QTest::addRow("connection dropped") << QStringLiteral("barpass") << -1 << false;
}

// A failed sign-in calls back with its text and whether the server turned the login and
// password down, which the owner can mend by typing them again, unlike a failure to answer.
void TestAppCoreFlows::failedSignInSaysWhetherTheLoginWasRefused()
{
    QFETCH(QString, password);
    QFETCH(int, status);
    QFETCH(bool, refused);
    signIn("cafe", "owner@cafe.test", "secret");
    const QString token = kNolva + "/oauth/token";
    if (status < 0)
        m_fake.setFault("POST", token, FakeFault::dropConnection());
    else if (status > 0)
        m_fake.setFault("POST", token, FakeFault::answer(status, R"({"error": "invalid_grant"})"));
    CallbackRecorder recorder;
    m_core->auth("bar", "owner@bar.test", password, recorder.function());
    QTRY_COMPARE_WITH_TIMEOUT(recorder.calls().size(), 1, kHangMs);
    const QJsonArray given =
            QJsonDocument::fromJson(recorder.argumentLists().first().toUtf8()).array();
    QCOMPARE(given.size(), 2);
    QVERIFY(!given.at(0).toString().isEmpty());
    QCOMPARE(given.at(1), QJsonValue(refused));
    QCOMPARE(m_env->domain, QStringLiteral("cafe"));
}

void TestAppCoreFlows::signInToAnotherDomainResetsTheTenantSelection()
{
    signIn("cafe", "owner@cafe.test", "secret");
    const QString uuid = m_env->pointModel->firstPoint()->uuid;
    m_env->pointModel->setPointSelected(uuid, true);
    m_core->selectedPoints();
    QCOMPARE(m_env->selectedPointUuids, QList<QString>{uuid});
    m_env->selectedUserIds = {1};
    m_env->selectedClientUuids = {"someone"};

    signIn("cafe", "owner@cafe.test", "secret");
    QCOMPARE(m_env->selectedPointUuids, QList<QString>{uuid});

    signIn("bar", "owner@bar.test", "barpass");
    QVERIFY(m_env->selectedPointUuids.isEmpty());
    QVERIFY(m_env->selectedUserIds.isEmpty());
    QVERIFY(m_env->selectedClientUuids.isEmpty());
    QVERIFY(m_env->pointModel->getSelectedPointUuids().isEmpty());
    QCOMPARE(m_env->selectEntity, QStringLiteral("business"));
    QCOMPARE(m_env->accountsArray.size(), 2);

    // A sign-out in between does not hide the change of tenant.
    selectPoint(m_env->pointModel->firstPoint()->uuid);
    QCOMPARE(m_env->selectedPointUuids.size(), 1);
    m_core->logout();
    QCOMPARE(m_env->selectedPointUuids.size(), 1);
    signIn("cafe", "owner@cafe.test", "secret");
    QVERIFY(m_env->selectedPointUuids.isEmpty());
    QCOMPARE(m_env->selectEntity, QStringLiteral("business"));
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QGuiApplication app(argc, argv);
    TestAppCoreFlows test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_appcoreflows.moc"

#include "appcorefixture.h"
#include "entities/business.h"
#include "entities/point.h"
#include "models/orders/ordermodel.h"
#include "models/picklists/clientmodel.h"
#include "models/picklists/pointmodel.h"
#include "models/picklists/usermodel.h"
#include "models/stock/warehousemodel.h"
#include "platform/memorycredentialstore.h"

#include <QElapsedTimer>
#include <QGuiApplication>

using namespace AppCoreTest;

// Sign-in against the fake owner API: the configuration, the refresh and the tenant change.
class TestAppCoreFlows : public AppCoreFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { startFake(); }
    void init() { createCore(); }
    void cleanup() { destroyCore(); }
    void authLoadsConfigurationThenRefreshesStepByStep();
    void failedMiddleStepEndsTheRefresh();
    void refusedSignInKeepsTheSignedInAccount();
    void signInToAnotherDomainResetsTheTenantSelection();
};

void TestAppCoreFlows::authLoadsConfigurationThenRefreshesStepByStep()
{
    // A slow second step: the third may start only once the second has answered.
    m_fake.setFault("GET", kNolva + "/order-statuses", FakeFault::delayed(600));
    QElapsedTimer clock;
    clock.start();
    QHash<QString, qint64> firstSeenAt;
    QObject scope; // ends the connection with this test
    connect(&m_fake, &FakeHttpServer::requestReceived, &scope, [&](const RecordedRequest& request) {
        firstSeenAt.insert(request.path().mid(kNolva.size()), clock.elapsed());
    });
    RefreshWatch refresh(m_core, m_fake);
    authorize("cafe", "owner@cafe.test", "secret");
    QCOMPARE(refresh.finished, 1);
    QCOMPARE(stepsSeen(refresh.atFinish),
             QStringList({"/oauth/token", "/domain-config"}) + kFullRefresh);
    QVERIFY(firstSeenAt.value("/orders") - firstSeenAt.value("/order-statuses") >= 600);

    QCOMPARE(m_env->domain, QStringLiteral("cafe"));
    QCOMPARE(m_env->selectEntity, QStringLiteral("business"));
    QCOMPARE(m_env->domenConfig, m_fake.data().domainConfig);
    QCOMPARE(QSettings().value("domain").toString(), QStringLiteral("cafe"));
    QCOMPARE(TestEnvironment::credentialStore()->readPassword("cafe", "owner@cafe.test"),
             QStringLiteral("secret"));
    QCOMPARE(m_env->accountsArray.size(), 1);

    QTRY_VERIFY_WITH_TIMEOUT(!m_env->isLoadingSummary, 20000);
    QVERIFY(!m_env->isLoadingRevenueByStaff);
    QVERIFY(!m_env->isLoadingTopDishes);
    QVERIFY(m_env->pointModel->rowCount() > 0);
    QVERIFY(m_env->orderModel->rowCount() > 0);
    QVERIFY(m_env->warehouseModel->rowCount() > 0);
    QCOMPARE(m_env->userModel->rowCount(), m_fake.data().users.size());
    QVERIFY(m_env->clientModel->rowCount() > 0);
    QVERIFY(m_env->business->revenue > 0);
    QCOMPARE(refresh.finished, 1);
}

void TestAppCoreFlows::failedMiddleStepEndsTheRefresh()
{
    signIn("cafe", "owner@cafe.test", "secret");
    const QString uuid = m_env->pointModel->firstPoint()->uuid;
    selectPoint(uuid);
    clearRequestsWhenSettled();

    m_fake.failPage(kNolva + "/orders", 1);
    RefreshWatch refresh(m_core, m_fake);
    authorize("cafe", "owner@cafe.test", "secret");
    QCOMPARE(refresh.finished, 1);
    QCOMPARE(stepsSeen(refresh.atFinish),
             QStringList({"/oauth/token", "/domain-config"}) + kFullRefresh.mid(0, 4));
    // The points step rebuilt the points and lost their marks; the chosen one is marked again.
    QCOMPARE(m_env->pointModel->getSelectedPointUuids(), QList<QString>{uuid});
    // The summary still runs after the failed refresh.
    QTRY_VERIFY_WITH_TIMEOUT(!m_env->isLoadingSummary, 20000);
    QVERIFY(settlePool());
    QVERIFY(m_fake.requests().size() > refresh.atFinish.size());
    QVERIFY(stepsSeen(m_fake.requests().mid(refresh.atFinish.size())).contains("/analytics/sells"));
    QCOMPARE(m_env->point->revenue, m_env->pointModel->firstPoint()->revenue);
    QCOMPARE(refresh.finished, 1);
}

void TestAppCoreFlows::refusedSignInKeepsTheSignedInAccount()
{
    signIn("cafe", "owner@cafe.test", "secret");
    CallbackRecorder recorder;
    m_core->auth("bar", "owner@bar.test", "wrong", recorder.function());
    QTRY_COMPARE_WITH_TIMEOUT(recorder.calls().size(), 1, 20000);
    QVERIFY(recorder.calls().first() != "-");
    QVERIFY(!recorder.calls().first().isEmpty());
    QCOMPARE(m_env->domain, QStringLiteral("cafe"));
    QCOMPARE(m_env->username, QStringLiteral("owner@cafe.test"));
    QCOMPARE(m_env->password, QStringLiteral("secret"));
    QCOMPARE(QSettings().value("domain").toString(), QStringLiteral("cafe"));
    QCOMPARE(m_env->accountsArray.size(), 1);
    QVERIFY(TestEnvironment::credentialStore()->readPassword("bar", "owner@bar.test").isEmpty());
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

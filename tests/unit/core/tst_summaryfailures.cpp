/*
 * Runs the core against a fake server to check how failed reads of the summary reach AppEnv. Each
 * data row breaks one endpoint after a good sign-in, refreshes the summary and expects just the
 * flag of that endpoint to be raised. The faults are then cleared and a second refresh must lower
 * the flags and fill the lists again. A new core is created before each test function and data
 * row, so no flag carries over from one to the next.
 */
#include "appcorefixture.h"
#include "testenvironment.h"

#include <QGuiApplication>

using namespace AppCoreTest;

// A summary refresh whose orders or points cannot be read says so in AppEnv, so the home
// cards can tell "could not load" from "nothing sold"; the next refresh clears it.
class TestSummaryFailures : public AppCoreFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { startFake(); }
    void init() { createCore(); }
    void cleanup() { destroyCore(); }
    void failures_data();
    void failures();
    void nothingFailedAfterSignIn();

private:
    void refreshSummary()
    {
        // A span of a century keeps the dates from filtering out the fake's data, so an empty list
        // after the refresh points to the failed read.
        const QDateTime start(QDate(2000, 1, 1), QTime(0, 0));
        const QDateTime end(QDate(2100, 1, 1), QTime(23, 59, 59, 999));
        m_core->selectedPeriod(start, end, QStringLiteral("Весь период"));
        // The loading flag must already be up when selectedPeriod returns. Otherwise the wait
        // below would pass at once on the state left by the previous load.
        QVERIFY(m_env->isLoadingSummary);
        QTRY_VERIFY_WITH_TIMEOUT(!m_env->isLoadingSummary, kHangMs);
        QTRY_VERIFY_WITH_TIMEOUT(!m_env->isLoadingRevenueByStaff, kHangMs);
        QTRY_VERIFY_WITH_TIMEOUT(!m_env->isLoadingTopDishes, kHangMs);
    }
};

void TestSummaryFailures::failures_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("paged");
    QTest::addColumn<bool>("ordersFailed");
    QTest::addColumn<bool>("pointsFailed");
    QTest::addColumn<bool>("topDishesFailed");
    QTest::newRow("orders") << QStringLiteral("/orders") << true << true << false << false;
    QTest::newRow("points") << QStringLiteral("/points") << true << false << true << false;
    // This endpoint is not read by pages here, so it fails with a plain 500 answer rather than a
    // failed page.
    QTest::newRow("sold dishes") << QStringLiteral("/analytics/sells") << false << false << false
                                 << true;
}

void TestSummaryFailures::failures()
{
    QFETCH(QString, path);
    QFETCH(bool, paged);
    QFETCH(bool, ordersFailed);
    QFETCH(bool, pointsFailed);
    QFETCH(bool, topDishesFailed);
    signIn("cafe", "owner@cafe.test", "secret");
    // The list has to be filled before the fault is set, or finding it empty later would prove
    // nothing.
    QVERIFY(!m_env->topDishes.isEmpty());

    if (paged)
        m_fake.failPage(kNolva + path, 1);
    else
        m_fake.setFault("GET", kNolva + path, FakeFault::answer(500, R"({"message":"boom"})"));
    refreshSummary();
    QCOMPARE(m_env->summaryOrdersFailed, ordersFailed);
    QCOMPARE(m_env->summaryPointsFailed, pointsFailed);
    QCOMPARE(m_env->summaryTopDishesFailed, topDishesFailed);
    if (ordersFailed)
        QVERIFY(m_env->revenueByWaiters.isEmpty());
    if (topDishesFailed)
        QVERIFY(m_env->topDishes.isEmpty());

    // A row sets its fault in one of two ways, so both kinds are cleared whichever row is running.
    m_fake.clearPageFaults();
    m_fake.clearFaults();
    refreshSummary();
    QVERIFY(!m_env->summaryOrdersFailed);
    QVERIFY(!m_env->summaryPointsFailed);
    QVERIFY(!m_env->summaryTopDishesFailed);
    QVERIFY(!m_env->revenueByWaiters.isEmpty());
    QVERIFY(!m_env->topDishes.isEmpty());
}

void TestSummaryFailures::nothingFailedAfterSignIn()
{
    // Checked before sign-in too, so the flags are known to start lowered and not merely to be
    // reset by the first load.
    QVERIFY(!m_env->summaryOrdersFailed);
    QVERIFY(!m_env->summaryPointsFailed);
    QVERIFY(!m_env->summaryTopDishesFailed);
    signIn("cafe", "owner@cafe.test", "secret");
    QVERIFY(!m_env->summaryOrdersFailed);
    QVERIFY(!m_env->summaryPointsFailed);
    QVERIFY(!m_env->summaryTopDishesFailed);
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QGuiApplication app(argc, argv);
    TestSummaryFailures test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_summaryfailures.moc"

/*
 * Checks how RemainsModel pages through a stock listing, against a fake owner API that runs inside
 * the test process. The fake is started once and the proxy pointed at it, while init() builds a
 * new environment, client and model for each test. A test opens a listing with startListing(),
 * which plays the core's part for page 1, then drives the later pages through loadNextPage(). It
 * judges the result by the model's rows and by the requests the fake recorded.
 */
#include "../api/ownerapitestclient.h"
#include "../api/ownerapitesthelpers.h"
#include "api/kpnolvaapi.h"
#include "core/appenv.h"
#include "models/stock/remainsmodel.h"
#include "testenvironment.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QJsonArray>
#include <QTest>
#include <QThreadPool>

namespace {

const QString kRemainings = QStringLiteral("/nolva/v1/warehouse/remainings");

// Fifty lines in warehouse 1: three pages of twenty.
FakeOwnerData fiftyLinesPerWarehouse()
{
    // At twenty lines a page, fifty lines come as 20, 20 and 10, so the row counts expected below
    // run 20, 40, 50.
    FakeOwnerData::Size size;
    size.remainsPerWarehouse = 50;
    FakeOwnerData data = FakeOwnerData::generate(size, QDate(2024, 6, 10).endOfDay());
    data.accounts = FakeOwnerData::small().accounts;
    return data;
}

} // namespace

class TestRemainsPaging : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void nextPagesCarryTheListingArguments();
    void lateAnswerAfterANewListingIsDropped();
    void failedPageIsAskedAgainOnRetry();

private:
    // What the core does for a first page: the listing's arguments, page 1, its page count.
    void startListing(int warehouseId, bool withTransactions);
    QList<QUrlQuery> pageQueries() const;

    // Lives for the whole run, so its data, faults and recorded requests pass from one test to the
    // next unless init() resets them. The three pointers below are rebuilt for each test.
    FakeOwnerApi m_fake;
    AppEnv* m_env = nullptr;
    OwnerApiTestClient<KPNolvaApi>* m_api = nullptr;
    RemainsModel* m_model = nullptr;
};

void TestRemainsPaging::initTestCase()
{
    QVERIFY(m_fake.listen());
    TestEnvironment::useProxy(m_fake.port());
}

void TestRemainsPaging::init()
{
    m_fake.setData(fiftyLinesPerWarehouse());
    m_fake.clearFaults();
    m_fake.clearPageFaults();
    m_env = new AppEnv;
    m_api = new OwnerApiTestClient<KPNolvaApi>(m_env);
    QVERIFY(finishes(m_api->requestAuth(QStringLiteral("cafe"), QStringLiteral("owner@cafe.test"),
                                        QStringLiteral("secret"))));
    m_model = new RemainsModel;
    m_model->setApiPtr(m_api);
    // Forgets the login, so a test starts with an empty request record.
    m_fake.clearRequests();
}

void TestRemainsPaging::cleanup()
{
    // Pool work must end before the deletes, since a running task could still reach these objects.
    // They then go in the reverse order of their creation.
    QVERIFY(TestEnvironment::waitForPoolIdle());
    delete m_model;
    delete m_api;
    delete m_env;
}

void TestRemainsPaging::startListing(int warehouseId, bool withTransactions)
{
    // loadNextPage() takes no arguments, so the model's own fields have to hold the same listing
    // as the request sent for page 1.
    m_model->warehouseId = warehouseId;
    m_model->categoryId = 0;
    m_model->withTransactions = withTransactions;
    m_model->currentPage = 1;
    APIFuture first = m_api->requestRemainingsByPage(1, withTransactions, 0, warehouseId);
    QVERIFY(finishes(first));
    m_model->pagesCount = first.result().value(QStringLiteral("pagesCount")).toInt();
    m_model->update(first.result());
}

QList<QUrlQuery> TestRemainsPaging::pageQueries() const
{
    QList<QUrlQuery> queries;
    for (const RecordedRequest& request : m_fake.requestsTo(kRemainings))
        queries.append(FakeOwnerApi::queryOf(request));
    return queries;
}

void TestRemainsPaging::nextPagesCarryTheListingArguments()
{
    QAbstractItemModelTester tester(m_model,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    startListing(1, false);
    QCOMPARE(m_model->pagesCount, 3);
    QCOMPARE(m_model->rowCount(), 20);
    // Forgets the request for page 1, so the counts below cover later pages only: one after page
    // 2, two after page 3.
    m_fake.clearRequests();
    // Three calls while nothing has come back ask for page 2 once.
    m_model->loadNextPage();
    m_model->loadNextPage();
    m_model->loadNextPage();
    QTRY_COMPARE_WITH_TIMEOUT(m_model->rowCount(), 40, kHangMs);
    QCOMPARE(pageQueries().size(), 1);
    const QUrlQuery second = pageQueries().first();
    QCOMPARE(second.queryItemValue(QStringLiteral("page")), QStringLiteral("2"));
    QCOMPARE(second.queryItemValue(QStringLiteral("warehouse_id")), QStringLiteral("1"));
    QCOMPARE(second.queryItemValue(QStringLiteral("with_transactions")), QStringLiteral("false"));
    // A category of 0 means no category filter, and the parameter is then expected to be absent
    // rather than sent as 0.
    QVERIFY(!second.hasQueryItem(QStringLiteral("nomenclature_category_id")));
    m_model->loadNextPage();
    QTRY_COMPARE_WITH_TIMEOUT(m_model->rowCount(), 50, kHangMs);
    QVERIFY(!m_model->isLoading);
    // Page 3 was the last of pagesCount, so this call must send nothing. Waiting for the pool
    // gives a wrongly sent request time to be recorded before the count is checked.
    m_model->loadNextPage();
    QVERIFY(TestEnvironment::waitForPoolIdle());
    QCOMPARE(pageQueries().size(), 2);
}

void TestRemainsPaging::lateAnswerAfterANewListingIsDropped()
{
    startListing(1, true);
    m_fake.setFault("GET", kRemainings, FakeFault::held());
    m_model->loadNextPage();
    QVERIFY(m_model->isLoading);
    // The request must have reached the fake before the fault is cleared below; otherwise it could
    // be answered normally and there would be no late page to drop.
    QTRY_COMPARE_WITH_TIMEOUT(m_fake.heldCount(), 1, kHangMs);
    // The page opens another warehouse before page 2 of the first is back.
    m_fake.clearFaults();
    startListing(2, true);
    QVERIFY(!m_model->isLoading);
    // The late page of the first warehouse comes back and is dropped.
    m_fake.releaseHeld();
    QVERIFY(TestEnvironment::settle());
    // Had the late page been appended, there would be 40 rows, some of them from warehouse 1.
    QCOMPARE(m_model->rowCount(), 20);
    for (int row = 0; row < m_model->rowCount(); ++row)
        QCOMPARE(m_model->index(row, 0).data(RemainsModel::warehouseIdRole).toInt(), 2);
}

void TestRemainsPaging::failedPageIsAskedAgainOnRetry()
{
    startListing(1, true);
    m_fake.failPage(kRemainings, 2);
    m_model->loadNextPage();
    QTRY_VERIFY_WITH_TIMEOUT(!m_model->isLoading, kHangMs);
    QCOMPARE(m_model->rowCount(), 20);
    // The page number moves on only with a successful answer, so a retry asks for page 2 again
    // instead of skipping to page 3.
    QCOMPARE(m_model->currentPage, 1);
    QVERIFY(m_model->listEnd()->failed());
    m_fake.clearPageFaults();
    // The fault is already gone, yet after a failure loadNextPage() must not start a request. Only
    // retry() on the list end resumes loading.
    m_model->loadNextPage();
    QVERIFY(!m_model->isLoading);
    m_model->listEnd()->retry();
    QTRY_COMPARE_WITH_TIMEOUT(m_model->rowCount(), 40, kHangMs);
    QCOMPARE(m_model->currentPage, 2);
    QVERIFY(!m_model->listEnd()->failed());
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QCoreApplication app(argc, argv);
    TestRemainsPaging test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_remainspaging.moc"

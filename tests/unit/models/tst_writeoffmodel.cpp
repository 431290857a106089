/*
 * Checks the page-by-page loading of write-offs against a fake server, with late answers,
 * sign-out, failed and empty pages, and then the filter view with its total. init() gives each
 * test new data, a signed-in client and a new model, while the fake itself lives on for the whole
 * run. A load begins in startLoad(), where a session number decides whether the first answer still
 * counts; loadAllPages() then fetches the remaining pages. Tests steer the timing by holding
 * answers at the fake and releasing them, and judge the result by pages requested, row count and
 * isLoading().
 */
#include "../api/ownerapitestclient.h"
#include "../api/ownerapitesthelpers.h"
#include "api/kpspaapi.h"
#include "models/stock/filterwriteoffmodel.h"
#include "models/stock/writeoffmodel.h"
#include "testenvironment.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

namespace {

const QString kWriteOffs = QStringLiteral("/spa/v1/warehouse/writeoffs");

FakeOwnerData withWriteOffs(int count)
{
    FakeOwnerData::Size size;
    size.writeOffs = count;
    FakeOwnerData data = FakeOwnerData::generate(size, QDate(2024, 6, 10).endOfDay());
    // Replaces the generated accounts with those of the small data set, so the sign-in in init()
    // does not depend on the size asked for.
    data.accounts = FakeOwnerData::small().accounts;
    return data;
}

QList<int> pagesRequested(const FakeOwnerApi& fake)
{
    QList<int> pages;
    // Repeated requests stay in the list, so a retry or a second load shows up as an extra page
    // number.
    for (const RecordedRequest& request : fake.requestsTo(kWriteOffs))
        pages.append(FakeOwnerApi::queryOf(request).queryItemValue(QStringLiteral("page")).toInt());
    return pages;
}

} // namespace

class TestWriteOffModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void loadReadsEveryPageInTurn();
    void onePageLoad();
    void lateAnswerOfAnOlderSessionIsDropped();
    void signOutDuringALoad();
    void failedPageEndsTheLoadAndSaysSo();
    void emptyPageEndsTheLoad();
    void listThatLoadsLaterIsComplete();
    void viewFiltersAndTotal();

private:
    // What the core does when the write-offs page opens: page 1, then every further page.
    void startLoad();
    void releaseWhenHeld(int count);
    int liveWriteOffs() const;

    FakeOwnerApi m_fake;
    OwnerApiTestClient<KPSpaApi>* m_api = nullptr;
    WriteOffModel* m_model = nullptr;
    int m_firstPageCallbacks = 0;
};

void TestWriteOffModel::initTestCase()
{
    // The fake has to listen first, because its port is handed to the proxy setting next.
    QVERIFY(m_fake.listen());
    TestEnvironment::useProxy(m_fake.port());
}

void TestWriteOffModel::init()
{
    // With at most 25 rows a page, 60 write-offs make three pages.
    m_fake.setData(withWriteOffs(60));
    // Faults set by setFault() and those set by failPage() are cleared separately, so both calls
    // are needed to keep one test's faults out of the next.
    m_fake.clearFaults();
    m_fake.clearPageFaults();
    m_api = new OwnerApiTestClient<KPSpaApi>();
    APIFuture auth = m_api->requestAuth(QStringLiteral("cafe"), QStringLiteral("owner@cafe.test"),
                                        QStringLiteral("secret"));
    QVERIFY(finishes(auth));
    QVERIFY(m_api->hasValidSession());
    m_model = new WriteOffModel;
    m_model->setApiPtr(m_api);
    // Comes after the sign-in so that the test starts with no recorded requests; the shared fake
    // would otherwise still list those of earlier tests.
    m_fake.clearRequests();
    m_firstPageCallbacks = 0;
}

void TestWriteOffModel::cleanup()
{
    // Work left in the thread pool could still reach the client or the model, so the pool has to
    // be idle before they are deleted.
    QVERIFY(TestEnvironment::waitForPoolIdle());
    delete m_model;
    delete m_api;
}

// Sends the answers held back once `count` requests wait at the fake.
void TestWriteOffModel::releaseWhenHeld(int count)
{
    // The event loop keeps running during this wait. Releasing without it could come before the
    // requests have arrived and would then let nothing go.
    QTRY_COMPARE_WITH_TIMEOUT(m_fake.heldCount(), count, kHangMs);
    m_fake.releaseHeld();
}

void TestWriteOffModel::startLoad()
{
    // A new session makes the answers of earlier loads stale. The continuation captures the number
    // and compares it when its answer comes in.
    const int session = m_model->beginLoadingSession();
    m_model->currentPage = 1;
    m_model->pagesCount = 1;
    m_model->isPageLoading = true;
    m_api->requestWriteOffsByPage(1).then(m_model, [this, session](const QJsonObject& answer) {
        // If startLoad() was called again meanwhile, this answer belongs to the old load and must
        // touch neither the model nor the counter.
        if (!m_model->isLoadingSessionActive(session))
            return;
        // The page state is set before loadAllPages(), which carries on from it.
        m_model->pagesCount = answer.value(QStringLiteral("pagesCount")).toInt();
        m_model->currentPage = 1;
        m_model->isPageLoading = false;
        m_model->update(answer);
        m_model->loadAllPages();
        ++m_firstPageCallbacks;
    });
}

int TestWriteOffModel::liveWriteOffs() const
{
    int live = 0;
    for (const QJsonValue& value : m_fake.data().writeOffs)
        live += value.toObject().value(QStringLiteral("deleted_at")).toString().isEmpty();
    return live;
}

void TestWriteOffModel::loadReadsEveryPageInTurn()
{
    QAbstractItemModelTester tester(m_model,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy loading(m_model, &WriteOffModel::isLoadingChanged);
    startLoad();
    QVERIFY(m_model->isLoading());
    QTRY_VERIFY_WITH_TIMEOUT(!m_model->isLoading(), kHangMs);
    QCOMPARE(pagesRequested(m_fake), QList<int>({1, 2, 3}));
    // One change to true and one to false: the flag does not drop between pages.
    QCOMPARE(loading.count(), 2);
    QCOMPARE(m_model->rowCount(), liveWriteOffs());
    QCOMPARE(m_model->currentPage, 3);
    QVERIFY(m_model->loadError().isEmpty());
    // Page 3 of 3 is already loaded, so there is nothing left to ask for.
    m_model->loadNextPage();
    QCOMPARE(pagesRequested(m_fake).size(), 3);
}

void TestWriteOffModel::onePageLoad()
{
    // Five write-offs fit on one page, so no second request may follow.
    m_fake.setData(withWriteOffs(5));
    startLoad();
    QTRY_VERIFY_WITH_TIMEOUT(!m_model->isLoading(), kHangMs);
    QCOMPARE(pagesRequested(m_fake), QList<int>({1}));
    QCOMPARE(m_firstPageCallbacks, 1);
}

void TestWriteOffModel::lateAnswerOfAnOlderSessionIsDropped()
{
    // Every page is held back, so page 2 of the first load is still on its way when the page is
    // opened again; it comes back just before the second load's first page.
    m_fake.setFault("GET", kWriteOffs, FakeFault::held());
    startLoad();
    releaseWhenHeld(1);
    QTRY_VERIFY_WITH_TIMEOUT(m_model->rowCount() == 25, kHangMs);
    QTRY_COMPARE_WITH_TIMEOUT(pagesRequested(m_fake).size(), 2, kHangMs);
    startLoad();
    QTRY_COMPARE_WITH_TIMEOUT(m_fake.heldCount(), 2, kHangMs);
    // Cleared before the release, or the second load's pages 2 and 3 would be held as well. The
    // two answers let go here are the old page 2 and the new page 1.
    m_fake.clearFaults();
    m_fake.releaseHeld();
    QTRY_VERIFY_WITH_TIMEOUT(!m_model->isLoading(), kHangMs);
    QCOMPARE(m_model->rowCount(), liveWriteOffs());
    // Both first pages were accepted, each while its own session was active; the old page 2 was
    // not.
    QCOMPARE(m_firstPageCallbacks, 2);
    QCOMPARE(m_model->currentPage, 3);
}

void TestWriteOffModel::signOutDuringALoad()
{
    m_fake.setFault("GET", kWriteOffs, FakeFault::held());
    startLoad();
    releaseWhenHeld(1);
    QTRY_VERIFY_WITH_TIMEOUT(m_model->rowCount() == 25, kHangMs);
    QTRY_COMPARE_WITH_TIMEOUT(pagesRequested(m_fake).size(), 2, kHangMs);
    m_model->clearModel();
    // The rows and the loading flag are reset at once, although page 2 is still held at the fake.
    QCOMPARE(m_model->rowCount(), 0);
    QVERIFY(!m_model->isLoading());
    // The held page 2 comes back and is dropped.
    m_fake.clearFaults();
    releaseWhenHeld(1);
    // Gives the late answer time to be handled; without this the checks below could pass before it
    // had any effect.
    QVERIFY(TestEnvironment::settle());
    QCOMPARE(m_model->rowCount(), 0);
    QVERIFY(!m_model->isLoading());
    QCOMPARE(pagesRequested(m_fake).size(), 2);
}

void TestWriteOffModel::failedPageEndsTheLoadAndSaysSo()
{
    m_fake.failPage(kWriteOffs, 2);
    QSignalSpy loading(m_model, &WriteOffModel::isLoadingChanged);
    startLoad();
    QTRY_VERIFY_WITH_TIMEOUT(!m_model->isLoading(), kHangMs);
    QCOMPARE(m_model->rowCount(), 25);
    QCOMPARE(m_model->loadError(), QStringLiteral("Внутренняя ошибка сервера"));
    QCOMPARE(loading.count(), 2);
    // Once a page has failed, this call adds no request to the list; it takes a new load to try
    // again.
    m_model->loadNextPage();
    QCOMPARE(pagesRequested(m_fake), QList<int>({1, 2}));
    // A new load starts clean.
    m_fake.clearPageFaults();
    startLoad();
    // Checked before waiting for an answer: starting the load is enough to clear the old error.
    QVERIFY(m_model->loadError().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!m_model->isLoading(), kHangMs);
    QCOMPARE(m_model->rowCount(), liveWriteOffs());
}

// A server announcing pages it does not have costs one exchange more, not one per page.
void TestWriteOffModel::emptyPageEndsTheLoad()
{
    QAbstractItemModelTester tester(m_model,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The ampersand after the number keeps the match to page 2 itself, since page=20 does not
    // contain it.
    m_fake.setFault(
            "GET", kWriteOffs,
            FakeFault::whereQueryHas(
                    FakeFault::answer(200, R"({"data":{"items":[],"_meta":{"pageCount":1000}}})"),
                    "&page=2&"));
    startLoad();
    QTRY_VERIFY_WITH_TIMEOUT(!m_model->isLoading(), kHangMs);
    QCOMPARE(pagesRequested(m_fake), QList<int>({1, 2}));
    QCOMPARE(m_model->rowCount(), 25);
    QVERIFY(m_model->loadError().isEmpty());
    m_model->loadNextPage();
    QCOMPARE(pagesRequested(m_fake).size(), 2);
}

// A page that fails by an exception (here a refused token refresh) leaves the list incomplete;
// loaded later as the owner scrolls, the whole list no longer says so.
void TestWriteOffModel::listThatLoadsLaterIsComplete()
{
    QAbstractItemModelTester tester(m_model,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    m_fake.setFault("GET", kWriteOffs, FakeFault::whereQueryHas(FakeFault::held(), "&page=2&"));
    startLoad();
    QTRY_COMPARE_WITH_TIMEOUT(m_fake.heldCount(), 1, kHangMs);
    m_fake.clearFaults();
    // With its clock two hours ahead the client needs a new token for page 3, and the fake refuses
    // the refresh. Both are set before the release because page 3 is requested as soon as page 2
    // has come in. Pages 1 and 2 then give the 50 rows.
    m_api->now = QDateTime::currentSecsSinceEpoch() + 7200;
    m_fake.refuseRefresh = true;
    m_fake.releaseHeld();
    QTRY_VERIFY_WITH_TIMEOUT(!m_model->isLoading(), kHangMs);
    QCOMPARE(m_model->rowCount(), 50);
    QVERIFY(!m_model->loadError().isEmpty());

    m_fake.refuseRefresh = false;
    // Fetches the missing page 3, and completing the list clears the error.
    m_model->loadNextPage();
    QTRY_VERIFY_WITH_TIMEOUT(!m_model->isLoading(), kHangMs);
    QCOMPARE(m_model->rowCount(), liveWriteOffs());
    QCOMPARE(m_model->loadError(), QString());
}

void TestWriteOffModel::viewFiltersAndTotal()
{
    FilterWriteOffModel view(m_model);
    QAbstractItemModelTester tester(&view, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy total(&view, &FilterWriteOffModel::totalAmountChanged);
    m_model->update(QJsonDocument::fromJson(R"({"writeoffs": [
        {"id": 1, "warehouse_id": 3, "amount": 1000.4, "comment": "Разбили ПОСУДУ",
         "warehouse": {"name": "Бар"}, "warehouseWriteoffReason": {"name": "Бой"}},
        {"id": 2, "warehouse_id": 4, "amount": 250, "warehouse": {"name": "Кухня"},
         "createdBy": {"userGeneral": {"firstname": "Анна", "lastname": "Ким"}}},
        {"id": 3, "warehouse_id": 3, "amount": 2000000000.0}
    ]})")
                            .object());
    QCOMPARE(total.count(), 1);
    // 1000.4 + 250 + 2000000000 comes out as 2000001250: the fraction does not reach the total.
    QCOMPARE(view.totalAmount(), 2000001250.0);
    view.filterByWarehouseId(3);
    QCOMPARE(view.rowCount(), 2);
    QCOMPARE(view.totalAmount(), 2000001000.0);
    // Choosing the same warehouse again leaves the signal count at 2.
    view.filterByWarehouseId(3);
    QCOMPARE(total.count(), 2);
    // Lifts the warehouse filter so that the name search runs over all three rows.
    view.filterByWarehouseId(0);
    view.filterByName(QStringLiteral("посуду"));
    QCOMPARE(view.rowCount(), 1);
    // The word is nowhere in the JSON above, yet two rows match; entries 1 and 3 are the two
    // without createdBy.
    view.filterByName(QStringLiteral("терминал"));
    QCOMPARE(view.rowCount(), 2);
    QCOMPARE(m_model->index(0, 0).data(WriteOffModel::itemsRole).toList().size(), 0);
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QCoreApplication app(argc, argv);
    TestWriteOffModel test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_writeoffmodel.moc"

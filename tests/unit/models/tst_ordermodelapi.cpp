/*
 * Runs the orders model against the real API class and handler, which talk over HTTP to a fake
 * owner server in this process. The server starts once and is set as the proxy; init then builds
 * the environment, API, model and handler anew for each test, signs in and forgets the requests
 * made so far. Tests trigger a page, wait for loading to end, and compare the rows with the page
 * numbers the server recorded. cleanup lets the thread pool finish before it deletes anything.
 */
#include "api/kpnolvaapi.h"
#include "core/appenv.h"
#include "core/kpnolvapihandler.h"
#include "fakeownerapi.h"
#include "models/orders/ordermodel.h"
#include "models/orders/orderstatusesmodel.h"
#include "plainhttp.h"
#include "testenvironment.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QTest>
#include <QThreadPool>

namespace {

const QString kOrders = QStringLiteral("/nolva/v1/orders");

// Returns the page parameter of each orders request in the order recorded, as text; a request
// without the parameter adds an empty string.
QStringList pagesAsked(const FakeOwnerApi& fake)
{
    QStringList pages;
    for (const RecordedRequest& request : fake.requestsTo(kOrders))
        pages.append(FakeOwnerApi::queryOf(request).queryItemValue(QStringLiteral("page")));
    return pages;
}

} // namespace

// The orders list reading its further pages from the owner API over HTTP.
class TestOrderModelApi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void nextPageComesFromTheOwnerApi();
    void failedPageWaitsForTheOwnersRetry();
    void firstPageThroughTheHandlerFillsTheOrders();

private:
    // Shared by all tests of the class, so init has to reset its data, faults and recorded
    // requests. The four pointers below are made in init and deleted in cleanup.
    FakeOwnerApi m_fake;
    AppEnv* m_env = nullptr;
    KPNolvaApi* m_api = nullptr;
    OrderModel* m_model = nullptr;
    KPNolvApiHandler* m_handler = nullptr;
};

void TestOrderModelApi::initTestCase()
{
    QVERIFY(m_fake.listen());
    // Comes after listen, because the port has to be known by then.
    TestEnvironment::useProxy(m_fake.port());
}

void TestOrderModelApi::init()
{
    m_fake.setData(FakeOwnerData::small());
    m_fake.clearPageFaults();
    m_env = new AppEnv;
    // A period wide enough for every order of the fake, more than one page of them.
    m_env->periodStart = QDateTime(QDate(2000, 1, 1), QTime(0, 0));
    m_env->periodEnd = QDateTime(QDate(2100, 1, 1), QTime(0, 0));
    m_api = new KPNolvaApi(m_env);
    PlainHttp::use(*m_api);
    // The tests ask for orders as a signed-in owner, so the sign-in must finish before init goes
    // on.
    const APIFuture auth = m_api->requestAuth(
            QStringLiteral("cafe"), QStringLiteral("owner@cafe.test"), QStringLiteral("secret"));
    QVERIFY(QTest::qWaitFor([&auth] { return auth.isFinished(); }, kHangMs));
    // Drops the sign-in traffic, so the tests see only the requests they cause.
    m_fake.clearRequests();

    m_model = new OrderModel;
    new QAbstractItemModelTester(m_model, QAbstractItemModelTester::FailureReportingMode::QtTest,
                                 m_model);
    m_model->setApiPtr(m_api);
    m_handler = new KPNolvApiHandler(m_env);
    m_model->setApiHandlerPtr(m_handler);
    // nextPageComesFromTheOwnerApi wants a colour for each order it loads, so the status names
    // here have to cover those in the fake's orders.
    m_env->orderStatusesModel->update(QJsonObject{
            {"statuses",
             QJsonArray{QJsonObject{{"name", "closed"}, {"color", "#336699"}, {"is_active", true}},
                        QJsonObject{{"name", "new"}, {"color", "#00AA00"}, {"is_active", true}}}}});
    // Page 1 counts as loaded although no rows were put in. The next request is therefore for page
    // 2, and the rows found later all come from it.
    m_model->paging.startListing(5);
}

void TestOrderModelApi::cleanup()
{
    // Work still on the pool may use the objects deleted below. The model and handler go before
    // the API and environment they were given.
    QVERIFY(TestEnvironment::waitForPoolIdle());
    delete m_model;
    delete m_handler;
    delete m_api;
    delete m_env;
}

void TestOrderModelApi::nextPageComesFromTheOwnerApi()
{
    m_model->loadNextPage();
    QTRY_VERIFY_WITH_TIMEOUT(!m_model->paging.isLoading, kHangMs);
    // Exactly one request was sent, and its page is compared as text because it is read from the
    // query string.
    QCOMPARE(pagesAsked(m_fake), QStringList({"2"}));
    QVERIFY(m_model->rowCount() > 0);
    QCOMPARE(m_model->paging.currentPage, 2);
    // Flattened by the analytics, with the colour of each order's status.
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex index = m_model->index(row);
        QVERIFY(!index.data(OrderModel::uuidRole).toString().isEmpty());
        const QString status = index.data(OrderModel::statusRole).toString();
        // The expected colour is looked up by the order's own status, so the test does not depend
        // on which statuses the page holds.
        QCOMPARE(index.data(OrderModel::statusColorRole).toString(),
                 m_env->orderStatusesModel->colorByName(status));
        QVERIFY(!index.data(OrderModel::statusColorRole).toString().isEmpty());
    }
}

void TestOrderModelApi::failedPageWaitsForTheOwnersRetry()
{
    // The server will answer page 2 with HTTP 503 until clearPageFaults is called.
    m_fake.failPage(kOrders, 2, 503);
    m_model->loadNextPage();
    QVERIFY(m_model->paging.isLoading);
    QTRY_VERIFY_WITH_TIMEOUT(!m_model->paging.isLoading, kHangMs);
    QCOMPARE(m_model->rowCount(), 0);
    // The page number is back at 1, so the retry asks for page 2 again.
    QCOMPARE(m_model->paging.currentPage, 1);
    QVERIFY(m_model->listEnd()->failed());
    QVERIFY(!m_model->listEnd()->failureText().isEmpty());

    // The next scroll asks nothing: the failure stands until the owner tries again.
    m_fake.clearPageFaults();
    // The server would answer properly by now, so only the standing failure can hold this request
    // back.
    m_model->loadNextPage();
    QVERIFY(!m_model->paging.isLoading);
    QCOMPARE(pagesAsked(m_fake), QStringList({"2"}));
    m_model->listEnd()->retry();
    // retry clears the failure at once, before the new answer has arrived.
    QVERIFY(!m_model->listEnd()->failed());
    QTRY_VERIFY_WITH_TIMEOUT(!m_model->paging.isLoading, kHangMs);
    QCOMPARE(pagesAsked(m_fake), QStringList({"2", "2"}));
    QCOMPARE(m_model->paging.currentPage, 2);
    QVERIFY(m_model->rowCount() > 0);
}

void TestOrderModelApi::firstPageThroughTheHandlerFillsTheOrders()
{
    const APIFuture first = m_api->requestOrdersByPage(1);
    // The result is read only after the future has finished; asking earlier would block this
    // thread.
    QVERIFY(QTest::qWaitFor([&first] { return first.isFinished(); }, kHangMs));
    // This test fills the environment's own orderModel, not m_model. Its page count comes from the
    // answer, and hasNextPage below depends on it.
    m_env->orderModel->paging.startListing(first.result().value("pagesCount").toInt());
    m_handler->updateOrdersPageInfo(first.result());
    // The expected count comes from flattening the same answer again, so the size of the fake's
    // page is not written into the test.
    QCOMPARE(m_env->orderModel->rowCount(),
             m_handler->getOrdersPageInfo(first.result()).value("orders").toArray().size());
    QVERIFY(m_env->orderModel->rowCount() > 0);
    QVERIFY(m_env->orderModel->paging.hasNextPage());
    m_env->orderModel->clearModel();
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QCoreApplication app(argc, argv);
    TestOrderModelApi test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ordermodelapi.moc"

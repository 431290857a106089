/*
 * Drives AppCore's queries against a fake owner API and checks what each one requests, what it
 * leaves in the models and environment, and how it calls back. A test signs in, clears the
 * recorded requests, passes a ScriptCalls function to a query and waits for exactly one call on
 * the GUI thread. A callback argument of false means success, a text is the failure, and a call
 * with no arguments belongs to a query that a later one overtook. The fake's data and faults must
 * be set before the query that is meant to meet them.
 */
#include "api/badanswerexception.h"
#include "api/networkexception.h"
#include "appcorefixture.h"
#include "core/filtersmodel.h"
#include "entities/client.h"
#include "entities/order.h"
#include "models/filters/paymentstatusfiltermodel.h"
#include "models/journal/transactionmodel.h"
#include "models/orders/filteredordersmodel.h"
#include "models/orders/ordermodel.h"
#include "models/picklists/pointmodel.h"
#include "models/stock/categorymodel.h"
#include "models/stock/remainsmodel.h"
#include "models/stock/writeoffmodel.h"
#include "testenvironment.h"

#include <QAbstractItemModelTester>
#include <QGuiApplication>
#include <QSet>
#include <QSignalSpy>
#include <QThread>

#include <functional>
#include <limits>
#include <thread>

using namespace AppCoreTest;

namespace {

// The write-offs come from a second API client with its own prefix and its own token, so their
// tests look for a sign-in under this path as well as for the pages.
const QString kSpa = QStringLiteral("/spa/v1");
const QString kRemains = kNolva + "/warehouse/remainings";
const QString kWriteOffs = kSpa + "/warehouse/writeoffs";
const QString kOrders = kNolva + "/orders";

// The text a 500 answer is expected to become by the time it reaches a callback. It is built from
// the exception itself, so a change of wording there does not break these tests.
QString internalServerError()
{
    return NetworkException(QNetworkReply::InternalServerError).message();
}

// An absent, null or empty deleted_at gives an empty string here, so all three count as live; any
// non-empty text marks the row as deleted.
bool isDeleted(const QJsonObject& row)
{
    return !row.value("deleted_at").toString().isEmpty();
}

// One stock row as the fake serves it. Its worth is price times quantity, which the total tests
// rely on, and the nomenclature id is kept apart from the row id: row 1 refers to nomenclature
// 501.
QJsonObject remainsRow(int id, int warehouse, int category, double price, double quantity,
                       bool low = false)
{
    return {{"id", id},
            {"quantity", quantity},
            {"price", price},
            {"warehouse_id", warehouse},
            {"is_low_quantity", low},
            {"nomenclature", QJsonObject{{"id", 500 + id},
                                         {"name", QStringLiteral("Товар %1").arg(id)},
                                         {"category_id", category},
                                         {"measurementUnit", QJsonObject{{"short_name", "кг"}}}}}};
}

// Keeps the requests whose path equals the given one exactly, in the order they arrived. Longer
// paths under the same prefix are not included.
QList<RecordedRequest> requestsUnder(const QList<RecordedRequest>& requests, const QString& path)
{
    QList<RecordedRequest> matching;
    for (const RecordedRequest& request : requests) {
        if (request.path() == path)
            matching.append(request);
    }
    return matching;
}

// Gives an empty string both for a parameter that was not sent and for one sent empty. Where the
// difference matters, the tests ask hasQueryItem() instead.
QString queryValue(const RecordedRequest& request, const QString& key)
{
    return FakeOwnerApi::queryOf(request).queryItemValue(key);
}

// What a remains request asked for: page, warehouse, category and "with transactions".
QStringList remainsListingOf(const RecordedRequest& request)
{
    return {queryValue(request, "page"), queryValue(request, "warehouse_id"),
            queryValue(request, "nomenclature_category_id"),
            queryValue(request, "with_transactions")};
}

// The page numbers in order of arrival, duplicates kept, so a page asked for twice shows up in a
// comparison. No requests give an empty list.
QStringList pagesAsked(const QList<RecordedRequest>& requests)
{
    QStringList pages;
    for (const RecordedRequest& request : requests)
        pages.append(queryValue(request, "page"));
    return pages;
}

} // namespace

// Script callbacks as QML hands them over, recording every call's arguments and whether it
// came on the GUI thread.
class ScriptCalls : public QObject
{
    Q_OBJECT

public:
    // Builds a script function that forwards its arguments to record(), so a query can be handed a
    // real QJSValue and still report to C++.
    ScriptCalls()
    {
        // The object has no parent and lives on the test's stack. Without this the engine would
        // take ownership of what newQObject() wraps, and its garbage collector could delete it.
        QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
        m_engine.globalObject().setProperty("recorder", m_engine.newQObject(this));
        // The script's arguments object is only array-like; slicing it makes a true array, which
        // converts to the QVariantList that record() takes.
        m_function = m_engine.evaluate(
                "(function() { recorder.record(Array.prototype.slice.call(arguments)); })");
    }

    QJSValue function() const { return m_function; }
    qsizetype count() const { return m_calls.size(); }
    // A call that has not happened gives the same empty list as a call without arguments, so
    // count() has to be checked first wherever an empty list is the expected result.
    QVariantList arguments(int call = 0) const { return m_calls.value(call); }
    bool allOnGuiThread() const { return m_offThread == 0; }

    // Stores the arguments before running onCall, so the hook already sees this call in count()
    // and arguments().
    Q_INVOKABLE void record(const QVariantList& arguments)
    {
        // The application object's thread stands for the GUI thread. Calls from elsewhere are
        // counted rather than failed here, and waitForOneCall() and overtake() check the count on
        // the test's side.
        if (QThread::currentThread() != qApp->thread())
            ++m_offThread;
        m_calls.append(arguments);
        if (onCall)
            onCall();
    }

    // Runs inside each call, to see what the callback sees.
    std::function<void()> onCall;

private:
    QJSEngine m_engine;
    QJSValue m_function;
    QList<QVariantList> m_calls;
    int m_offThread = 0;
};

// The on-demand queries of AppCore against the fake owner API: what each asks, what it fills,
// and the one call of its callback, failures included.
class TestAppCoreQueries : public AppCoreFixture
{
    Q_OBJECT

private slots:
    // The fake is started once for the whole run, while each test, and each data row of a test,
    // gets a core created before it and destroyed after it.
    void initTestCase() { startFake(); }
    void init() { createCore(); }
    void cleanup() { destroyCore(); }

    void clientCardWithTheClientsOrders();
    void clientCardWhoseOrdersFail();
    void clientCardThatFails();
    void guestKnownByUuidAlone();
    void guestKnownByIdAlone();
    void guestKnownByNeither();
    void clientOrdersReadOnAsTheOwnerScrolls();
    void laterClientCardWins();
    void subCategoriesAreCachedWhenFound();
    void remainsFirstPageThenTheModelsOwnPaging();
    void failedRemainsReachTheCallback();
    void laterRemainsListingWins();
    void stockTotals_data();
    void stockTotals();
    void laterStockTotalWins_data();
    void laterStockTotalWins();
    void writeOffsCallBackAfterTheFirstPage();
    void overlappingWriteOffLoads();
    void failedWriteOffsReachTheCallback_data();
    void failedWriteOffsReachTheCallback();
    void writeOffSessionEndsWithTheOwnerSessionAtOnce();
    void writeOffsLoadAfterTheServerRevokedTheirToken_data();
    void writeOffsLoadAfterTheServerRevokedTheirToken();
    void ordersRefresh();
    void failedOrdersRefreshKeepsTheOrders();
    void deletedReceiptOutOfTheOrderPage();
    void cashJournal_data();
    void cashJournal();
    void salesOfTheChosenPoints();
    void failedSalesReportTheirError_data();
    void failedSalesReportTheirError();
    void salesTotalBeyondInt();
    void appliedChipsWithoutPointsOrPeriodOnlyFilter();
    void appliedPointChipReloadsTheFigures();
    void hugeOrderAmountBoundsDoNotOverflow();
    void selectionSlotsDropTheChipsTheyOverride_data();
    void selectionSlotsDropTheChipsTheyOverride();

private:
    // The full sign-in, for tests that need the lists it loads, such as the points.
    // signInForQueries() is the lighter way when the tokens and credentials are enough.
    void signInCafe()
    {
        signIn("cafe", "owner@cafe.test", "secret");
        // The refreshes that follow a sign-in end before the query under test begins.
        waitUntilQuiet();
        // Drops the sign-in's own requests, so that a test can count from zero and treat the first
        // recorded request as its query's.
        m_fake.clearRequests();
    }
    // Until no request is on its way; the cleanup's blocking wait must find nothing to wait for.
    void waitUntilQuiet()
    {
        // No list has a size of -1, so the loop settles the pool at least once. It repeats because
        // handling one answer may start another request: only a pass that adds nothing to the
        // record ends it.
        qsizetype seen = -1;
        while (seen != m_fake.requests().size()) {
            seen = m_fake.requests().size();
            QVERIFY(settlePool());
        }
    }
    // The tokens alone, for the queries that need none of the refreshed lists.
    void signInForQueries()
    {
        // Asks for the token directly on the API client instead of going through the fixture's
        // signIn(), so the list refreshes that follow that one do not start.
        APIFuture auth = m_core->nolvaApi.requestAuth("cafe", "owner@cafe.test", "secret");
        QTRY_VERIFY_WITH_TIMEOUT(auth.isFinished(), kHangMs);
        // The credentials are stored by hand because the write-off client signs in with them
        // later. The write-off tests change the password here to have that second sign-in refused.
        m_env->domain = QStringLiteral("cafe");
        m_env->username = QStringLiteral("owner@cafe.test");
        m_env->password = QStringLiteral("secret");
        m_fake.clearRequests();
    }
    // Waits for the single call and then for anything else still on its way.
    void waitForOneCall(const ScriptCalls& calls)
    {
        // The count is compared twice: the first check waits for the call to come, and the second,
        // after the pool has settled, catches a query that calls back again. A failed check leaves
        // only this helper, by default, and the test's next lines still run.
        QTRY_COMPARE_WITH_TIMEOUT(calls.count(), 1, kHangMs);
        QVERIFY(settlePool());
        QCOMPARE(calls.count(), 1);
        QVERIFY(calls.allOnGuiThread());
    }
    // Holds the answers of path until the first request for it has reached the fake; later
    // requests pass, and the answers held wait for releaseHeld().
    void holdFirstRequest(const QString& path)
    {
        // The path is remembered because waitUntilHeldRequestArrived() must watch the same one.
        // One path can be armed at a time; a second call replaces the first.
        m_fake.setFault("GET", path, FakeFault::held());
        m_armedPath = path;
    }
    void waitUntilHeldRequestArrived()
    {
        // The fault may be cleared only after the request has arrived. Cleared earlier, the first
        // request would be answered normally and nothing would be overtaken.
        QTRY_VERIFY_WITH_TIMEOUT(!m_fake.requestsTo(m_armedPath).isEmpty(), kHangMs);
        m_fake.clearFaults();
    }
    // Asks twice (ask 0, then ask 1), the first ask's answers at path held until the second
    // ask has called back; then they land. Once allAnswered() holds and the answers have been
    // applied, the first ask, overtaken, has called back once, with no failure and no figures.
    void overtake(const QString& path, ScriptCalls& overtaken, ScriptCalls& calls,
                  const std::function<void(int ask, const ScriptCalls&)>& ask,
                  const std::function<bool()>& allAnswered)
    {
        // The hold has to be in place before the first ask, and the second ask must wait until the
        // first request is at the fake. Otherwise the two could arrive in either order and the
        // held answer might belong to the later ask.
        holdFirstRequest(path);
        ask(0, overtaken);
        waitUntilHeldRequestArrived();
        ask(1, calls);
        // The later ask finishes while the earlier one is still held. Releasing the old answer
        // only after this makes it the last to land, which is the case where it could overwrite
        // newer data.
        QTRY_COMPARE_WITH_TIMEOUT(calls.count(), 1, kHangMs);
        m_fake.releaseHeld();
        QTRY_VERIFY_WITH_TIMEOUT(allAnswered(), kHangMs);
        QVERIFY(settlePool());
        QTRY_COMPARE_WITH_TIMEOUT(overtaken.count(), 1, kHangMs);
        // No arguments at all, unlike the single false of a success or the text of a failure: the
        // script can tell that its question was dropped. The count has just been checked, so the
        // empty list does come from a call.
        QCOMPARE(overtaken.arguments(), QVariantList());
        QVERIFY(overtaken.allOnGuiThread());
        // Checked again after the old answer has landed, since that answer must not make the later
        // callback run a second time.
        QCOMPARE(calls.count(), 1);
    }
    QJsonObject clientWithOrders() const;
    // A client with orders over several pages, their live count under "liveOrders".
    QJsonObject busiestClient();
    void askForClient(const QJsonObject& client, const ScriptCalls& calls)
    {
        m_core->getClientInformation(client.value("uuid").toString(), client.value("id").toInt(),
                                     calls.function());
    }
    void setRemains(const QJsonArray& rows);
    QString m_armedPath;
};

// Finds the first client with 2 to 20 live orders and returns a copy with that number added under
// "liveOrders". Deleted orders are left out, as the model is expected to leave them out. An empty
// object means the data holds no such client.
QJsonObject TestAppCoreQueries::clientWithOrders() const
{
    QHash<QString, int> liveOrders;
    for (const QJsonValue& value : m_fake.data().orders) {
        const QJsonObject order = value.toObject();
        if (!isDeleted(order))
            ++liveOrders[order.value("client_uuid").toString()];
    }
    for (const QJsonValue& value : m_fake.data().clients) {
        QJsonObject client = value.toObject();
        const int count = liveOrders.value(client.value("uuid").toString());
        // At least two orders make a list worth checking, and at most 20 let them arrive with a
        // single request: the card test expects one page and no next one.
        if (count > 1 && count <= 20) {
            client.insert("liveOrders", count);
            return client;
        }
    }
    return {};
}

// Changes the fake's data so that its first client owns the first 55 orders, or all of them if
// there are fewer, and returns that client with its live count. It has to run before the card is
// asked for.
QJsonObject TestAppCoreQueries::busiestClient()
{
    FakeOwnerData data = m_fake.data();
    QJsonObject client = data.clients.first().toObject();
    const QString uuid = client.value("uuid").toString();
    // Enough of the fake's orders become the guest's to fill a few pages.
    for (qsizetype i = 0; i < data.orders.size() && i < 55; ++i) {
        // A JSON array hands out copies, so the changed order must be put back with replace().
        // Both the uuid and the embedded client are rewritten, otherwise the order would name two
        // different guests.
        QJsonObject order = data.orders.at(i).toObject();
        order.insert("client_uuid", uuid);
        order.insert("client", client);
        data.orders.replace(i, order);
    }
    m_fake.setData(data);
    // Counts over all orders, not just the 55 reassigned ones, because the client may already have
    // owned some further down the list. Deleted ones are left out, so the result can be below 55.
    int liveOrders = 0;
    for (const QJsonValue& value : std::as_const(data.orders)) {
        const QJsonObject order = value.toObject();
        liveOrders += !isDeleted(order) && order.value("client_uuid").toString() == uuid;
    }
    // Added to the returned copy only, after the data has been stored, so the fake never serves
    // this helper key.
    client.insert("liveOrders", liveOrders);
    return client;
}

// Replaces every stock row of the fake and leaves its other data as it was. Call it before the
// query whose answer should hold these rows.
void TestAppCoreQueries::setRemains(const QJsonArray& rows)
{
    FakeOwnerData data = m_fake.data();
    data.remainings = rows;
    m_fake.setData(data);
}

void TestAppCoreQueries::clientCardWithTheClientsOrders()
{
    signInForQueries();
    const QJsonObject wanted = clientWithOrders();
    QVERIFY(!wanted.isEmpty());
    // Watches the model's signals for the rest of the test and fails it when row insertions,
    // removals or resets contradict the model's contents.
    QAbstractItemModelTester tester(m_env->clientOrderModel);
    QSignalSpy refilled(m_core, &AppCore::clientChanged);
    ScriptCalls calls;
    askForClient(wanted, calls);
    waitForOneCall(calls);
    // A lone false is how a query reports success; a failure would put its text in the same place.
    QCOMPARE(calls.arguments(), QVariantList{false});
    // One notification for the whole refill, although two answers make it up. The page bound to
    // the card is refreshed once, not once per request.
    QCOMPARE(refilled.count(), 1);

    // The orders first, then the card, one after the other.
    const QList<RecordedRequest> seen = m_fake.requests();
    QCOMPARE(seen.size(), 2);
    QCOMPARE(seen.at(0).path(), kOrders);
    QCOMPARE(queryValue(seen.at(0), "client_uuid"), wanted.value("uuid").toString());
    QCOMPARE(queryValue(seen.at(0), "page"), QStringLiteral("1"));
    QCOMPARE(seen.at(1).path(),
             kNolva + QStringLiteral("/marketing/clients/%1").arg(wanted.value("id").toInt()));

    const Client* card = m_core->getclient();
    QCOMPARE(card->uuid, wanted.value("uuid").toString());
    QCOMPARE(card->id, wanted.value("id").toInt());
    QCOMPARE(card->firstname, wanted.value("firstname").toString());
    OrderModel* orders = m_env->clientOrderModel;
    // The fake's deleted orders of this client are not in the expected number, so a row too many
    // here means a deleted order got through.
    QCOMPARE(orders->rowCount(), wanted.value("liveOrders").toInt());
    for (int row = 0; row < orders->rowCount(); ++row)
        QCOMPARE(orders->at(row)->clientUuid, wanted.value("uuid").toString());
    QCOMPARE(orders->paging.pagesCount, 1);
    QVERIFY(!orders->paging.hasNextPage());
}

void TestAppCoreQueries::clientCardWhoseOrdersFail()
{
    signInForQueries();
    const QJsonObject wanted = clientWithOrders();
    ScriptCalls first;
    askForClient(wanted, first);
    waitForOneCall(first);
    // The first load has to fill the list, otherwise the empty list expected after the failure
    // would prove nothing.
    QVERIFY(m_env->clientOrderModel->rowCount() > 0);
    QCOMPARE(m_core->getclient()->ordersError, QString());

    // Only the orders request fails. The card is asked for at another path and still answers,
    // which separates a partial failure from a failed card.
    m_fake.failPage(kOrders, 1);
    m_fake.clearRequests();
    QSignalSpy refilled(m_core, &AppCore::clientChanged);
    ScriptCalls calls;
    askForClient(wanted, calls);
    waitForOneCall(calls);
    // The card still comes and the page opens; it says the orders did not, instead of
    // showing the previous client's or none as if there were none.
    QCOMPARE(calls.arguments(), QVariantList{false});
    QCOMPARE(refilled.count(), 1);
    QCOMPARE(
            stepsSeen(m_fake.requests()),
            (QStringList{"/orders",
                         QStringLiteral("/marketing/clients/%1").arg(wanted.value("id").toInt())}));
    QCOMPARE(m_core->getclient()->uuid, wanted.value("uuid").toString());
    // Read by property name, the way QML reaches it, so the test also covers that the error is
    // exposed and not just stored.
    QCOMPARE(m_core->getclient()->property("ordersError").toString(),
             NetworkException(QNetworkReply::InternalServerError).message());
    QCOMPARE(m_env->clientOrderModel->rowCount(), 0);
}

void TestAppCoreQueries::clientCardThatFails()
{
    signInForQueries();
    const QJsonObject wanted = clientWithOrders();
    const int id = wanted.value("id").toInt();
    // The fault sits on this one client's path, so the orders request before it succeeds.
    m_fake.setFault("GET", kNolva + QStringLiteral("/marketing/clients/%1").arg(id),
                    FakeFault::answer(500, R"({"message":"boom"})"));
    ScriptCalls calls;
    askForClient(wanted, calls);
    waitForOneCall(calls);
    // The callback gets the text for the HTTP status, not the "boom" from the answer's body.
    QCOMPARE(calls.arguments(),
             QVariantList{NetworkException(QNetworkReply::InternalServerError).message()});
    // A failed card leaves a blank client, with id 0 and no name, rather than the details of
    // whoever was shown before.
    QCOMPARE(m_core->getclient()->id, 0);
    QCOMPARE(m_core->getclient()->firstname, QString());
    // The orders were read before the card failed, and they stay in the list.
    QCOMPARE(m_env->clientOrderModel->rowCount(), wanted.value("liveOrders").toInt());
}

// Without an id there is no card to ask for: the guest's orders come, and no failure.
void TestAppCoreQueries::guestKnownByUuidAlone()
{
    signInForQueries();
    QJsonObject wanted = clientWithOrders();
    const int liveOrders = wanted.value("liveOrders").toInt();
    // An id of 0 means the client has no id. The query then skips the card request and still
    // counts as a success.
    wanted.insert("id", 0);
    ScriptCalls calls;
    askForClient(wanted, calls);
    waitForOneCall(calls);
    QCOMPARE(calls.arguments(), QVariantList{false});
    QCOMPARE(stepsSeen(m_fake.requests()), QStringList{"/orders"});
    QCOMPARE(m_env->clientOrderModel->rowCount(), liveOrders);
}

// A guest known only by id: the card names the uuid the guest's orders are asked for by, never
// an empty one that would bring the orders of no guest.
void TestAppCoreQueries::guestKnownByIdAlone()
{
    signInForQueries();
    QJsonObject wanted = clientWithOrders();
    const QString uuid = wanted.value("uuid").toString();
    // Without the uuid the usual order of requests is reversed: the card must come first, since
    // its answer supplies the uuid that the orders request needs.
    wanted.insert("uuid", QString());
    ScriptCalls calls;
    askForClient(wanted, calls);
    waitForOneCall(calls);
    QCOMPARE(calls.arguments(), QVariantList{false});
    const QList<RecordedRequest> seen = m_fake.requests();
    QCOMPARE(stepsSeen(seen),
             (QStringList{QStringLiteral("/marketing/clients/%1").arg(wanted.value("id").toInt()),
                          "/orders"}));
    // The second request carries the uuid taken from the card's answer; the test itself passed
    // only the id.
    QCOMPARE(queryValue(seen.at(1), "client_uuid"), uuid);
    QCOMPARE(m_core->getclient()->uuid, uuid);
    OrderModel* orders = m_env->clientOrderModel;
    QCOMPARE(orders->rowCount(), wanted.value("liveOrders").toInt());
    for (int row = 0; row < orders->rowCount(); ++row)
        QCOMPARE(orders->at(row)->clientUuid, uuid);
}

void TestAppCoreQueries::guestKnownByNeither()
{
    signInForQueries();
    ScriptCalls first;
    // Fills the list with another guest's orders first, so the check below can tell a cleared list
    // from one that was never filled.
    askForClient(clientWithOrders(), first);
    waitForOneCall(first);
    QVERIFY(m_env->clientOrderModel->rowCount() > 0);
    m_fake.clearRequests();
    ScriptCalls calls;
    // With neither key there is nothing to ask, yet the callback still runs once and reports
    // success, so a page waiting for it does not hang.
    askForClient(QJsonObject{{"uuid", ""}, {"id", 0}}, calls);
    waitForOneCall(calls);
    QCOMPARE(calls.arguments(), QVariantList{false});
    QCOMPARE(m_fake.requests().size(), 0);
    // Nothing of the previous guest stays, and nothing is read on as the page scrolls.
    QCOMPARE(m_env->clientOrderModel->rowCount(), 0);
    m_env->clientOrderModel->loadNextPage();
    QCOMPARE(m_fake.requests().size(), 0);
}

// Past the first page, the guest's orders come page by page as the owner scrolls, each asked
// for by the same guest's uuid.
void TestAppCoreQueries::clientOrdersReadOnAsTheOwnerScrolls()
{
    signInForQueries();
    const QJsonObject wanted = busiestClient();
    const QString uuid = wanted.value("uuid").toString();
    const int liveOrders = wanted.value("liveOrders").toInt();
    OrderModel* orders = m_env->clientOrderModel;
    QAbstractItemModelTester tester(orders);
    ScriptCalls calls;
    askForClient(wanted, calls);
    waitForOneCall(calls);
    const int firstPage = orders->rowCount();
    // The fixture data must give more than one page, or the paging below would never run. On
    // failure the message shows the live count.
    QVERIFY2(firstPage > 0 && firstPage < liveOrders, qPrintable(QString::number(liveOrders)));
    QVERIFY(orders->paging.hasNextPage());
    // Clears the request for page 1, so the record that follows starts with page 2.
    m_fake.clearRequests();
    while (orders->paging.hasNextPage()) {
        const int before = orders->rowCount();
        orders->loadNextPage();
        // Waits for this page's effect before the next is asked: either rows have been added, or
        // loading has ended without any. The second wait lets the model finish its bookkeeping, so
        // hasNextPage() is read in a settled state.
        QTRY_VERIFY_WITH_TIMEOUT(orders->rowCount() > before || !orders->paging.isLoading, kHangMs);
        QTRY_VERIFY_WITH_TIMEOUT(!orders->paging.isLoading, kHangMs);
    }
    // Equal to the live count, so no order was lost or repeated at a page boundary.
    QCOMPARE(orders->rowCount(), liveOrders);
    for (int row = 0; row < orders->rowCount(); ++row)
        QCOMPARE(orders->at(row)->clientUuid, uuid);
    const QList<RecordedRequest> seen = m_fake.requests();
    QVERIFY(!seen.isEmpty());
    for (qsizetype i = 0; i < seen.size(); ++i) {
        QCOMPARE(seen.at(i).path(), kOrders);
        QCOMPARE(queryValue(seen.at(i), "client_uuid"), uuid);
        // Request 0 asks for page 2, request 1 for page 3 and so on. A skipped, repeated or
        // reordered page breaks the match.
        QCOMPARE(queryValue(seen.at(i), "page"), QString::number(i + 2));
    }
}

void TestAppCoreQueries::laterClientCardWins()
{
    signInForQueries();
    const QJsonObject late = clientWithOrders();
    QJsonObject last;
    // Ends up with the last live client that is not the first ask's client. The two must differ,
    // or the final uuid check could not tell which card won.
    for (const QJsonValue& value : m_fake.data().clients) {
        if (value.toObject().value("uuid") != late.value("uuid") && !isDeleted(value.toObject()))
            last = value.toObject();
    }
    QVERIFY(!last.isEmpty());

    ScriptCalls overtaken;
    ScriptCalls calls;
    // Both answers in: the overtaken card has arrived and was dropped.
    overtake(
            kOrders, overtaken, calls,
            [&](int ask, const ScriptCalls& asked) { askForClient(ask == 0 ? late : last, asked); },
            [this] { return m_fake.requests().size() == 4; });
    QCOMPARE(m_core->getclient()->uuid, last.value("uuid").toString());
}

void TestAppCoreQueries::subCategoriesAreCachedWhenFound()
{
    signInForQueries();
    // The expected ids come from the fake's own data: children of category 1 that are not deleted.
    // Sets are compared, so the order in which the categories arrive does not matter.
    QSet<int> expected;
    for (const QJsonValue& value : m_fake.data().categories) {
        const QJsonObject category = value.toObject();
        if (category.value("parent_id").toInt() == 1 && !isDeleted(category))
            expected.insert(category.value("id").toInt());
    }
    QVERIFY(!expected.isEmpty());

    ScriptCalls found;
    m_core->getSubCategories(1, 7, found.function());
    waitForOneCall(found);
    QCOMPARE(found.arguments(), QVariantList{false});
    const QList<RecordedRequest> asked = m_fake.requests();
    QCOMPARE(stepsSeen(asked), QStringList{"/nomenclature-categories"});
    for (const RecordedRequest& request : asked)
        QCOMPARE(queryValue(request, "parent_id"), QStringLiteral("1"));
    QSet<int> cached;
    for (const QJsonValue& value : m_env->categoryModel->getSubCategories(1))
        cached.insert(value.toObject().value("id").toInt());
    QCOMPARE(cached, expected);

    // A cached answer calls back at once and asks nothing.
    m_fake.clearRequests();
    ScriptCalls again;
    // The second argument differs from the first call's, 0 instead of 7, and the cached answer is
    // still used.
    m_core->getSubCategories(1, 0, again.function());
    // Compared without waiting, so the callback must have run inside getSubCategories() itself.
    QCOMPARE(again.count(), 1);
    QVERIFY(TestEnvironment::waitForPoolIdle());
    QVERIFY(m_fake.requests().isEmpty());

    // A category without sub-categories is asked again each time.
    QList<qsizetype> askedAfter;
    for (int call = 0; call < 2; ++call) {
        ScriptCalls none;
        // Category 2 has no sub-categories in the fake. An empty result is a success, but it is
        // not remembered as one.
        m_core->getSubCategories(2, 0, none.function());
        waitForOneCall(none);
        QCOMPARE(none.arguments(), QVariantList{false});
        askedAfter.append(m_fake.requests().size());
    }
    QVERIFY(askedAfter.first() > 0);
    // The record is not cleared between the two calls, so asking again doubles it: n requests
    // after the first call and 2n after the second. Had the empty answer been cached, the count
    // would have stayed at n.
    QCOMPARE(askedAfter.last(), 2 * askedAfter.first());
    for (const RecordedRequest& request : m_fake.requests())
        QCOMPARE(queryValue(request, "parent_id"), QStringLiteral("2"));
    QVERIFY(m_env->categoryModel->getSubCategories(2).isEmpty());
}

void TestAppCoreQueries::remainsFirstPageThenTheModelsOwnPaging()
{
    QJsonArray rows;
    // 25 rows for warehouse 2 make one page of 20 and one of 5. The extra row belongs to warehouse
    // 3 and must never show up; a request without the warehouse would bring 26.
    for (int id = 1; id <= 25; ++id)
        rows.append(remainsRow(id, 2, 4, 100, id));
    rows.append(remainsRow(99, 3, 4, 100, 1));
    setRemains(rows);
    signInForQueries();
    RemainsModel* remains = m_env->remainsModel;
    QAbstractItemModelTester tester(remains);

    ScriptCalls calls;
    // The arguments are "with transactions", category and warehouse, in that order; the request
    // below must carry them as false, 4 and 2.
    m_core->getRemainings(false, 4, 2, calls.function());
    waitForOneCall(calls);
    QCOMPARE(calls.arguments(), QVariantList{false});
    QCOMPARE(remains->rowCount(), 20);
    QCOMPARE(remains->pagesCount, 2);
    QCOMPARE(remains->currentPage, 1);
    const QList<RecordedRequest> first = m_fake.requests();
    QCOMPARE(first.size(), 1);
    QCOMPARE(first.first().path(), kRemains);
    QCOMPARE(remainsListingOf(first.first()), QStringList({"1", "2", "4", "false"}));

    // The model goes on with page 2 of the same listing.
    remains->loadNextPage();
    // The model's own paging has no script callback, so the row count is what tells that page 2
    // has arrived.
    QTRY_COMPARE_WITH_TIMEOUT(remains->rowCount(), 25, kHangMs);
    const QList<RecordedRequest> next = m_fake.requests();
    QCOMPARE(next.size(), 2);
    // Page 2 must repeat the warehouse, category and transaction settings of page 1, otherwise
    // rows of another listing would be appended.
    QCOMPARE(remainsListingOf(next.last()), QStringList({"2", "2", "4", "false"}));
    QVERIFY(!remains->hasNextPage());
}

void TestAppCoreQueries::failedRemainsReachTheCallback()
{
    signInForQueries();
    RemainsModel* remains = m_env->remainsModel;
    QAbstractItemModelTester tester(remains);
    ScriptCalls loaded;
    m_core->getRemainings(true, 0, 1, loaded.function());
    waitForOneCall(loaded);
    // Rows from warehouse 1 have to be present before the failure, so that the empty list below is
    // known to have been cleared.
    QVERIFY(remains->rowCount() > 0);

    m_fake.failPage(kRemains, 1);
    ScriptCalls calls;
    m_core->getRemainings(true, 0, 2, calls.function());
    waitForOneCall(calls);
    QCOMPARE(calls.arguments(), QVariantList{internalServerError()});
    // The first warehouse's rows must not stand for the second one's.
    QCOMPARE(remains->rowCount(), 0);
    QVERIFY(!remains->hasNextPage());
}

void TestAppCoreQueries::laterRemainsListingWins()
{
    signInForQueries();
    RemainsModel* remains = m_env->remainsModel;
    QAbstractItemModelTester tester(remains);
    ScriptCalls overtaken;
    ScriptCalls calls;
    overtake(
            kRemains, overtaken, calls,
            [this](int ask, const ScriptCalls& asked) {
                // Ask 0 is for warehouse 1 and ask 1 for warehouse 2, so the warehouse of each row
                // shows which answer filled the model.
                m_core->getRemainings(true, 0, ask + 1, asked.function());
            },
            [] { return true; });
    QVERIFY(remains->rowCount() > 0);
    for (int row = 0; row < remains->rowCount(); ++row)
        QCOMPARE(remains->index(row).data(RemainsModel::warehouseIdRole).toInt(), 2);
    QCOMPARE(remains->warehouseId, 2);
}

void TestAppCoreQueries::stockTotals_data()
{
    QTest::addColumn<QJsonArray>("rows");
    QTest::addColumn<bool>("failing");
    QTest::addColumn<double>("total");
    QTest::addColumn<double>("lowQuantity");

    // 0.4 + 0.4 = 0.8, which rounds to 1. Rounding each row first would give 0 + 0 = 0.
    QTest::newRow("rounded once at the end")
            << QJsonArray{remainsRow(1, 1, 4, 0.4, 1), remainsRow(2, 1, 4, 0.4, 1)} << false << 1.0
            << 0.0;
    // 10.5 × 3 = 31.5 and 2 × 0.25 = 0.5, together 32. Cutting either the price or the quantity
    // down to a whole number would change the sum.
    QTest::newRow("fractions of both")
            << QJsonArray{remainsRow(1, 1, 4, 10.5, 3), remainsRow(2, 1, 4, 2, 0.25)} << false
            << 32.0 << 0.0;
    // 2.5 becomes 3; rounding halves to the even number would give 2. The row is marked low, so
    // the low amount is rounded by the same rule.
    QTest::newRow("half away from zero")
            << QJsonArray{remainsRow(1, 1, 4, 2.5, 1, true)} << false << 3.0 << 3.0;
    // -2.5 becomes -3. Adding a half and rounding down would give -2, which is why the negative
    // case has its own row.
    QTest::newRow("negative half away from zero")
            << QJsonArray{remainsRow(1, 1, 4, -2.5, 1, true)} << false << -3.0 << -3.0;
    // The total is 2000 + 60.5 = 2060.5, rounded to 2061. The low amount counts the second row
    // alone: 60.5, rounded to 61.
    QTest::newRow("only the second row low")
            << QJsonArray{remainsRow(1, 1, 4, 1000, 2), remainsRow(2, 1, 4, 30.25, 2, true)}
            << false << 2061.0 << 61.0;
    // An empty stock is a valid answer worth 0 and must stay distinguishable from the failing rows
    // below.
    QTest::newRow("no remains") << QJsonArray() << false << 0.0 << 0.0;
    QTest::newRow("failed request")
            << QJsonArray{remainsRow(1, 1, 4, 1000, 2)} << true << 0.0 << 0.0;
    // Amounts that sum to no number fail the total with the bad answer's text, never a zero.
    QTest::newRow("infinite total")
            << QJsonArray{remainsRow(1, 1, 4, 1.7e308, 2, true)} << true << 0.0 << 0.0;
    // Both products overflow, one to plus and one to minus infinity, and their sum is not a
    // number.
    QTest::newRow("total not a number")
            << QJsonArray{remainsRow(1, 1, 4, 1e300, 1e300), remainsRow(2, 1, 4, -1e300, 1e300)}
            << true << 0.0 << 0.0;
}

void TestAppCoreQueries::stockTotals()
{
    QFETCH(QJsonArray, rows);
    QFETCH(bool, failing);
    QFETCH(double, total);
    QFETCH(double, lowQuantity);
    setRemains(rows);
    signInForQueries();
    // Of the failing rows only this one has its request refused; the others get a good answer
    // whose amounts cannot be summed. The comparison with a QByteArray compares the tag's text,
    // not the pointer.
    const bool requestFails = failing && QTest::currentDataTag() == QByteArray("failed request");
    if (requestFails)
        m_fake.failPage(kRemains, 1);
    const QString failure =
            requestFails ? internalServerError()
                         : BadAnswerException(BadAnswerException::Kind::WrongShape).message();
    // A failure comes as undefined amounts and its text: never as a stock worth nothing.
    const auto checkAmounts = [&](const QVariantList& arguments, const QList<double>& amounts) {
        QCOMPARE(arguments.size(), amounts.size() + (failing ? 1 : 0));
        for (int i = 0; i < amounts.size(); ++i) {
            if (failing)
                QVERIFY(!arguments.value(i).isValid());
            else
                QCOMPARE(arguments.value(i).toDouble(), amounts.at(i));
        }
        if (failing)
            QCOMPARE(arguments.last().toString(), failure);
    };

    ScriptCalls warehouse;
    m_core->getWarehouseTotal(1, warehouse.function());
    waitForOneCall(warehouse);
    checkAmounts(warehouse.arguments(), {total});
    // value(0) gives an empty request if none was recorded, so the comparisons below fail instead
    // of reading past the end of the list.
    const RecordedRequest asked = requestsUnder(m_fake.requests(), kRemains).value(0);
    QCOMPARE(queryValue(asked, "warehouse_id"), QStringLiteral("1"));
    QCOMPARE(queryValue(asked, "with_transactions"), QStringLiteral("false"));
    // A warehouse total must not name a category at all. queryValue() could not show this, since
    // it returns an empty string for a parameter sent empty too.
    QVERIFY(!FakeOwnerApi::queryOf(asked).hasQueryItem("nomenclature_category_id"));

    m_fake.clearRequests();
    ScriptCalls category;
    m_core->getCategoryTotal(4, 1, true, category.function());
    waitForOneCall(category);
    // The category callback gets the low-quantity amount as a second figure next to the total,
    // both for warehouse 1 and category 4.
    checkAmounts(category.arguments(), {total, lowQuantity});
    const RecordedRequest byCategory = requestsUnder(m_fake.requests(), kRemains).value(0);
    QCOMPARE(queryValue(byCategory, "nomenclature_category_id"), QStringLiteral("4"));
    QCOMPARE(queryValue(byCategory, "warehouse_id"), QStringLiteral("1"));
    QCOMPARE(queryValue(byCategory, "with_transactions"), QStringLiteral("true"));
}

void TestAppCoreQueries::laterStockTotalWins_data()
{
    QTest::addColumn<bool>("byCategory");
    QTest::newRow("warehouse") << false;
    QTest::newRow("category") << true;
}

void TestAppCoreQueries::laterStockTotalWins()
{
    QFETCH(bool, byCategory);
    // Warehouse 1 is worth 100 and warehouse 2 is worth 200, so the amount delivered shows which
    // warehouse it belongs to.
    setRemains({remainsRow(1, 1, 4, 100, 1), remainsRow(2, 2, 4, 100, 2)});
    signInForQueries();
    ScriptCalls overtaken;
    ScriptCalls calls;
    overtake(
            kRemains, overtaken, calls,
            [this, byCategory](int ask, const ScriptCalls& asked) {
                if (byCategory)
                    m_core->getCategoryTotal(4, ask + 1, true, asked.function());
                else
                    m_core->getWarehouseTotal(ask + 1, asked.function());
            },
            [] { return true; });
    // Ask 1 is for warehouse 2: 100 × 2 = 200. A result of 100 would be the overtaken answer given
    // to the later caller.
    QCOMPARE(calls.arguments().value(0).toDouble(), 200.0);
}

void TestAppCoreQueries::writeOffsCallBackAfterTheFirstPage()
{
    FakeOwnerData::Size size;
    // At 25 rows a page, 60 write-offs take three pages: 25, 25 and 10. That leaves pages still to
    // come when the callback runs.
    size.writeOffs = 60;
    FakeOwnerData data = FakeOwnerData::generate(size, QDateTime::currentDateTime());
    // Carries the existing accounts over into the generated data, so that the sign-in below meets
    // the same ones as in the other tests.
    data.accounts = m_fake.data().accounts;
    m_fake.setData(data);
    signInForQueries();
    WriteOffModel* writeOffs = m_env->writeOffModel;
    QAbstractItemModelTester tester(writeOffs);

    // Start values the callback cannot leave behind when the load goes as expected, so a hook that
    // never ran fails the checks.
    int rowsAtCallback = -1;
    bool loadingAtCallback = false;
    ScriptCalls calls;
    // The state has to be captured inside the call. By the time the test's wait returns, further
    // pages may have been added.
    calls.onCall = [&] {
        rowsAtCallback = writeOffs->rowCount();
        loadingAtCallback = writeOffs->isLoading();
    };
    m_core->getWriteOffs(calls.function());
    QTRY_COMPARE_WITH_TIMEOUT(calls.count(), 1, kHangMs);
    QCOMPARE(calls.arguments(), QVariantList{false});
    QVERIFY(calls.allOnGuiThread());
    // Called once the first page is in; the others follow inside the model.
    QCOMPARE(rowsAtCallback, 25);
    QVERIFY(loadingAtCallback);
    QTRY_VERIFY_WITH_TIMEOUT(!writeOffs->isLoading(), kHangMs);
    QCOMPARE(writeOffs->rowCount(), 60);
    QCOMPARE(writeOffs->loadError(), QString());
    // The later pages must not call the script again; they show only in the model's rows and its
    // loading state.
    QCOMPARE(calls.count(), 1);

    const QList<RecordedRequest> seen = m_fake.requests();
    // The second client has no session yet, so its token request comes before any page.
    QCOMPARE(seen.first().path(), kSpa + "/oauth/token");
    QCOMPARE(pagesAsked(requestsUnder(seen, kWriteOffs)), QStringList({"1", "2", "3"}));

    // The second client's session outlives the call.
    m_fake.clearRequests();
    ScriptCalls again;
    m_core->getWriteOffs(again.function());
    waitForOneCall(again);
    QTRY_VERIFY_WITH_TIMEOUT(!writeOffs->isLoading(), kHangMs);
    // The session from the first call is used again, so the second load goes straight to the
    // pages.
    QVERIFY(requestsUnder(m_fake.requests(), kSpa + "/oauth/token").isEmpty());
    QCOMPARE(writeOffs->rowCount(), 60);
}

void TestAppCoreQueries::overlappingWriteOffLoads()
{
    signInForQueries();
    WriteOffModel* writeOffs = m_env->writeOffModel;
    QAbstractItemModelTester tester(writeOffs);
    ScriptCalls overtaken;
    ScriptCalls calls;
    overtake(
            kWriteOffs, overtaken, calls,
            [this](int, const ScriptCalls& asked) { m_core->getWriteOffs(asked.function()); },
            [this] { return requestsUnder(m_fake.requests(), kWriteOffs).size() == 2; });
    QCOMPARE(writeOffs->rowCount(), m_fake.data().writeOffs.size());
    QVERIFY(!writeOffs->isLoading());
}

void TestAppCoreQueries::failedWriteOffsReachTheCallback_data()
{
    QTest::addColumn<bool>("refusedSignIn");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QStringList>("pages");

    // The refused sign-in expects no page request at all, because without a token the load never
    // reaches the list.
    QTest::newRow("refused sign-in")
            << true << NetworkException(QNetworkReply::AuthenticationRequiredError).message()
            << QStringList();
    QTest::newRow("failed first page") << false << internalServerError() << QStringList{"1"};
}

void TestAppCoreQueries::failedWriteOffsReachTheCallback()
{
    QFETCH(bool, refusedSignIn);
    QFETCH(QString, error);
    QFETCH(QStringList, pages);
    signInForQueries();
    // Changing the stored password leaves the owner's session as it is and affects the second
    // client alone, whose first sign-in uses it.
    if (refusedSignIn)
        m_env->password = QStringLiteral("changed elsewhere");
    else
        m_fake.failPage(kWriteOffs, 1);
    WriteOffModel* writeOffs = m_env->writeOffModel;
    ScriptCalls calls;
    m_core->getWriteOffs(calls.function());
    waitForOneCall(calls);
    QCOMPARE(calls.arguments().size(), 1);
    // The failure of the sign-in and that of the page reach the script in the same way, as one
    // text.
    QCOMPARE(calls.arguments().value(0).toString(), error);
    QCOMPARE(pagesAsked(requestsUnder(m_fake.requests(), kWriteOffs)), pages);
    QCOMPARE(writeOffs->rowCount(), 0);
    QVERIFY(!writeOffs->isLoading());
    // A failed page also tells the list it is incomplete; a refused sign-in loads nothing.
    QCOMPARE(writeOffs->loadError(), refusedSignIn ? QString() : error);
}

// The write-off session ends with the owner's session, on whichever thread the owner API's
// answer came. Queued to the GUI thread, the end arrived after the new account's own write-off
// sign-in had begun, and spoilt it.
void TestAppCoreQueries::writeOffSessionEndsWithTheOwnerSessionAtOnce()
{
    // Signs the second client in directly, so there is a session whose end can be observed without
    // loading any write-offs.
    APIFuture spa = m_core->spaApi.requestAuth("cafe", "owner@cafe.test", "secret");
    QTRY_VERIFY_WITH_TIMEOUT(spa.isFinished(), kHangMs);
    QVERIFY(m_core->spaApi.hasValidSessionFor("cafe", "owner@cafe.test"));
    // Emits the signal from a thread that is not the GUI thread. A directly connected handler runs
    // inside the emit and is done when the thread is joined; a queued one would still be waiting
    // for the event loop, which does not run between the join and the check.
    std::thread answer([this] { emit m_core->nolvaApi.accountSessionEnded(); });
    answer.join();
    QVERIFY(!m_core->spaApi.hasValidSessionFor("cafe", "owner@cafe.test"));
}

void TestAppCoreQueries::writeOffsLoadAfterTheServerRevokedTheirToken_data()
{
    QTest::addColumn<bool>("passwordKept");
    QTest::newRow("same credentials") << true;
    QTest::newRow("password changed elsewhere") << false;
}

// The server revokes the tokens before their time and the owner signs in again as the same
// account: the write-off session it kept is refused once, ends, and the stored credentials sign
// the second client in again, so the write-offs load. A sign-in refused as well is what the
// caller hears, and the list is not left loading.
void TestAppCoreQueries::writeOffsLoadAfterTheServerRevokedTheirToken()
{
    QFETCH(bool, passwordKept);
    signInForQueries();
    WriteOffModel* writeOffs = m_env->writeOffModel;
    ScriptCalls loaded;
    m_core->getWriteOffs(loaded.function());
    waitForOneCall(loaded);
    QTRY_VERIFY_WITH_TIMEOUT(!writeOffs->isLoading(), kHangMs);
    // Remembered to show later that the reload after the new sign-in brings the same list back.
    const int rows = writeOffs->rowCount();
    QVERIFY(rows > 0);

    // The fake forgets the tokens while the second client still believes its own to be valid. The
    // owner then gets a new token, but the write-off client finds out only when its request is
    // refused.
    m_fake.revokeAccessTokens();
    signInForQueries();
    // Done after signInForQueries(), which would otherwise set the right password again.
    if (!passwordKept)
        m_env->password = QStringLiteral("changed elsewhere");
    ScriptCalls calls;
    m_core->getWriteOffs(calls.function());
    waitForOneCall(calls);
    QTRY_VERIFY_WITH_TIMEOUT(!writeOffs->isLoading(), kHangMs);
    // Exactly one new sign-in in both cases: the refusal of the old token leads to one attempt,
    // and a refused attempt is not repeated.
    QCOMPARE(requestsUnder(m_fake.requests(), kSpa + "/oauth/token").size(), 1);
    QCOMPARE(pagesAsked(requestsUnder(m_fake.requests(), kWriteOffs)).value(0),
             QStringLiteral("1"));
    // The session is valid again only if the stored password was accepted; otherwise the revoked
    // one has ended and nothing has replaced it.
    QCOMPARE(m_core->spaApi.hasValidSessionFor("cafe", "owner@cafe.test"), passwordKept);
    if (passwordKept) {
        QCOMPARE(calls.arguments(), QVariantList{false});
        QCOMPARE(writeOffs->rowCount(), rows);
        QCOMPARE(writeOffs->loadError(), QString());
    } else {
        QCOMPARE(calls.arguments().size(), 1);
        QVERIFY(!calls.arguments().value(0).toString().isEmpty());
        // The rows from the first load are gone as well, so an old list is not shown next to the
        // error.
        QCOMPARE(writeOffs->rowCount(), 0);
    }
}

void TestAppCoreQueries::ordersRefresh()
{
    signInForQueries();
    OrderModel* orders = m_env->orderModel;
    QAbstractItemModelTester tester(orders);
    ScriptCalls calls;
    m_core->refreshOrdersInfo(calls.function());
    waitForOneCall(calls);
    QCOMPARE(calls.arguments(), QVariantList{false});
    const QList<RecordedRequest> seen = m_fake.requests();
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen.first().path(), kOrders);
    QCOMPARE(queryValue(seen.first(), "page"), QStringLiteral("1"));
    QCOMPARE(orders->paging.currentPage, 1);
    QVERIFY(orders->paging.pagesCount >= 1);
    // Collects the uuids of the fake's live orders. The model holds only the first page, so the
    // rows are checked for belonging to this set rather than for equal size.
    QSet<QString> live;
    for (const QJsonValue& value : m_fake.data().orders) {
        if (!isDeleted(value.toObject()))
            live.insert(value.toObject().value("uuid").toString());
    }
    QVERIFY(orders->rowCount() > 0);
    for (int row = 0; row < orders->rowCount(); ++row)
        QVERIFY(live.contains(orders->at(row)->uuid));
}

// A failed refresh reports its text but leaves the loaded orders in place. The stock list behaves
// differently: it is emptied when its request fails, since it may belong to another warehouse.
void TestAppCoreQueries::failedOrdersRefreshKeepsTheOrders()
{
    signInForQueries();
    OrderModel* orders = m_env->orderModel;
    ScriptCalls loaded;
    m_core->refreshOrdersInfo(loaded.function());
    waitForOneCall(loaded);
    const int before = orders->rowCount();
    QVERIFY(before > 0);
    m_fake.failPage(kOrders, 1);
    ScriptCalls calls;
    m_core->refreshOrdersInfo(calls.function());
    waitForOneCall(calls);
    QCOMPARE(calls.arguments(), QVariantList{internalServerError()});
    QCOMPARE(orders->rowCount(), before);
}

// An order served with a live receipt (tea, paid in cash) and a deleted one (a steak, paid in
// cash): the order page's strip, money rows and goods know the live receipt alone, as the
// order's own figures do.
void TestAppCoreQueries::deletedReceiptOutOfTheOrderPage()
{
    // Builds a paid sale with one item and one cash payment, both of the full amount. The dish
    // name serves as menu uuid and menu name, so a row on the page can be traced back to its
    // receipt.
    const auto receipt = [](const QString& uuid, const QString& dish, int total) {
        const QJsonObject cash{{"name", QStringLiteral("Наличные")}, {"type", "cash"}};
        return QJsonObject{
                {"uuid", uuid},
                {"type", "sale"},
                {"is_paid", true},
                {"total_amount", total},
                {"receiptItems", QJsonArray{QJsonObject{{"uuid", uuid + "-1"},
                                                        {"menu_uuid", dish},
                                                        {"menu", QJsonObject{{"name", dish}}},
                                                        {"quantity", 1},
                                                        {"menu_price", total},
                                                        {"total", total}}}},
                {"receiptPayments",
                 QJsonArray{QJsonObject{
                         {"amount", total}, {"payment_type_id", 1}, {"paymentType", cash}}}}};
    };
    FakeOwnerData data = m_fake.data();
    QJsonObject order = data.orders.first().toObject();
    // The first order of the fake may be a deleted one; without the mark it is live and is certain
    // to be in the list.
    order.remove("deleted_at");
    QJsonObject deleted = receipt("r-steak", QStringLiteral("Стейк"), 700);
    deleted.insert("deleted_at", "2024-03-01 12:00:00");
    order.insert("receipts", QJsonArray{receipt("r-tea", QStringLiteral("Чай"), 500), deleted});
    // The data holds this one order only, so row 0 below is bound to be it.
    data.orders = QJsonArray{order};
    m_fake.setData(data);
    signInForQueries();
    ScriptCalls calls;
    m_core->refreshOrdersInfo(calls.function());
    waitForOneCall(calls);

    const OrderModel* orders = m_env->orderModel;
    QCOMPARE(orders->rowCount(), 1);
    const QString uuid = orders->at(0)->uuid;
    // 500 is the live receipt alone; with the deleted one included it would be 1200.
    QCOMPARE(orders->at(0)->totalMoney, 500);
    QStringList money;
    // Each row is flattened to its label and its amount. Amounts are in hundredths, so the 500 of
    // the receipt reads as 5,00.
    for (const QJsonValue& row : orders->receiptInfoByUuid(uuid, "all"))
        money.append(row["beforeText"].toString() + ' ' + row["afterText"].toString());
    QCOMPARE(money, (QStringList{"Сумма 5,00", "Наличные 5,00", "Скидка 0,00",
                                 "Начислено бонусов 0,00", "Себестоимость 0,00"}));
    QStringList goods;
    for (const QJsonValue& row : orders->receiptItemsByReceipt(uuid, "all"))
        goods.append(row["name"].toString());
    QCOMPARE(goods, QStringList{QStringLiteral("Чай")});
    QStringList strip;
    // The strip is read from the order data that findOrderForPush() returns, a separate path from
    // the money and goods rows above, so the deleted receipt has to be left out there too.
    for (const QVariant& shown : m_core->findOrderForPush(uuid, 0).value("receipts").toList())
        strip.append(shown.toMap().value("uuid").toString());
    QCOMPARE(strip, QStringList{"r-tea"});
}

void TestAppCoreQueries::cashJournal_data()
{
    QTest::addColumn<bool>("failing");
    QTest::newRow("answered") << false;
    QTest::newRow("failed list") << true;
}

void TestAppCoreQueries::cashJournal()
{
    QFETCH(bool, failing);
    // The full sign-in is needed because the journal is built around the current shift of each
    // loaded point. The failure is set only afterwards, so it does not disturb that loading.
    signInCafe();
    if (failing)
        m_fake.failPage(kNolva + "/shifts", 1);
    // An opening and a closing line for each point's current shift, and, when the list comes,
    // a line for each cash movement of those shifts.
    int shiftLines = 0;
    int movementLines = 0;
    const PointModel* points = m_env->pointModel;
    for (int row = 0; row < points->rowCount(); ++row) {
        const QModelIndex point = points->index(row);
        // Each comparison adds 0 or 1. A point with an open shift has an opening time only and
        // adds one line; a closed shift adds two. One point of each kind gives three lines.
        shiftLines += point.data(PointModel::CurrentShiftCreatedAtRole).toLongLong() != 0;
        shiftLines += point.data(PointModel::CurrentShiftClosedAtRole).toLongLong() != 0;
        const QString shiftUuid = point.data(PointModel::CurrentShiftUuidRole).toString();
        for (const QJsonValue& shift : m_fake.data().shifts) {
            // A point without a current shift has an empty uuid, which must not match a shift that
            // has none either. Movements of shifts that are not current for a point are not
            // counted.
            if (!shiftUuid.isEmpty() && shift[QLatin1String("uuid")].toString() == shiftUuid)
                movementLines += shift[QLatin1String("shiftTransactions")].toArray().size();
        }
    }
    // Both numbers must be above zero, or the two data rows of this test would expect the same
    // journal.
    QVERIFY(shiftLines > 0);
    QVERIFY(movementLines > 0);

    QAbstractItemModelTester tester(m_env->transactionModel);
    QSignalSpy changed(m_env, &AppEnv::changed);
    ScriptCalls calls;
    m_core->getTransactionsInfo(calls.function());
    waitForOneCall(calls);
    // A failed list still leaves the journal of the points' shifts, but is reported as failed.
    const QVariantList outcome = failing ? QVariantList{QStringLiteral("Внутренняя ошибка сервера")}
                                         : QVariantList{false};
    QCOMPARE(calls.arguments(), outcome);
    QVERIFY(changed.count() >= 1);
    QCOMPARE(stepsSeen(m_fake.requests()), QStringList{"/shifts"});
    // The expand parameter is a list separated by commas; its first entry must ask for the
    // movements, since without them the answer would have no lines to add.
    QCOMPARE(queryValue(m_fake.requests().first(), "expand").section(',', 0, 0),
             QStringLiteral("shiftTransactions"));
    // When the list fails, the lines built from the points' own shift times remain and only the
    // movements are absent.
    QCOMPARE(m_env->transactionModel->rowCount(), shiftLines + (failing ? 0 : movementLines));
}

void TestAppCoreQueries::salesOfTheChosenPoints()
{
    signInCafe();
    ScriptCalls business;
    m_core->getSellsInfo(business.function());
    waitForOneCall(business);
    QCOMPARE(business.arguments(), QVariantList{false});
    QCOMPARE(m_fake.requests().size(), 1);
    QCOMPARE(m_fake.requests().first().path(), kNolva + "/analytics/sells");
    // No point is selected, and the request says so by leaving the parameter out, which stands for
    // the whole business.
    QVERIFY(!FakeOwnerApi::queryOf(m_fake.requests().first()).hasQueryItem("point_ids"));
    QVERIFY(!m_env->selectedSells.isEmpty());
    const int wholeBusiness = m_env->totalSelectedSells;

    const Point* point = m_env->pointModel->firstPoint();
    // The selection is kept as uuids while the request names points by their numeric id, so the
    // query has to look the point up in the loaded list. This is why the test needs the full
    // sign-in.
    m_env->selectedPointUuids = {point->uuid};
    m_fake.clearRequests();
    ScriptCalls chosen;
    m_core->getSellsInfo(chosen.function());
    waitForOneCall(chosen);
    QCOMPARE(queryValue(m_fake.requests().first(), "point_ids"), QString::number(point->id));
    qint64 sum = 0;
    for (const QJsonValue& item : m_env->selectedSells)
        sum += item.toObject().value("total").toInteger();
    QCOMPARE(m_env->totalSelectedSells, sum);
    // Strictly less, so the point filter must have had an effect on the figures and not only on
    // the request.
    QVERIFY(m_env->totalSelectedSells < wholeBusiness);
}

void TestAppCoreQueries::failedSalesReportTheirError_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");
    QTest::newRow("server error") << QByteArray("{}") << 500
                                  << NetworkException(QNetworkReply::InternalServerError).message();
    // These two answers succeed as HTTP, with status 200, but have the wrong types: an object
    // where a list belongs, and a text where a number belongs. They must count as failures and not
    // be read as empty or 0.
    QTest::newRow("items not a list")
            << QByteArray(R"({"items": {"a": 1}, "total": 5})") << 200
            << BadAnswerException(BadAnswerException::Kind::WrongShape).message();
    QTest::newRow("total as text")
            << QByteArray(R"({"items": [], "total": "5"})") << 200
            << BadAnswerException(BadAnswerException::Kind::WrongShape).message();
}

// A failed read is no period without sales: the caller gets the failure's text and the list
// is emptied rather than left from the previous selection.
void TestAppCoreQueries::failedSalesReportTheirError()
{
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    signInForQueries();
    ScriptCalls filled;
    m_core->getSellsInfo(filled.function());
    waitForOneCall(filled);
    // The figures have to be above zero before the failure, so that the zero and the empty list at
    // the end are known to come from it.
    QVERIFY(m_env->totalSelectedSells > 0);

    m_fake.setFault("GET", kNolva + "/analytics/sells", FakeFault::answer(status, body));
    ScriptCalls calls;
    m_core->getSellsInfo(calls.function());
    waitForOneCall(calls);
    // QTEST reads the expected text from the "error" column itself, which is why that column is
    // not fetched above.
    QTEST(calls.arguments().value(0).toString(), "error");
    QVERIFY(m_env->selectedSells.isEmpty());
    QCOMPARE(m_env->totalSelectedSells, 0);
}

void TestAppCoreQueries::salesTotalBeyondInt()
{
    signInForQueries();
    // The total is far above 2147483647, the largest 32-bit int. The item list is empty, so the
    // figure has to come from the answer's own total and not from adding up items.
    m_fake.setFault("GET", kNolva + "/analytics/sells",
                    FakeFault::answer(200, R"({"items": [], "total": 987654321012})"));
    ScriptCalls calls;
    m_core->getSellsInfo(calls.function());
    waitForOneCall(calls);
    QCOMPARE(calls.arguments(), QVariantList{false});
    // Read as a property and compared as 64 bits, so a narrower type on the way from the answer to
    // QML would show here.
    QCOMPARE(m_env->property("totalSelectedSells").toLongLong(), Q_INT64_C(987654321012));
}

void TestAppCoreQueries::appliedChipsWithoutPointsOrPeriodOnlyFilter()
{
    signInCafe();
    FiltersModel* chips = m_core->selectedFiltersModel();
    QAbstractItemModelTester tester(chips);
    QAbstractItemModelTester view(m_env->filteredOrdersModel);
    // The row count without any chip, to compare with once the filter has been applied.
    const int all = m_env->filteredOrdersModel->rowCount();
    QVERIFY(all > 0);
    chips->appendSelectedFilter(
            {{"type", "paymentStatus"},
             {"title", "Возврат"},
             {"data", QJsonObject{{"isSelected", false}, {"key", "isReturned"}}}});
    QSignalSpy changed(m_env, &AppEnv::changed);
    // The arguments are the lower and upper order amount and whether that filter is on. Off, with
    // zeros, leaves the chips as the only filter.
    m_core->aplySelectedFilters(0, 0, false);
    // The key is taken from the chip even though its data says isSelected is false: being in the
    // list of chips is what counts.
    QCOMPARE(m_env->selectedPaymentStatusKeys, QList<QString>{"isReturned"});
    QVERIFY(changed.count() >= 1);
    QVERIFY(m_env->filteredOrdersModel->rowCount() < all);
    // A request the chips had started would have been answered by now.
    QVERIFY(settlePool());
    QVERIFY(m_fake.requests().isEmpty());
}

void TestAppCoreQueries::appliedPointChipReloadsTheFigures()
{
    signInCafe();
    const Point* point = m_env->pointModel->firstPoint();
    // A point chip changes which figures are shown, so unlike the payment status chip above it has
    // to send requests.
    m_core->selectedFiltersModel()->appendSelectedFilter(
            {{"type", "point"},
             {"title", point->name},
             {"data", QJsonObject{{"uuid", point->uuid}, {"key", point->uuid}}}});
    m_core->aplySelectedFilters(0, 0, false);
    QCOMPARE(m_env->selectedPointUuids, QList<QString>{point->uuid});
    QCOMPARE(m_env->selectEntity, QStringLiteral("point"));
    // The summary is loaded after aplySelectedFilters() has returned, so its loading flag is
    // waited for first and the pool after it, before the requests are looked at.
    QTRY_VERIFY_WITH_TIMEOUT(!m_env->isLoadingSummary, kHangMs);
    QVERIFY(TestEnvironment::waitForPoolIdle());
    // The summary and the first orders page are asked again.
    const QList<RecordedRequest> seen = m_fake.requests();
    QVERIFY(!requestsUnder(seen, kNolva + "/points").isEmpty());
    QVERIFY(!requestsUnder(seen, kOrders).isEmpty());
}

void TestAppCoreQueries::hugeOrderAmountBoundsDoNotOverflow()
{
    // Bounds are given in whole units and kept in hundredths. Multiplying the largest int by 100
    // does not fit into an int, so such bounds are held at the ends of the range instead of
    // wrapping round to the other sign.
    m_core->aplySelectedFilters(std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                                true);
    QVERIFY(m_env->orderAmountFilterEnabled);
    QCOMPARE(m_env->orderAmountFilterMin, std::numeric_limits<int>::min());
    QCOMPARE(m_env->orderAmountFilterMax, std::numeric_limits<int>::max());
    m_core->aplySelectedFilters(100, 5000, true);
    // The ordinary case: 100 becomes 10000 and 5000 becomes 500000.
    QCOMPARE(m_env->orderAmountFilterMin, 10000);
    QCOMPARE(m_env->orderAmountFilterMax, 500000);
}

using SlotCall = std::function<void(AppCore&)>;
// QtTest stores its column values in QVariant, so the function type must be declared as a metatype
// before addColumn() and QFETCH use it.
Q_DECLARE_METATYPE(SlotCall)

void TestAppCoreQueries::selectionSlotsDropTheChipsTheyOverride_data()
{
    QTest::addColumn<SlotCall>("slot");
    // The chip types expected to remain, in the order they were added. What is absent from a row's
    // list is what the slot must drop.
    QTest::addColumn<QStringList>("kept");

    const QDateTime dayStart = QDate::currentDate().startOfDay();
    const QDateTime dayEnd(QDate::currentDate(), QTime(23, 59, 59, 999));
    // Choosing the whole business contradicts a chosen point and nothing else, so only the point
    // chip goes.
    QTest::newRow("whole business")
            << SlotCall([](AppCore& core) { core.selectedBusiness(); })
            << QStringList{"shift", "period", "paymentStatus", "orderSourceType"};
    // Shifts and a period are two ways to choose the time range, so selecting either one drops the
    // chips of both kinds.
    QTest::newRow("shifts") << SlotCall([](AppCore& core) { core.selectedShifts(); })
                            << QStringList{"point", "paymentStatus", "orderSourceType"};
    QTest::newRow("period") << SlotCall([=](AppCore& core) {
        core.selectedPeriod(dayStart, dayEnd, "Сегодня");
    }) << QStringList{"point", "paymentStatus", "orderSourceType"};
    // A reset removes the chips of its own kind and leaves the rest, the chosen time range
    // included.
    QTest::newRow("payment statuses reset")
            << SlotCall([](AppCore& core) { core.resetOrderStatuses(); })
            << QStringList{"point", "shift", "period", "orderSourceType"};
    QTest::newRow("order types reset")
            << SlotCall([](AppCore& core) { core.resetOrderSourceTypes(); })
            << QStringList{"point", "shift", "period", "paymentStatus"};
}

void TestAppCoreQueries::selectionSlotsDropTheChipsTheyOverride()
{
    QFETCH(SlotCall, slot);
    QFETCH(QStringList, kept);
    signInForQueries();
    FiltersModel* chips = m_core->selectedFiltersModel();
    QAbstractItemModelTester tester(chips);
    // One key serves as title, key and uuid, so the same helper suits chip types that are
    // identified by either field. The period chip has a start and an end instead and is added
    // separately.
    const auto append = [chips](const QString& type, const QString& key) {
        chips->appendSelectedFilter({{"type", type},
                                     {"title", key},
                                     {"data", QJsonObject{{"key", key}, {"uuid", key}}}});
    };
    append("point", "p1");
    append("shift", "s1");
    chips->appendSelectedFilter({{"type", "period"},
                                 {"title", "Вчера"},
                                 {"data", QJsonObject{{"start", "2024-01-01T00:00:00.000"},
                                                      {"end", "2024-01-01T23:59:59.999"}}}});
    append("paymentStatus", "isPaid");
    append("orderSourceType", "delivery");
    QCOMPARE(chips->rowCount(), 5);

    slot(*m_core);
    QStringList types;
    for (int row = 0; row < chips->rowCount(); ++row)
        types.append(chips->index(row).data(FiltersModel::TypeRole).toString());
    // Compares the types in row order, so the remaining chips must also keep their places.
    QCOMPARE(types, kept);
    // Some of these slots may start loading new figures, so the test lets that finish before the
    // core is destroyed.
    waitUntilQuiet();
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QGuiApplication app(argc, argv);
    TestAppCoreQueries test;
    // qExec() returns the number of failed tests, so the process exits with 0 only when all of
    // them pass.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_appcorequeries.moc"

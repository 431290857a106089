/*
 * Exercises the orders list model without a network: JSON goes in through update and appendOrders,
 * and rows, roles, lookups and paging state are read back. Before each test init builds a new
 * model, attaches a model tester to it and gives it the request function of a fake page source, so
 * a test decides when a page request ends and how. The paging tests set the page count, load page
 * 1, call loadNextPage, then answer or fail a request by its index in sending order. They wait on
 * the event loop before checking, because the outcome may reach the model after the answer call
 * has returned.
 */
#include "api/networkexception.h"
#include "entities/order.h"
#include "modelcolumn.h"
#include "models/orders/ordermodel.h"
#include "orderfixtures.h"
#include "testenvironment.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

using namespace OrderFixtures;

namespace {

// Every field distinct, so a role that reads the wrong member shows.
QJsonObject fullOrder()
{
    // The numbers 11 to 23 are used once each and rolesReadTheirFields_data repeats them by hand,
    // so a value changed here must be changed there too. Some keys are spelled unlike their roles:
    // total_bonuse_expense feeds totalBonusExpenseRole.
    return order(QStringLiteral("o-1"),
                 {{"id", 11},
                  {"point_id", 12},
                  {"number", 13},
                  {"client_id", 14},
                  {"client_uuid", "c-1"},
                  {"discount", 15},
                  {"total_money", 16},
                  {"is_canceled", true},
                  {"is_returned", true},
                  {"is_partly_returned", true},
                  {"is_paid", true},
                  {"is_partly_paid", true},
                  {"table_name", "Стол 5"},
                  {"hall_name", "Веранда"},
                  {"status", "done"},
                  {"status_color", "#112233"},
                  {"open_date", "2024-03-01 18:05:00"},
                  {"close_date", "2024-03-01 19:30:15"},
                  {"user_name", "Анна Петрова"},
                  {"created_by", 17},
                  {"client_name", "Иван Сидоров"},
                  {"comment_text", "без лука"},
                  {"receipts", QJsonArray{QJsonObject{{"uuid", "r-1"}}}},
                  {"payment_icons", QJsonArray{"qrc:/icons/payments/card-pay.svg"}},
                  {"cost_price", 18},
                  {"client_get_bonus", 19},
                  {"shift_uuid", "s-1"},
                  {"point_uuid", "p-1"},
                  {"point_name", "Центр"},
                  {"source_type", "delivery"},
                  {"client_phone_number", "+79990001122"},
                  {"total_cash_amount", 20},
                  {"total_cashless_amount", 21},
                  {"margin", 22},
                  {"total_bonuse_expense", 23},
                  {"receipt_items", QJsonArray{QJsonObject{{"menu_uuid", "m-1"}}}},
                  {"source", "app"}});
}

// The pattern has no zone, so the result is in local time. Text that does not fit the pattern
// gives an invalid QDateTime instead of an error.
QDateTime local(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

} // namespace

// Qt Test runs the private slots as tests and calls init and cleanup around each of them, once per
// data row where a matching _data slot supplies rows. No state passes from one row to the next
// through the two members.
class TestOrderModel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void rolesReadTheirFields_data();
    void rolesReadTheirFields();
    void roleNumbersFollowDeclarationFrom257();
    void dataOutsideRowsOrRolesIsInvalid();
    void bonusPaymentFlag_data();
    void bonusPaymentFlag();
    void updateReplacesRowsInOneReset();
    void updateWithoutOrdersEmpties();
    void appendAnnouncesOnlyNewRows();
    void byUuidIsExactAndFirst();
    void atGivesRowOrNull();
    void ordersByClientUuid();

    void nextPagesFollowTheFirstUntilTheLast();
    void pageInFlightRefusesAnother();
    void emptyPageAddsNothingAndEndsLoading();
    void failedPageIsAskedAgainOnRetry();
    void answerOfAReplacedListingIsDropped_data();
    void answerOfAReplacedListingIsDropped();
    void pageOfAModelGoneEndsQuietly_data();
    void pageOfAModelGoneEndsQuietly();
    void modelWithoutPageCountNeverAsks();

private:
    // Puts the model where it stands once page 1 of pagesCount pages has arrived, without sending
    // a request.
    void loadFirstPage(const QStringList& uuids, int pagesCount);
    QStringList uuids() const;

    // Declared before m_pages, so even without cleanup the requests would be destroyed first and
    // the model after them.
    std::unique_ptr<OrderModel> m_model;
    std::unique_ptr<FakeOrderPages> m_pages;
};

void TestOrderModel::init()
{
    m_model = std::make_unique<OrderModel>();
    // The tester checks the model's signals and indexes on each change and fails the running test
    // on a broken rule, such as an insert announced with the wrong range. Being a child of the
    // model, it is deleted with it.
    new QAbstractItemModelTester(
            m_model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest, m_model.get());
    m_pages = std::make_unique<FakeOrderPages>();
    m_model->setPageRequest(m_pages->request());
    // The fake's answers already have the shape update reads, with an orders array at the top
    // level, so flattening hands them through unchanged.
    m_model->setPageFlattener([](const QJsonObject& answer) { return answer; });
}

void TestOrderModel::cleanup()
{
    // Unanswered requests are cancelled while the model still listens.
    m_pages.reset();
    // Runs whatever the cancelled requests have posted while the model still exists to receive it.
    QCoreApplication::processEvents();
    // pageOfAModelGoneEndsQuietly has already released the model by now; resetting an empty
    // unique_ptr does nothing.
    m_model.reset();
}

void TestOrderModel::loadFirstPage(const QStringList& uuids, int pagesCount)
{
    // Paging learns the total and counts page 1 as loaded, so with a pagesCount of 3 the next
    // request is for page 2 and the last for page 3.
    m_model->paging.startListing(pagesCount);
    m_model->update(page(uuids));
}

QStringList TestOrderModel::uuids() const
{
    return column(*m_model, OrderModel::uuidRole);
}

void TestOrderModel::rolesReadTheirFields_data()
{
    QTest::addColumn<QByteArray>("roleName");
    // A QVariant keeps the type of the expected value along with the value, and the test compares
    // both.
    QTest::addColumn<QVariant>("expected");
    const auto row = [](const char* name, const QVariant& value) {
        QTest::newRow(name) << QByteArray(name) << value;
    };
    row("uuidRole", QStringLiteral("o-1"));
    row("idRole", 11);
    row("pointIdRole", 12);
    row("numberRole", 13);
    row("clientIdRole", 14);
    row("clientUuidRole", QStringLiteral("c-1"));
    row("discountRole", 15);
    row("totalMoneyRole", 16);
    row("isCanceledRole", true);
    row("isReturnedRole", true);
    row("isPartlyReturnedRole", true);
    row("isPaidRole", true);
    row("isPartlyPaidRole", true);
    row("tableNameRole", QStringLiteral("Стол 5"));
    row("hallNameRole", QStringLiteral("Веранда"));
    row("statusRole", QStringLiteral("done"));
    row("statusColorRole", QStringLiteral("#112233"));
    // Dates go in as text and must come out as QDateTime, so a role that returned the raw string
    // would fail on its type.
    row("openDateRole", local("2024-03-01 18:05:00"));
    row("closeDateRole", local("2024-03-01 19:30:15"));
    row("userNameRole", QStringLiteral("Анна Петрова"));
    row("createdByRole", 17);
    row("clientNameRole", QStringLiteral("Иван Сидоров"));
    row("commentTextRole", QStringLiteral("без лука"));
    row("receiptsRole", QVariant::fromValue(QJsonArray{QJsonObject{{"uuid", "r-1"}}}));
    row("paymentIconsRole", QVariant::fromValue(QJsonArray{"qrc:/icons/payments/card-pay.svg"}));
    row("costPriceRole", 18);
    row("clientGetBonusRole", 19);
    row("shiftUuidRole", QStringLiteral("s-1"));
    row("pointUuidRole", QStringLiteral("p-1"));
    row("pointNameRole", QStringLiteral("Центр"));
    row("sourceTypeRole", QStringLiteral("delivery"));
    row("clientPhoneNumberRole", QStringLiteral("+79990001122"));
    row("totalCashAmountRole", 20);
    row("totalCashlessAmountRole", 21);
    row("marginRole", 22);
    row("totalBonusExpenseRole", 23);
    row("receiptItemsRole", QVariant::fromValue(QJsonArray{QJsonObject{{"menu_uuid", "m-1"}}}));
    // The last three roles have no key of their own in fullOrder. The bonus flag, for one, follows
    // from total_bonuse_expense, which is 23 there and so above zero.
    row("isContainsCashPaymentRole", true);
    row("isContainsCashlessPaymentRole", true);
    row("isContainsBonusPaymentRole", true);
}

void TestOrderModel::rolesReadTheirFields()
{
    QFETCH(QByteArray, roleName);
    QFETCH(QVariant, expected);
    m_model->update(QJsonObject{{"orders", QJsonArray{fullOrder()}}});
    // Looks the number up by name, the reverse of how the hash is keyed. An unknown name gives -1,
    // so the next check fails and prints the name instead of reading some other role.
    const int role = m_model->roleNames().key(roleName, -1);
    QVERIFY2(role > 0, roleName.constData());
    const QVariant value = m_model->index(0).data(role);
    // Types are compared first because QVariant equality converts between numeric types: an int 18
    // and a double 18.0 would pass as equal.
    QCOMPARE(value.metaType(), expected.metaType());
    QCOMPARE(value, expected);
}

void TestOrderModel::roleNumbersFollowDeclarationFrom257()
{
    // QML finds roles by name but C++ code may use their numbers, so both are fixed here. A role
    // added in the middle shifts every number after it and must be added at the same place in this
    // list.
    const QList<QByteArray> declared{"uuidRole",
                                     "idRole",
                                     "pointIdRole",
                                     "numberRole",
                                     "clientIdRole",
                                     "clientUuidRole",
                                     "discountRole",
                                     "totalMoneyRole",
                                     "isCanceledRole",
                                     "isReturnedRole",
                                     "isPartlyReturnedRole",
                                     "isPaidRole",
                                     "isPartlyPaidRole",
                                     "tableNameRole",
                                     "hallNameRole",
                                     "statusRole",
                                     "statusColorRole",
                                     "openDateRole",
                                     "closeDateRole",
                                     "userNameRole",
                                     "createdByRole",
                                     "clientNameRole",
                                     "commentTextRole",
                                     "receiptsRole",
                                     "paymentIconsRole",
                                     "costPriceRole",
                                     "clientGetBonusRole",
                                     "shiftUuidRole",
                                     "pointUuidRole",
                                     "pointNameRole",
                                     "sourceTypeRole",
                                     "clientPhoneNumberRole",
                                     "totalCashAmountRole",
                                     "totalCashlessAmountRole",
                                     "marginRole",
                                     "totalBonusExpenseRole",
                                     "receiptItemsRole",
                                     "isContainsCashPaymentRole",
                                     "isContainsCashlessPaymentRole",
                                     "isContainsBonusPaymentRole"};
    const QHash<int, QByteArray> names = m_model->roleNames();
    // The equal size catches a role that the model has and the list lacks; the loop alone would
    // pass it over.
    QCOMPARE(names.size(), declared.size());
    // 257 is Qt::UserRole + 1. With 40 names the loop runs from 257 for uuidRole to 296 for
    // isContainsBonusPaymentRole.
    for (int i = 0; i < declared.size(); ++i)
        QCOMPARE(names.value(257 + i), declared.at(i));
}

void TestOrderModel::dataOutsideRowsOrRolesIsInvalid()
{
    m_model->update(page({"a"}));
    // 256 is one below the first role and 297 one above the last, so both edges of the range 257
    // to 296 are tried on a valid row.
    QVERIFY(!m_model->data(m_model->index(0), 256).isValid());
    QVERIFY(!m_model->data(m_model->index(0), 297).isValid());
    // The model has one row, so row 1 is the first past the end.
    QVERIFY(!m_model->data(m_model->index(1), OrderModel::uuidRole).isValid());
    QVERIFY(!m_model->data(QModelIndex(), OrderModel::uuidRole).isValid());
}

void TestOrderModel::bonusPaymentFlag_data()
{
    // A QJsonValue column can hold Undefined, which no plain number could express; here it stands
    // for a key that is left out.
    QTest::addColumn<QJsonValue>("bonusExpense");
    QTest::addColumn<bool>("expected");
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << false;
    QTest::newRow("zero") << QJsonValue(0) << false;
    QTest::newRow("negative") << QJsonValue(-5) << false;
    // The smallest whole amount above zero already sets the flag, while zero and below leave it
    // off.
    QTest::newRow("one kopeck") << QJsonValue(1) << true;
}

void TestOrderModel::bonusPaymentFlag()
{
    QFETCH(QJsonValue, bonusExpense);
    QFETCH(bool, expected);
    QJsonObject json = order("a");
    // For the "missing" row the object stays as the fixture built it, with nothing inserted under
    // this key.
    if (!bonusExpense.isUndefined())
        json.insert("total_bonuse_expense", bonusExpense);
    m_model->update(QJsonObject{{"orders", QJsonArray{json}}});
    QCOMPARE(m_model->index(0).data(OrderModel::isContainsBonusPaymentRole).toBool(), expected);
}

void TestOrderModel::updateReplacesRowsInOneReset()
{
    m_model->update(page({"a", "b"}));
    // A QPointer becomes null when its object is destroyed, so it shows when the replaced Order is
    // really gone. It has to be taken before the second update.
    QPointer<Order> old = m_model->byUuid("a");
    // Created after the first update, so only the reset of the second one is counted. Three rows
    // replacing two must not show up as several resets.
    QSignalSpy resets(m_model.get(), &QAbstractItemModel::modelReset);
    m_model->update(page({"c", "d", "e"}));
    QCOMPARE(resets.count(), 1);
    QCOMPARE(uuids(), QStringList({"c", "d", "e"}));
    // Released, deferred: QML may still hold the old row during this event.
    QVERIFY(old);
    QTRY_VERIFY_WITH_TIMEOUT(!old, kHangMs);
}

void TestOrderModel::updateWithoutOrdersEmpties()
{
    m_model->update(page({"a"}));
    QSignalSpy resets(m_model.get(), &QAbstractItemModel::modelReset);
    // A pagesCount without an orders array counts as an empty list: the old row goes, and views
    // are still told by one reset.
    m_model->update(QJsonObject{{"pagesCount", 3}});
    QCOMPARE(resets.count(), 1);
    QCOMPARE(m_model->rowCount(), 0);
}

void TestOrderModel::appendAnnouncesOnlyNewRows()
{
    m_model->update(page({"a"}));
    QSignalSpy inserted(m_model.get(), &QAbstractItemModel::rowsInserted);
    // appendOrders takes the bare array, not the whole answer as update does.
    m_model->appendOrders(page({"b", "c"}).value("orders").toArray());
    QCOMPARE(inserted.count(), 1);
    // Arguments 1 and 2 of rowsInserted are the first and last new row. One row was there and two
    // came, so the range is 1 to 2.
    QCOMPARE(inserted.at(0).at(1).toInt(), 1);
    QCOMPARE(inserted.at(0).at(2).toInt(), 2);
    // An empty array must not announce an insert, since its range would run from row 3 to row 2,
    // which the model rules forbid.
    m_model->appendOrders({});
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(uuids(), QStringList({"a", "b", "c"}));
}

void TestOrderModel::byUuidIsExactAndFirst()
{
    // The first and third orders share the uuid A1, and the second differs only in case. The ids
    // tell which of them a lookup returned.
    m_model->update(
            QJsonObject{{"orders", QJsonArray{order("A1", {{"id", 1}}), order("a1", {{"id", 2}}),
                                              order("A1", {{"id", 3}})}}});
    QCOMPARE(m_model->byUuid("A1")->id, 1);
    QCOMPARE(m_model->byUuid("a1")->id, 2);
    // "a" is only the beginning of a1, so no row matches and the result is null, which callers
    // have to check.
    QCOMPARE(m_model->byUuid("a"), nullptr);
}

void TestOrderModel::atGivesRowOrNull()
{
    m_model->update(page({"a", "b"}));
    QCOMPARE(m_model->at(1)->uuid, QStringLiteral("b"));
    QCOMPARE(m_model->at(2), nullptr);
    QCOMPARE(m_model->at(-1), nullptr);
}

void TestOrderModel::ordersByClientUuid()
{
    m_model->update(QJsonObject{
            {"orders",
             QJsonArray{order("a", {{"client_uuid", "c-1"}}), order("b", {{"client_uuid", "c-2"}}),
                        order("c", {{"client_uuid", "c-1"}, {"client_phone_number", "+7"}})}}});
    // Matches come back in row order: a, then c, with b left out for its other client. The result
    // also renames a field, as client_phone_number goes in and client_number comes out.
    const QJsonArray orders = m_model->ordersByClientUuid("c-1");
    QCOMPARE(orders.size(), 2);
    QCOMPARE(orders.at(0)["uuid"].toString(), QStringLiteral("a"));
    QCOMPARE(orders.at(1)["client_number"].toString(), QStringLiteral("+7"));
    // Client uuids are compared with case, so C-1 does not find c-1.
    QVERIFY(m_model->ordersByClientUuid("C-1").isEmpty());
}

void TestOrderModel::nextPagesFollowTheFirstUntilTheLast()
{
    loadFirstPage({"a"}, 3);
    m_model->loadNextPage();
    QCOMPARE(m_pages->requestedPages(), QList<int>({2}));
    QVERIFY(m_model->paging.isLoading);
    // The index counts requests, not pages: request 0 asked for page 2, and request 1 below asks
    // for page 3.
    m_pages->answer(0, page({"b"}));
    // The next loadNextPage would be refused while a page is still loading, so the test waits for
    // the flag to drop first.
    QTRY_VERIFY_WITH_TIMEOUT(!m_model->paging.isLoading, kHangMs);
    m_model->loadNextPage();
    m_pages->answer(1, page({"c", "d"}));
    QTRY_VERIFY_WITH_TIMEOUT(!m_model->paging.isLoading, kHangMs);
    QCOMPARE(uuids(), QStringList({"a", "b", "c", "d"}));

    // Past the last page nothing is sent.
    m_model->loadNextPage();
    m_model->loadNextPage();
    // The two calls past the end leave the request list at 2 and 3, and currentPage stays at 3
    // instead of running on to 4 or 5.
    QCOMPARE(m_pages->requestedPages(), QList<int>({2, 3}));
    QCOMPARE(m_model->paging.currentPage, 3);
    QVERIFY(!m_model->paging.isLoading);
}

void TestOrderModel::pageInFlightRefusesAnother()
{
    loadFirstPage({"a"}, 5);
    m_model->loadNextPage();
    m_model->loadNextPage();
    QCOMPARE(m_pages->requestedPages(), QList<int>({2}));
    // currentPage moves to 2 as soon as the request is sent, before any answer. A second call that
    // got through would show as page 3 here.
    QCOMPARE(m_model->paging.currentPage, 2);
}

void TestOrderModel::emptyPageAddsNothingAndEndsLoading()
{
    loadFirstPage({"a"}, 2);
    QSignalSpy inserted(m_model.get(), &QAbstractItemModel::rowsInserted);
    QSignalSpy appended(m_model.get(), &OrderModel::pageAppended);
    m_model->loadNextPage();
    m_pages->answer(0, page({}));
    QTRY_VERIFY_WITH_TIMEOUT(!m_model->paging.isLoading, kHangMs);
    // No rows came, so no insert may be announced; the rows on hand stay as they are.
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(m_model->rowCount(), 1);
    // A list waiting to fill its view still learns that the page came.
    QCOMPARE(appended.count(), 1);
}

void TestOrderModel::failedPageIsAskedAgainOnRetry()
{
    loadFirstPage({"a"}, 3);
    m_model->loadNextPage();
    QSignalSpy appended(m_model.get(), &OrderModel::pageAppended);
    // Ends request 0, the one for page 2, with a timeout in place of an answer.
    m_pages->fail(0, NetworkException(QNetworkReply::TimeoutError));
    QTRY_VERIFY_WITH_TIMEOUT(!m_model->paging.isLoading, kHangMs);
    // No announcement: a list that asks again on it would ask a failing server forever.
    QCOMPARE(appended.count(), 0);
    // Sending had moved currentPage to 2; the failure takes it back to 1, so the retry asks for
    // page 2 again and skips nothing. The page count and the loaded row are kept.
    QCOMPARE(m_model->paging.currentPage, 1);
    QCOMPARE(m_model->paging.pagesCount, 3);
    QCOMPARE(m_model->rowCount(), 1);
    QVERIFY(m_model->listEnd()->failed());

    // While the failure stands an ordinary loadNextPage sends nothing; only retry on listEnd asks
    // again.
    m_model->loadNextPage();
    QCOMPARE(m_pages->requestedPages(), QList<int>({2}));
    m_model->listEnd()->retry();
    QCOMPARE(m_pages->requestedPages(), QList<int>({2, 2}));
    // The retry is a request of its own with index 1, although it asks for the same page as
    // request 0.
    m_pages->answer(1, page({"b"}));
    QTRY_COMPARE_WITH_TIMEOUT(uuids(), QStringList({"a", "b"}), kHangMs);
}

void TestOrderModel::answerOfAReplacedListingIsDropped_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("reset") << "reset";
    QTest::newRow("replaced") << "update";
    QTest::newRow("cleared") << "clear";
}

void TestOrderModel::answerOfAReplacedListingIsDropped()
{
    QFETCH(QString, change);
    // Four pages leave room for a next one, so a request for page 2 is on its way when the listing
    // changes.
    loadFirstPage({"old-1"}, 4);
    m_model->loadNextPage();
    QVERIFY(m_model->paging.isLoading);

    if (change == "reset")
        m_model->resetModel();
    else if (change == "update")
        loadFirstPage({"new-1"}, 4);
    else
        m_model->clearModel();
    // Each of the three changes ends the loading state at once, though the old request is still
    // unanswered. Otherwise the new listing could not ask for its pages until the old answer came.
    QVERIFY(!m_model->paging.isLoading);
    // Taken after the change, so it holds new-1 for the replaced case; old-2 must not join these
    // rows later.
    const QStringList before = uuids();

    m_pages->answer(0, page({"old-2"}));
    // The answer's continuation, posted or run at once, has been delivered.
    QVERIFY(TestEnvironment::waitForPostedEvents());
    QCOMPARE(uuids(), before);
    QVERIFY(!m_model->paging.isLoading);
}

void TestOrderModel::pageOfAModelGoneEndsQuietly_data()
{
    // Success and failure are both tried, since either outcome has to cope with the missing model.
    QTest::addColumn<bool>("answered");
    QTest::newRow("answered") << true;
    QTest::newRow("failed") << false;
}

// The model goes while its next page is read off the GUI thread: the read ends with nothing
// to tell and nothing to crash on.
void TestOrderModel::pageOfAModelGoneEndsQuietly()
{
    QFETCH(bool, answered);
    loadFirstPage({"a"}, 3);
    m_model->loadNextPage();
    // Request 0 is still open here, and its outcome arrives only after the model has been
    // destroyed.
    m_model.reset();
    if (answered)
        m_pages->answer(0, page({"b"}));
    else
        m_pages->fail(0, NetworkException(QNetworkReply::TimeoutError));
    // The pool is drained first because its work may post events to this thread; the second wait
    // then delivers them. In the other order a late event could be left unrun.
    QVERIFY(TestEnvironment::waitForPoolIdle());
    QVERIFY(TestEnvironment::waitForPostedEvents());
}

void TestOrderModel::modelWithoutPageCountNeverAsks()
{
    // The client's orders: page 1 arrives through update alone.
    m_model->update(page({"a", "b"}));
    // startListing was not called, so no further page is known to exist. Without that rule these
    // calls would ask for page 2 of a list that came whole.
    m_model->loadNextPage();
    m_model->loadNextPage();
    QVERIFY(m_pages->requestedPages().isEmpty());
    QVERIFY(!m_model->paging.isLoading);
}

// Written out instead of using QTEST_MAIN so that prepare can run before the application object
// exists. That object must outlive qExec, because the tests wait on its event loop.
int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QCoreApplication app(argc, argv);
    TestOrderModel test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ordermodel.moc"

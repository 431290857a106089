/*
 * Checks how the order view filters, one criterion at a time and in combination, over six fixed
 * orders. Before each test, and before each data row, init() builds a fresh OrderModel with a
 * counting view on top and loads the fixture, so filters never carry over. Tests call setters on
 * the view and read the visible uuids back in row order. The counting view adds the number of rows
 * examined, which tells a real pass from a skipped one. The last test swaps in its own orders and
 * time zone to check days with a clock change.
 */
#include "core/perioddays.h"
#include "modelcolumn.h"
#include "models/orders/filteredordersmodel.h"
#include "models/orders/ordermodel.h"
#include "orderfixtures.h"
#include "testenvironment.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QTest>

#include <functional>

using namespace OrderFixtures;

using Filter = std::function<void(FilteredOrdersModel&)>;
// Lets a std::function travel through a QTest data column, so a data row can carry the setter
// calls it needs. The macro specialises a global Qt template and therefore stands outside the
// unnamed namespace.
Q_DECLARE_METATYPE(Filter)

namespace {

// Text without a zone is read as local time. A text that doesn't fit the format gives an invalid
// QDateTime and no error.
QDateTime local(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// Six orders that differ in every filtered field.
QJsonObject fixture()
{
    // The totals sit on and just beside the bounds 1000 and 5000 used below: o1 and o2 are exactly
    // on them, o3 is one under with 999 and o4 one over with 5001. o4 is paid partly in cash and
    // partly in bonuses, o3 has no opening time, and o6 has no payment fields at all. Changing a
    // value here shifts the expected lists in filterChain_data().
    return QJsonObject{{"orders", QJsonArray{
                                          order("o1", {{"point_uuid", "p-1"},
                                                       {"is_paid", true},
                                                       {"total_cash_amount", 1000},
                                                       {"total_money", 1000},
                                                       {"source_type", "self"},
                                                       {"number", 112},
                                                       {"user_name", "Анна Петрова"},
                                                       {"table_name", "Стол 12"},
                                                       {"client_name", "иван сидоров"},
                                                       {"client_uuid", "c-1"},
                                                       {"open_date", "2024-03-01 10:00:00"},
                                                       {"shift_uuid", "s-1"},
                                                       {"created_by", 7}}),
                                          order("o2", {{"point_uuid", "p-2"},
                                                       {"is_returned", true},
                                                       {"is_paid", true},
                                                       {"total_cashless_amount", 5000},
                                                       {"total_money", 5000},
                                                       {"source_type", "delivery"},
                                                       {"number", 7},
                                                       {"hall_name", "Веранда"},
                                                       {"client_uuid", "c-2"},
                                                       {"open_date", "2024-03-02 12:00:00"},
                                                       {"shift_uuid", "s-2"},
                                                       {"created_by", 8}}),
                                          order("o3", {{"point_uuid", "p-1"},
                                                       {"is_canceled", true},
                                                       {"is_paid", true},
                                                       {"total_bonuse_expense", 999},
                                                       {"total_money", 999},
                                                       {"source_type", "pickup"},
                                                       {"number", 45},
                                                       {"shift_uuid", "s-1"},
                                                       {"created_by", 7}}),
                                          order("o4", {{"point_uuid", "p-3"},
                                                       {"is_partly_paid", true},
                                                       {"total_cash_amount", 3001},
                                                       {"total_bonuse_expense", 2000},
                                                       {"total_money", 5001},
                                                       {"source_type", "self"},
                                                       {"number", 300},
                                                       {"table_name", "Терраса 12"},
                                                       {"open_date", "2024-03-03 23:59:59"},
                                                       {"shift_uuid", "s-3"},
                                                       {"created_by", 9}}),
                                          order("o5", {{"point_uuid", "p-2"},
                                                       {"is_partly_returned", true},
                                                       {"total_cashless_amount", 3000},
                                                       {"total_money", 3000},
                                                       {"source_type", "delivery"},
                                                       {"number", 501},
                                                       {"client_name", "Мария Иванова"},
                                                       {"client_uuid", "c-1"},
                                                       {"open_date", "2024-03-01 00:00:00"},
                                                       {"shift_uuid", "s-2"},
                                                       {"created_by", 8}}),
                                          order("o6", {{"point_uuid", "p-3"},
                                                       {"source_type", "self"},
                                                       {"number", 600},
                                                       {"open_date", "2024-03-05 09:00:00"},
                                                       {"shift_uuid", "s-3"},
                                                       {"created_by", 9}}),
                                  }}};
}

// Counts the rows it is asked about, to tell whether a setter re-filtered.
class CountingOrdersModel : public FilteredOrdersModel
{
public:
    using FilteredOrdersModel::FilteredOrdersModel;
    // Mutable because filterAcceptsRow() is const and has to count.
    mutable int asked = 0;

protected:
    // Qt's proxy calls this for each source row it tests, so a full pass over the fixture adds
    // six.
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        ++asked;
        return FilteredOrdersModel::filterAcceptsRow(row, parent);
    }
};

} // namespace

// Holds the list and its view as members, because init() and cleanup() replace them around each
// run of a test.
class TestFilteredOrdersModel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void filterChain_data();
    void filterChain();
    void paymentStatusKey_data();
    void paymentStatusKey();
    void deferredFilterShowsAfterInvalidation();
    void sameValueDoesNotRefilter();
    void rowsOfLaterPagesAreFiltered();
    void ordersInTheHoursOfClockChanges_data();
    void ordersInTheHoursOfClockChanges();

private:
    QStringList visible() const;

    // Declared before the view, so that it is also destroyed after it if cleanup() has not run.
    std::unique_ptr<OrderModel> m_orders;
    std::unique_ptr<CountingOrdersModel> m_view;
};

void TestFilteredOrdersModel::init()
{
    m_orders = std::make_unique<OrderModel>();
    m_view = std::make_unique<CountingOrdersModel>(m_orders.get());
    // Owned by the view and deleted with it. It is attached before the orders are loaded, so it
    // checks the load as well.
    new QAbstractItemModelTester(
            m_view.get(), QAbstractItemModelTester::FailureReportingMode::QtTest, m_view.get());
    m_orders->update(fixture());
}

void TestFilteredOrdersModel::cleanup()
{
    // The view refers to the orders model, so it goes first.
    m_view.reset();
    m_orders.reset();
}

QStringList TestFilteredOrdersModel::visible() const
{
    // Reads through the view, so hidden orders are left out and the rest keep the order of the
    // view.
    return column(*m_view, OrderModel::uuidRole);
}

void TestFilteredOrdersModel::filterChain_data()
{
    QTest::addColumn<Filter>("filter");
    QTest::addColumn<QStringList>("expected");
    using V = FilteredOrdersModel;
    // The Filter parameter turns each lambda into the column's exact type; QTest data must match
    // the type of its column.
    const auto row = [](const char* name, Filter filter, const QStringList& expected) {
        QTest::newRow(name) << filter << expected;
    };
    row("nothing set", [](V&) {}, {"o1", "o2", "o3", "o4", "o5", "o6"});
    row("one point", [](V& v) { v.filterByPointUuids({"p-1"}); }, {"o1", "o3"});
    row("two points", [](V& v) { v.filterByPointUuids({"p-1", "p-3"}); }, {"o1", "o3", "o4", "o6"});
    // Uuids are compared with case, unlike the search text further down.
    row("point uuids are exact", [](V& v) { v.filterByPointUuids({"P-1"}); }, {});
    // The point filter is set first, so the six rows prove that the second call removes it and
    // doesn't merely leave an unfiltered view alone.
    row("whole business again",
        [](V& v) {
            v.filterByPointUuids({"p-1"});
            v.filterByAllBusiness();
        },
        {"o1", "o2", "o3", "o4", "o5", "o6"});
    // o2 is returned and paid: its key is "isReturned"; o3 is cancelled.
    row("paid", [](V& v) { v.filterByPaymentStatuses({"isPaid"}); }, {"o1"});
    // Values within one filter are alternatives: o2 has the first key and o5 the second.
    row("returned in full or in part",
        [](V& v) {
            v.filterByPaymentStatuses({"isReturned", "isPartlyReturned"});
        },
        {"o2", "o5"});
    row("partly paid", [](V& v) { v.filterByPaymentStatuses({"isPartlyPaid"}); }, {"o4"});
    // o6 has no status flag and so counts as unpaid. The cancelled o3 has an empty key and must
    // not appear here.
    row("not paid", [](V& v) { v.filterByPaymentStatuses({"isNotPaid"}); }, {"o6"});
    // The method follows from the amounts: o1 has 1000 in cash and o4 has 3001.
    row("cash", [](V& v) { v.filterByPaymentMethods({"cash"}); }, {"o1", "o4"});
    // One order can count for several methods. o4 also has 2000 in bonuses, so it shows up here as
    // well as under cash.
    row("bonus, also when cash too", [](V& v) { v.filterByPaymentMethods({"bonus"}); },
        {"o3", "o4"});
    row("cashless or bonus",
        [](V& v) {
            v.filterByPaymentMethods({"cashless", "bonus"});
        },
        {"o2", "o3", "o4", "o5"});
    // o1 with 1000 and o2 with 5000 are kept, as is o5 with 3000. o3 with 999, o4 with 5001 and o6
    // without a total drop out.
    row("amount bounds inclusive", [](V& v) { v.filterByOrderAmount(1000, 5000); },
        {"o1", "o2", "o5"});
    row("amount reset",
        [](V& v) {
            v.filterByOrderAmount(1000, 5000);
            v.resetOrderAmountFilter();
        },
        {"o1", "o2", "o3", "o4", "o5", "o6"});
    row("delivery", [](V& v) { v.filterBySourceTypes({"delivery"}); }, {"o2", "o5"});
    row("self or pickup",
        [](V& v) {
            v.filterBySourceTypes({"self", "pickup"});
        },
        {"o1", "o3", "o4", "o6"});
    // The text may stand anywhere in a field: number 112 and "Стол 12" both match for o1, "Терраса
    // 12" for o4.
    row("search number and table", [](V& v) { v.filterBySearch("12"); }, {"o1", "o4"});
    // Matches the client names "иван сидоров" and "Мария Иванова", the second in the middle of the
    // field.
    row("search ignores case", [](V& v) { v.filterBySearch("ИВАН"); }, {"o1", "o5"});
    row("search staff", [](V& v) { v.filterBySearch("петрова"); }, {"o1"});
    row("search hall", [](V& v) { v.filterBySearch("веранда"); }, {"o2"});
    // The table names end in "12" with nothing after it, so the trailing space keeps them from
    // matching.
    row("search is not trimmed", [](V& v) { v.filterBySearch("12 "); }, {});
    // o3 has no opening time; both bounds are inside.
    row("period",
        [](V& v) { v.filterByPeriod(local("2024-03-01 00:00:00"), local("2024-03-02 12:00:00")); },
        {"o1", "o2", "o5"});
    // o3 is listed although it has no opening time, so a shift filter does not look at the date.
    row("shifts", [](V& v) { v.filterByShiftUuids({"s-1", "s-3"}); }, {"o1", "o3", "o4", "o6"});
    // The period alone would leave o1 and o5. If both filters applied, just o5 would remain, so
    // the presence of o2 shows that the period is gone.
    row("shifts replace the period",
        [](V& v) {
            v.filterByPeriod(local("2024-03-01 00:00:00"), local("2024-03-01 23:59:59"));
            v.filterByShiftUuids({"s-2"});
        },
        {"o2", "o5"});
    // If the shift were still in force the list would be empty, because o4 and o6 both belong to
    // s-3.
    row("period replaces the shifts",
        [](V& v) {
            v.filterByShiftUuids({"s-2"});
            v.filterByPeriod(local("2024-03-03 00:00:00"), local("2024-03-05 23:59:59"));
        },
        {"o4", "o6"});
    row("staff", [](V& v) { v.filterByUserIds({7}); }, {"o1", "o3"});
    row("several staff", [](V& v) { v.filterByUserIds({8, 9}); }, {"o2", "o4", "o5", "o6"});
    row("clients", [](V& v) { v.filterByClientUuids({"c-1"}); }, {"o1", "o5"});
    // Different filters must all hold. The points leave o1, o2, o3 and o5; the methods drop o3,
    // which has bonuses only; user 8 then drops o1. With false the setters don't re-filter, so the
    // single invalidate() applies the three together.
    row("filters join",
        [](V& v) {
            v.filterByPointUuids({"p-1", "p-2"}, false);
            v.filterByPaymentMethods({"cash", "cashless"}, false);
            v.filterByUserIds({8}, false);
            v.invalidate();
        },
        {"o2", "o5"});
}

void TestFilteredOrdersModel::filterChain()
{
    QFETCH(Filter, filter);
    QFETCH(QStringList, expected);
    // Runs on the fresh view from init(), so the calls inside the lambda are the only filters in
    // force.
    filter(*m_view);
    QCOMPARE(visible(), expected);
}

void TestFilteredOrdersModel::paymentStatusKey_data()
{
    // The flags stand in the order cancelled, returned, partly returned, paid, partly paid, the
    // order in which paymentStatusKey() passes them on.
    QTest::addColumn<QList<bool>>("flags");
    QTest::addColumn<QString>("key");
    // A cancelled order gets an empty key even when it is paid, so it falls under none of the
    // named statuses.
    QTest::newRow("cancelled and paid") << QList<bool>{true, false, false, true, false} << "";
    QTest::newRow("returned and paid")
            << QList<bool>{false, true, false, true, false} << "isReturned";
    // An earlier flag wins over the later ones: three are set here, and the key names the first of
    // them.
    QTest::newRow("partly returned")
            << QList<bool>{false, false, true, true, true} << "isPartlyReturned";
    QTest::newRow("paid") << QList<bool>{false, false, false, true, true} << "isPaid";
    QTest::newRow("partly paid") << QList<bool>{false, false, false, false, true} << "isPartlyPaid";
    QTest::newRow("none") << QList<bool>{false, false, false, false, false} << "isNotPaid";
}

void TestFilteredOrdersModel::paymentStatusKey()
{
    QFETCH(QList<bool>, flags);
    QFETCH(QString, key);
    // Called without a model, since the key depends on the five flags and nothing else.
    QCOMPARE(FilteredOrdersModel::paymentStatusFilterKey(flags[0], flags[1], flags[2], flags[3],
                                                         flags[4]),
             key);
}

void TestFilteredOrdersModel::deferredFilterShowsAfterInvalidation()
{
    // With false the new filter is stored but the rows stay as they are, so several setters can
    // share one pass. Until invalidate() the view still shows all six orders.
    m_view->filterByPaymentMethods({"cash"}, false);
    QCOMPARE(visible().size(), 6);
    m_view->invalidate();
    QCOMPARE(visible(), QStringList({"o1", "o4"}));

    // A deferred change is not lost when the same value comes again asking to re-filter.
    m_view->filterBySourceTypes({"self"}, false);
    m_view->filterBySourceTypes({"self"});
    QCOMPARE(visible(), QStringList({"o1", "o4"}));
}

void TestFilteredOrdersModel::sameValueDoesNotRefilter()
{
    m_view->filterBySearch("12");
    // Drops the questions asked for the fixture and the first search, so that counting starts with
    // the repeated calls.
    m_view->asked = 0;
    m_view->filterBySearch("12");
    m_view->filterByPaymentStatuses({});
    m_view->filterByPeriod({}, {});
    const int afterPeriod = m_view->asked;
    // The three calls above cost one pass between them: six orders, six questions.
    QCOMPARE(afterPeriod, 6);
    m_view->filterByPeriod({}, {});
    m_view->resetOrderAmountFilter();
    // Repeating the empty period and resetting an amount that was never set examine no further
    // row.
    QCOMPARE(m_view->asked, afterPeriod);
}

void TestFilteredOrdersModel::rowsOfLaterPagesAreFiltered()
{
    // No fixture order has this point, so the view is empty before the new rows arrive.
    m_view->filterByPointUuids({"p-9"});
    QVERIFY(visible().isEmpty());
    // Appended rows are checked against the filter already in force, with no setter called again:
    // n1 has the wanted point and n2 does not.
    m_orders->appendOrders(
            QJsonArray{order("n1", {{"point_uuid", "p-9"}}), order("n2", {{"point_uuid", "p-1"}})});
    QCOMPARE(visible(), QStringList({"n1"}));
}

// Orders opened in the hour a clock change skips or repeats in the device's zone stay listed
// under their day, with the time they read as.
void TestFilteredOrdersModel::ordersInTheHoursOfClockChanges_data()
{
    // Besides the orders that should be listed for the day, the rows give the moment expected for
    // each opening time, offset included. The offset tells apart two moments that share the same
    // clock time.
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QStringList>("openDates");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QStringList>("moments");
    // Clocks jump from 02:00 to 03:00, so 02:30 does not exist. It is read as 03:00, the first
    // moment after the gap, and not as 03:30, which order c already has.
    QTest::newRow("New York, spring forward")
            << QByteArray("America/New_York") << QDate(2024, 3, 10)
            << QStringList{"2024-03-10 01:30:00", "2024-03-10 02:30:00", "2024-03-10 03:30:00"}
            << QStringList{"a", "b", "c"}
            << QStringList{"2024-03-10T01:30:00.000-05:00", "2024-03-10T03:00:00.000-04:00",
                           "2024-03-10T03:30:00.000-04:00"};
    // 01:30 happens twice that night. The offset -04:00 says that the first one is taken; 02:30 is
    // past the change and has -05:00.
    QTest::newRow("New York, fall back")
            << QByteArray("America/New_York") << QDate(2024, 11, 3)
            << QStringList{"2024-11-03 00:59:59", "2024-11-03 01:30:00", "2024-11-03 02:30:00"}
            << QStringList{"a", "b", "c"}
            << QStringList{"2024-11-03T00:59:59.000-04:00", "2024-11-03T01:30:00.000-04:00",
                           "2024-11-03T02:30:00.000-05:00"};
    // The day begins at 01:00 because midnight itself is skipped. Order b at 00:30 is read as
    // 01:00 and must still fall on the 8th, while order a belongs to the evening before.
    QTest::newRow("Santiago, midnight skipped")
            << QByteArray("America/Santiago") << QDate(2024, 9, 8)
            << QStringList{"2024-09-07 23:30:00", "2024-09-08 00:30:00", "2024-09-08 01:30:00"}
            << QStringList{"b", "c"}
            << QStringList{"2024-09-07T23:30:00.000-04:00", "2024-09-08T01:00:00.000-03:00",
                           "2024-09-08T01:30:00.000-03:00"};
    // The hour from 23:00 repeats, so the day lasts 25 hours. Order b gets the first 23:30, at
    // -03:00, and order c at midnight belongs to the next day.
    QTest::newRow("Santiago, the evening repeated")
            << QByteArray("America/Santiago") << QDate(2024, 4, 6)
            << QStringList{"2024-04-06 22:30:00", "2024-04-06 23:30:00", "2024-04-07 00:00:00"}
            << QStringList{"a", "b"}
            << QStringList{"2024-04-06T22:30:00.000-03:00", "2024-04-06T23:30:00.000-03:00",
                           "2024-04-07T00:00:00.000-04:00"};
}

void TestFilteredOrdersModel::ordersInTheHoursOfClockChanges()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDate, day);
    QFETCH(QStringList, openDates);
    // Has to come before the orders are loaded and the day's bounds are worked out, since both
    // depend on the local zone. The variable hides the local() helper within this function.
    const TestEnvironment::LocalZone local(zone);
    QJsonArray orders;
    const QStringList uuids{"a", "b", "c"};
    for (qsizetype i = 0; i < uuids.size(); ++i)
        orders.append(order(uuids.at(i), {{"open_date", openDates.at(i)}}));
    // Replaces the six fixture orders, so the rows below are a, b and c alone.
    m_orders->update(QJsonObject{{"orders", orders}});

    QStringList moments;
    for (int row = 0; row < m_orders->rowCount(); ++row) {
        const QDateTime opened = m_orders->index(row).data(OrderModel::openDateRole).toDateTime();
        // A local QDateTime prints no offset in ISO form. Converting it to its own offset keeps
        // the moment and the clock time but makes the text end in something like -04:00.
        moments.append(opened.toOffsetFromUtc(opened.offsetFromUtc()).toString(Qt::ISODateWithMs));
    }
    // The moments are read from the orders model and not the view, so orders outside the day are
    // checked as well.
    QTEST(moments, "moments");
    // The bounds come from PeriodDays rather than from fixed clock times, because a day may start
    // at 01:00, as in the Santiago row for September.
    m_view->filterByPeriod(PeriodDays::startOf(day), PeriodDays::endOf(day));
    QTEST(visible(), "listed");
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QCoreApplication app(argc, argv);
    TestFilteredOrdersModel test;
    // The number of failed tests becomes the exit code, so 0 means that none failed.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_filteredordersmodel.moc"

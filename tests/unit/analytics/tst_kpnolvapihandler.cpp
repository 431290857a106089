/*
 * Feeds JSON answers, loaded by name or written inline, straight into KPNolvApiHandler and checks
 * what it leaves in AppEnv: the models, the business and point totals, the revenue columns and the
 * cash journal. A test sets the chosen points, chosen shifts or period in the env, calls an update
 * method and reads the result back from the same env, which is the state that handler and test
 * share. Order matters inside a test: points must be loaded before business totals are calculated,
 * and points and their last shifts before the journal is built. Each test starts from a new env
 * and handler, so no selection or figure carries over.
 */
#include "analytics_fixtures.h"
#include "core/appenv.h"
#include "core/kpnolvapihandler.h"
#include "entities/business.h"
#include "entities/point.h"
#include "models/journal/transactionmodel.h"
#include "models/orders/ordermodel.h"
#include "models/orders/orderstatusesmodel.h"
#include "models/picklists/pointmodel.h"
#include "models/picklists/shiftmodel.h"
#include "testenvironment.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

using namespace AnalyticsFixtures;

// Qt Test finds the private slots by name through the meta-object, which is why the moc output is
// included at the end of this source. A slot ending in _data fills the rows for the slot of the
// same name without the suffix.
class TestKPNolvApiHandler : public QObject
{
    Q_OBJECT

private slots:
    // Called by Qt Test before each test function and again before each data row, so rows are as
    // independent of each other as tests are.
    void init();
    void cleanup();

    void journalTitles();
    void pointsModelRebuilt();
    void answerWithoutPointsEmptiesModel();
    void businessTotals();
    void businessTotalsAddUp();
    void chosenPointsFoodCostWeighted();
    void envPointCopiesFigures();
    void savedAccounts_data();
    void savedAccounts();
    void revenueByStaffAndClients();
    void revenueByStaffOfChosenShifts();
    void revenueOverTimeOfThePeriod();
    void everyComparisonDayFallsInAColumn_data();
    void everyComparisonDayFallsInAColumn();
    void topDishes();
    void comparisonFigures_data();
    void comparisonFigures();
    void comparisonPaymentTypes();
    void noComparisonShifts();
    void ordersAmountRangeOnce();
    void revenueOverTimeOfChosenShifts();
    void cashJournalOfThePoints();
    void firstOrdersPage();

private:
    // Both objects are owned by the fixture: init creates them and cleanup deletes them, so a test
    // must not delete them or keep pointers into them.
    AppEnv* m_env = nullptr;
    KPNolvApiHandler* m_handler = nullptr;
};

void TestKPNolvApiHandler::init()
{
    m_env = new AppEnv;
    m_handler = new KPNolvApiHandler(m_env);
}

void TestKPNolvApiHandler::cleanup()
{
    // Reverse order of creation: the handler was built on the env pointer, so the env has to
    // outlive it.
    delete m_handler;
    delete m_env;
}

void TestKPNolvApiHandler::journalTitles()
{
    // The extra parentheses keep QCOMPARE from splitting its arguments at the commas inside the
    // braces and the template list; the other list comparisons below need them for the same
    // reason.
    QCOMPARE(m_handler->transactionTypeTitles,
             (QHash<QString, QString>{{"expense", QStringLiteral("Расход")},
                                      {"replenishment", QStringLiteral("Доход")}}));
}

void TestKPNolvApiHandler::pointsModelRebuilt()
{
    // Watches the model's signals and indexes while it is rebuilt and turns an inconsistency into
    // a test failure. It has to be attached before the update to see the change happen.
    QAbstractItemModelTester tester(m_env->pointModel,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    m_handler->updatePoints(load("points_answer"));
    const PointModel& points = *m_env->pointModel;
    // The third row is a point without a uuid: it cannot be looked up below, yet its revenue
    // counts in businessTotals.
    QCOMPARE(points.rowCount(), 3);
    const Point* center = points.byUuid("p1");
    QVERIFY(center);
    QCOMPARE(center->name, QStringLiteral("Центр"));
    QCOMPARE(center->revenue, 15000);
    QCOMPARE(center->receipts, 5);
    QCOMPARE(center->avgReceipt, 3000);
    // Food cost is kept in hundredths of a percent, so 2667 means 26.67 %.
    QCOMPARE(center->foodCost, 2667);
    QCOMPARE(center->tableAll, 12);
    QCOMPARE(center->currentShiftCreatedAt, 0);
    QCOMPARE(points.byUuid("p2")->revenue, 1000);
    QVERIFY(!points.byUuid("p3"));
    QVERIFY(!points.byUuid("p4"));

    // With a shift chosen, the same answer is counted again for that shift alone: p1 drops from
    // 15000 to 10000. A point without takings in it keeps its row with zero revenue, so the lookup
    // of p2 must still succeed.
    m_env->selectedShiftUuids = {"s1"};
    m_handler->updatePoints(load("points_answer"));
    QCOMPARE(m_env->pointModel->byUuid("p1")->revenue, 10000);
    QCOMPARE(m_env->pointModel->byUuid("p2")->revenue, 0);
}

// A sound answer of no points leaves no row of the earlier answer, whose figures would be
// summed for the business.
void TestKPNolvApiHandler::answerWithoutPointsEmptiesModel()
{
    QAbstractItemModelTester tester(m_env->pointModel,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    m_handler->updatePoints(load("points_answer"));
    // The rest of the answer is kept, so the empty list is the one difference from the answer
    // loaded before.
    QJsonObject noPoints = load("points_answer");
    noPoints.insert("points", QJsonArray());
    m_handler->updatePoints(noPoints);
    QCOMPARE(m_env->pointModel->rowCount(), 0);
    // calculateBusinessParams adds to what the business already holds, so without the reset the
    // zero below would say nothing about the model.
    m_env->business->reset();
    m_handler->calculateBusinessParams();
    QCOMPARE(m_env->business->revenue, 0);
}

void TestKPNolvApiHandler::businessTotals()
{
    m_handler->updatePoints(load("points_answer"));
    m_env->business->reset();
    // Attached after the reset, so it counts the signals of the calculation alone.
    QSignalSpy changed(m_env->business, &Business::changed);
    m_handler->calculateBusinessParams();
    const Business& business = *m_env->business;
    // Центр 15000 + Вокзал 1000 + the point without uuid 77; the inactive point counts nowhere.
    QCOMPARE(business.revenue, 16077);
    QCOMPARE(business.receipts, 9);
    // Revenue over receipts with the fraction dropped: 16077 / 9 = 1786.33.
    QCOMPARE(business.avgReceipt, 1786);
    // Each point's latest table count, summed over points: 12 + 8.
    QCOMPARE(business.tableAll, 20);
    // (2667 x 15000 + 2500 x 1000 + 0 x 77) / 16077, rounded.
    QCOMPARE(business.foodCost, 2644);
    QCOMPARE(business.paymentTypes.size(), 2);
    QCOMPARE(changed.count(), 1);
}

void TestKPNolvApiHandler::businessTotalsAddUp()
{
    m_handler->updatePoints(load("points_answer"));
    m_env->business->reset();
    m_handler->calculateBusinessParams();
    m_handler->calculateBusinessParams();
    // Without a reset between the calls the sums double; the means stay.
    QCOMPARE(m_env->business->revenue, 32154);
    // Revenue and receipts double together, so their ratio holds: 32154 / 18 is again 1786. The
    // food cost is weighted by revenue and keeps its value in the same way.
    QCOMPARE(m_env->business->avgReceipt, 1786);
    QCOMPARE(m_env->business->foodCost, 2644);
    // Payment amounts are sums too: 22000 is twice the 11000 of a single calculation.
    QCOMPARE(m_env->business->paymentTypes.first().toObject().value("amount").toInteger(), 22000);
}

void TestKPNolvApiHandler::chosenPointsFoodCostWeighted()
{
    m_handler->updatePoints(load("points_answer"));
    m_env->pointModel->setIsSelectedByUuids({"p1", "p2"});
    // The summed point is a new object that belongs to the caller; the unique_ptr frees it even
    // when a failed comparison returns early.
    const std::unique_ptr<Point> sum(m_env->pointModel->resultPointBySelectedUuids({"p1", "p2"}));
    m_handler->updateEnvPoint(*sum);
    QCOMPARE(m_env->point->revenue, 16000);
    // (2667 x 15000 + 2500 x 1000) / 16000, rounded; the sum of the two would be 5167.
    QCOMPARE(m_env->point->foodCost, 2657);
    // Taken from the summed figures, 16000 over 8 receipts. The mean of the two points' own
    // averages, 3000 and 333, would give 1666.
    QCOMPARE(m_env->point->avgReceipt, 2000);
}

void TestKPNolvApiHandler::envPointCopiesFigures()
{
    // The name and the comparison figure are set beforehand to show that updateEnvPoint leaves
    // them alone: it carries over the current figures and nothing else checked here.
    m_env->point->name = QStringLiteral("Выбранные");
    m_env->point->lastRevenue = 42;
    Point sum;
    sum.revenue = 10000;
    // No receipts is the edge case of the average: the result must be 0, with no division by zero.
    sum.receipts = 0;
    // A value that no revenue and receipts used here would give, so a copied average could not
    // pass for a computed one.
    sum.avgReceipt = 777;
    sum.guests = 3;
    sum.foodCost = 2500;
    sum.paymentTypes = array(R"([{"uuid": "A", "amount": 1}])");
    QSignalSpy changed(m_env->point, &Point::changed);
    m_handler->updateEnvPoint(sum);
    QCOMPARE(m_env->point->revenue, 10000);
    QCOMPARE(m_env->point->guests, 3);
    QCOMPARE(m_env->point->foodCost, 2500);
    QCOMPARE(m_env->point->avgReceipt, 0); // recomputed, never copied
    QCOMPARE(m_env->point->paymentTypes, sum.paymentTypes);
    QCOMPARE(m_env->point->name, QStringLiteral("Выбранные"));
    QCOMPARE(m_env->point->lastRevenue, 42);
    QVERIFY(changed.count() >= 1);

    sum.receipts = 3;
    m_handler->updateEnvPoint(sum);
    // 10000 / 3 = 3333.33, cut to a whole number.
    QCOMPARE(m_env->point->avgReceipt, 3333);
}

void TestKPNolvApiHandler::savedAccounts_data()
{
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QString>("domain");
    // The expected usernames in their order, so a row checks the position of the new account as
    // well as its presence.
    QTest::addColumn<QStringList>("users");
    // Domain a appears twice, which tells replacing the first match from replacing every match:
    // the new account takes the place of user 1 while user 3 stays.
    const QString threeSaved =
            R"([{"domain": "a", "username": "1"}, {"domain": "b", "username": "2"},
                                   {"domain": "a", "username": "3"}])";
    QTest::newRow("first of two entries replaced")
            << threeSaved << "a" << QStringList{"new", "2", "3"};
    QTest::newRow("new domain appended") << threeSaved << "c" << QStringList{"1", "2", "3", "new"};
    QTest::newRow("no saved accounts") << "[]"
                                       << "a" << QStringList{"new"};
    // "A" and "a" count as different domains, so the account is appended and the saved one is
    // kept.
    QTest::newRow("domain compared exactly") << R"([{"domain": "A", "username": "1"}])"
                                             << "a" << QStringList{"1", "new"};
}

void TestKPNolvApiHandler::savedAccounts()
{
    QFETCH(QString, saved);
    QFETCH(QString, domain);
    QFETCH(QStringList, users);
    m_env->accountsArray = array(saved.toUtf8().constData());
    m_env->domain = domain;
    const QJsonObject account{{"domain", domain}, {"username", "new"}};
    QCOMPARE(valuesOf(m_handler->selectAccountsArray(account), "username"), users);
    // The method returns the changed list and leaves the env's own list untouched; storing the
    // result is up to the caller.
    QCOMPARE(m_env->accountsArray, array(saved.toUtf8().constData()));
}

void TestKPNolvApiHandler::revenueByStaffAndClients()
{
    QSignalSpy changed(m_env, &AppEnv::changed);
    m_handler->updateRevenueByStaff(load("staff_orders"));
    // Entries read as name=revenue, largest first, and orders that name nobody are gathered under
    // one "Не указан" entry. Waiters and clients split the same money: 1300 + 200 and 1000 + 500
    // both make 1500.
    QCOMPARE(entriesOf(m_env->revenueByWaiters),
             (QStringList{QStringLiteral("Иван Петров=1300"), QStringLiteral("Не указан=200")}));
    QCOMPARE(entriesOf(m_env->revenueByClients),
             (QStringList{QStringLiteral("Анна Ли=1000"), QStringLiteral("Не указан=500")}));
    // Both lists are filled by one call, which announces them with a single signal.
    QCOMPARE(changed.count(), 1);

    // The comparison follows the chosen points: of the 1500 above, the 200 of p2 is what remains.
    m_env->selectedPointUuids = {"p2"};
    m_handler->updatePreviousRevenueByStaff(load("staff_orders"));
    QCOMPARE(entriesOf(m_env->previousRevenueByWaiters),
             QStringList{QStringLiteral("Не указан=200")});
}

void TestKPNolvApiHandler::revenueByStaffOfChosenShifts()
{
    m_env->selectedShiftUuids = {"s2"};
    m_handler->updateRevenueByStaff(load("staff_orders"));
    // The chosen shift leaves 300 of this waiter's 1300 and drops the entry without a name
    // altogether.
    QCOMPARE(entriesOf(m_env->revenueByWaiters), QStringList{QStringLiteral("Иван Петров=300")});
    // The comparison period has no shifts of its own to follow.
    m_handler->updatePreviousRevenueByStaff(load("staff_orders"));
    QCOMPARE(entriesOf(m_env->previousRevenueByWaiters).size(), 2);
}

void TestKPNolvApiHandler::revenueOverTimeOfThePeriod()
{
    m_env->periodStart = QDateTime(QDate(2024, 5, 1), QTime(0, 0));
    m_env->periodEnd = QDateTime(QDate(2024, 5, 1), QTime(23, 59, 59, 999));
    m_handler->updateRevenueByHours(load("staff_orders"));
    // A period of one day is split into its hours, and the index of a column is the hour of the
    // day.
    QCOMPARE(m_env->revenueByHours.size(), 24);
    QCOMPARE(m_env->revenueByHours.at(10).toObject().value("revenue").toInteger(), 1000);
    QCOMPARE(m_env->revenueByHours.at(12).toObject().value("revenue").toInteger(), 300);
    QCOMPARE(m_env->revenueByHours.at(13).toObject().value("revenue").toInteger(), 200);
    // An hour without orders keeps its column with a zero, so positions never shift.
    QCOMPARE(m_env->revenueByHours.at(14).toObject().value("revenue").toInteger(), 0);

    // The comparison comes in columns of the current period's kind, as many as its own days
    // take: hours beside a day's hours, April's 30 days beside May's 31.
    m_env->previousPeriodStart = QDateTime(QDate(2024, 4, 1), QTime(0, 0));
    m_env->previousPeriodEnd = QDateTime(QDate(2024, 4, 30), QTime(23, 59, 59, 999));
    m_handler->updatePreviousRevenueByHours(load("staff_orders"));
    // Thirty days are folded into 24 hours of the day, because the current period is still a
    // single day.
    QCOMPARE(m_env->previousRevenueByHours.size(), 24);
    QCOMPARE(m_env->previousRevenueByHours.first().toObject().value("bucketType").toString(),
             "hour");
    // Changing the current period's end is enough to switch the comparison to days.
    // updateRevenueByHours is not called again, so the kind has to come from the period's bounds
    // and not from the columns stored earlier.
    m_env->periodEnd = QDateTime(QDate(2024, 5, 31), QTime(23, 59, 59, 999));
    m_handler->updatePreviousRevenueByHours(load("staff_orders"));
    QCOMPARE(m_env->previousRevenueByHours.size(), 30);
    QCOMPARE(m_env->previousRevenueByHours.first().toObject().value("bucketType").toString(),
             "day");
    QCOMPARE(m_env->previousRevenueByHours.first().toObject().value("label").toString(), "1 апр");
    QCOMPARE(m_env->previousRevenueByHours.last().toObject().value("label").toString(), "30 апр");
}

namespace {

// An orders answer of one order paid at noon of each day from `first` to `last`.
QJsonObject noonOrders(const QDate& first, const QDate& last, qint64 amount)
{
    QJsonArray orders;
    for (QDate day = first; day <= last; day = day.addDays(1)) {
        const QString date = day.toString(Qt::ISODate);
        // A paid sale whose item total equals its payment, so the figure is the same whichever of
        // the two is summed. It is opened and closed on the same day and therefore belongs to one
        // day without doubt.
        orders.append(QJsonObject{
                {"uuid", "o-" + date},
                {"point_uuid", "p1"},
                {"shift_uuid", "s1"},
                {"created_at", date + " 12:00:00"},
                {"closed_at", date + " 12:30:00"},
                {"receipts",
                 QJsonArray{QJsonObject{
                         {"type", "sale"},
                         {"is_paid", true},
                         {"receiptItems",
                          QJsonArray{QJsonObject{{"menu", QJsonObject{{"name", "Борщ"}}},
                                                 {"total", amount}}}},
                         {"receiptPayments",
                          QJsonArray{QJsonObject{{"paymentType", QJsonObject{{"type", "cash"}}},
                                                 {"amount", amount},
                                                 {"payment_type_id", 1}}}}}}}});
    }
    return QJsonObject{{"orders", orders}};
}

// The columns that hold money.
QList<int> columnsWithMoney(const QJsonArray& buckets)
{
    // Holds indexes, not amounts, so a caller can check both how many columns were hit and which
    // ones.
    QList<int> columns;
    for (qsizetype i = 0; i < buckets.size(); ++i) {
        if (buckets.at(i).toObject().value("revenue").toInteger() != 0)
            columns.append(int(i));
    }
    return columns;
}

} // namespace

void TestKPNolvApiHandler::everyComparisonDayFallsInAColumn_data()
{
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<QDate>("comparedFirst");
    QTest::addColumn<QDate>("comparedLast");
    // The kind follows from the current period, first to last, while the number of columns follows
    // from the compared one.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("columns");

    // The QDate parameters let the rows below write dates as plain braces, which the stream
    // operator of newRow would not accept.
    const auto row = [](const char* name, QDate first, QDate last, QDate comparedFirst,
                        QDate comparedLast, const char* kind, int columns) {
        QTest::newRow(name) << first << last << comparedFirst << comparedLast << QString(kind)
                            << columns;
    };
    row("a day beside the day before", {2024, 5, 2}, {2024, 5, 2}, {2024, 5, 1}, {2024, 5, 1},
        "hour", 24);
    row("a day beside two", {2024, 5, 3}, {2024, 5, 3}, {2024, 5, 1}, {2024, 5, 2}, "hour", 24);
    row("a week beside the week before", {2024, 5, 8}, {2024, 5, 14}, {2024, 5, 1}, {2024, 5, 7},
        "day", 7);
    row("28 days beside 29", {2025, 2, 1}, {2025, 2, 28}, {2025, 1, 1}, {2025, 1, 29}, "day", 29);
    // The month before 28 February to 28 March 2025: 28 January to 28 February, 32 days, a
    // period of weeks on its own.
    row("29 days beside the 32 of the month before", {2025, 2, 28}, {2025, 3, 28}, {2025, 1, 28},
        {2025, 2, 28}, "day", 32);
    row("March beside February", {2025, 3, 1}, {2025, 3, 31}, {2025, 2, 1}, {2025, 2, 28}, "day",
        28);
    row("13 weeks beside the same of a leap year", {2025, 1, 1}, {2025, 3, 31}, {2024, 1, 1},
        {2024, 3, 31}, "week", 13);
    // Weeks are counted from the comparison's first day, not from a fixed weekday: 38 days make
    // five full weeks and a rest of three days, hence six columns. Starting on Saturday 4 January,
    // weeks cut at Mondays would take seven.
    row("5 weeks beside 38 days", {2025, 2, 4}, {2025, 3, 10}, {2025, 1, 4}, {2025, 2, 10}, "week",
        6);
    row("9 weeks beside 8", {2025, 3, 1}, {2025, 4, 29}, {2025, 1, 1}, {2025, 2, 25}, "week", 8);
    // 181 days would be a period of months on their own.
    row("180 days beside 181", {2025, 1, 1}, {2025, 6, 29}, {2024, 1, 1}, {2024, 6, 29}, "week",
        26);
    // The day after this comparison is 29 February 2024. It shares a month with the last column
    // but lies outside the period, so its money must land nowhere.
    row("a year beside the year before", {2024, 3, 1}, {2025, 2, 28}, {2023, 3, 1}, {2024, 2, 28},
        "month", 12);
    // The comparison starts in mid-month: the days from 15 December still get a column, while 14
    // December must fall in none.
    row("7 months beside 8", {2025, 3, 1}, {2025, 9, 30}, {2024, 12, 15}, {2025, 7, 31}, "month",
        8);
    row("a year beside 11 months", {2024, 1, 1}, {2024, 12, 31}, {2023, 2, 1}, {2023, 12, 31},
        "month", 11);
}

// Whatever the two periods' lengths, the comparison comes in columns of the current period's
// kind, from its own first day to its own last: each of its days' money lands in a column (its
// first day in the first, its last in the last), the days around it in none, and the columns
// add up to the period's money.
void TestKPNolvApiHandler::everyComparisonDayFallsInAColumn()
{
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(QDate, comparedFirst);
    QFETCH(QDate, comparedLast);
    QFETCH(QString, kind);
    QFETCH(int, columns);

    // Both bounds belong to the period, so the last day ends at its final millisecond.
    m_env->periodStart = QDateTime(first, QTime(0, 0));
    m_env->periodEnd = QDateTime(last, QTime(23, 59, 59, 999));
    m_env->previousPeriodStart = QDateTime(comparedFirst, QTime(0, 0));
    m_env->previousPeriodEnd = QDateTime(comparedLast, QTime(23, 59, 59, 999));
    m_handler->updateRevenueByHours(noonOrders(first, last, 100));
    QCOMPARE(m_env->revenueByHours.first().toObject().value("bucketType").toString(), kind);

    // The orders reach one day past the comparison at both ends; those two must be left out of the
    // sum below.
    m_handler->updatePreviousRevenueByHours(
            noonOrders(comparedFirst.addDays(-1), comparedLast.addDays(1), 100));
    const QJsonArray all = m_env->previousRevenueByHours;
    QCOMPARE(all.size(), columns);
    for (const QJsonValue& column : all)
        QCOMPARE(column.toObject().value("bucketType").toString(), kind);
    // Both ends count, hence the added one: 4 January to 10 February is 37 days apart and 38 days
    // long, which makes 3800 in total.
    const qint64 days = comparedFirst.daysTo(comparedLast) + 1;
    qint64 total = 0;
    for (const QJsonValue& column : all)
        total += column.toObject().value("revenue").toInteger();
    QCOMPARE(total, days * 100);

    for (QDate day = comparedFirst.addDays(-1); day <= comparedLast.addDays(1);
         day = day.addDays(1)) {
        // One order per call shows exactly which column its day goes to. This relies on each
        // update replacing the earlier columns instead of adding to them.
        m_handler->updatePreviousRevenueByHours(noonOrders(day, day, 100));
        const QList<int> held = columnsWithMoney(m_env->previousRevenueByHours);
        const bool inside = day >= comparedFirst && day <= comparedLast;
        QVERIFY2(held.size() == (inside ? 1 : 0), qPrintable(day.toString(Qt::ISODate)));
        // Columns of hours are left out here because every order is placed at noon: it lands in
        // the column of that hour whatever its day, so first and last day have no column of their
        // own.
        if (kind != QLatin1String("hour") && day == comparedFirst)
            QCOMPARE(held, QList<int>{0});
        if (kind != QLatin1String("hour") && day == comparedLast)
            QCOMPARE(held, QList<int>{columns - 1});
    }
}

void TestKPNolvApiHandler::topDishes()
{
    // The dishes come in ascending order to show that the handler sorts them, largest total first.
    m_handler->updateTopDishes(object(R"({"items": [{"menu_name": "Чай", "total": 5},
                                                      {"menu_name": "Борщ", "total": 9}]})"));
    QCOMPARE(entriesOf(m_env->topDishes),
             (QStringList{QStringLiteral("Борщ=9"), QStringLiteral("Чай=5")}));
    // For chosen shifts the dishes are summed from the orders instead. The new list replaces the
    // old one: Чай is 200, not 205.
    m_env->selectedShiftUuids = {"s1"};
    m_handler->updateTopDishesFromOrders(load("staff_orders"));
    QCOMPARE(entriesOf(m_env->topDishes),
             (QStringList{QStringLiteral("Борщ=1000"), QStringLiteral("Чай=200")}));
}

void TestKPNolvApiHandler::comparisonFigures_data()
{
    // An empty list of points means that nothing is chosen, and the point figures then cover the
    // whole business.
    QTest::addColumn<QStringList>("points");
    QTest::addColumn<QList<qint64>>("pointFigures"); // revenue, profit, food cost, receipts, avg
    QTest::newRow("whole business") << QStringList{} << QList<qint64>{50000, 12000, 2400, 12, 4166};
    // 30000 at 30 % and 10000 at 20 %: 27,50 %, never 50 %.
    QTest::newRow("one point") << QStringList{"p1"} << QList<qint64>{40000, 11000, 2750, 9, 4444};
}

void TestKPNolvApiHandler::comparisonFigures()
{
    QFETCH(QStringList, points);
    QFETCH(QList<qint64>, pointFigures);
    m_env->selectedPointUuids = points;
    QSignalSpy businessChanged(m_env->business, &Business::changed);
    QSignalSpy pointChanged(m_env->point, &Point::changed);
    QSignalSpy envChanged(m_env, &AppEnv::changed);
    m_handler->updatePreviousPeriodSummary(load("comparison_shifts"));
    const Business& business = *m_env->business;
    // The business figures are the same for both data rows: choosing a point narrows the figures
    // of the env's point and never those of the business.
    QCOMPARE(business.lastRevenue, 50000);
    QCOMPARE(business.lastProfit, 12000);
    QCOMPARE(business.lastFoodCost, 2400); // (30000*3000 + 10000*1000 + 10000*2000) / 50000
    QCOMPARE(business.lastGuests, 14);
    QCOMPARE(business.lastReceipts, 12);
    QCOMPARE(business.lastDiscountSum, 400);
    QCOMPARE(business.lastReplenishmentPointsSum, 40);
    QCOMPARE(business.lastExpensePointsSum, 4);
    // 50000 / 12 = 4166.67 with the fraction dropped.
    QCOMPARE(business.lastAvgReceipt, 4166);
    const Point& point = *m_env->point;
    QCOMPARE((QList<qint64>{point.lastRevenue, point.lastProfit, point.lastFoodCost,
                            point.lastReceipts, point.lastAvgReceipt}),
             pointFigures);
    // Several figures change, but each object announces them once, and the env itself stays silent
    // because its own fields are not touched.
    QCOMPARE(businessChanged.count(), 1);
    QCOMPARE(pointChanged.count(), 1);
    QCOMPARE(envChanged.count(), 0);
}

void TestKPNolvApiHandler::comparisonPaymentTypes()
{
    // Shifts are merged by the uuid of the payment type, and the two amounts add up to the 50000
    // of revenue in comparisonFigures.
    m_handler->updatePreviousPaymentTypes(load("comparison_shifts"));
    QCOMPARE(m_env->previousPaymentTypes, array(R"([{"uuid": "A", "amount": 30000, "type": "cash"},
        {"uuid": "B", "amount": 20000, "type": "cashless"}])"));
    // With p2 chosen, a type it did not use disappears from the list instead of staying with a
    // zero.
    m_env->selectedPointUuids = {"p2"};
    m_handler->updatePreviousPaymentTypes(load("comparison_shifts"));
    QCOMPARE(m_env->previousPaymentTypes,
             array(R"([{"uuid": "B", "amount": 10000, "type": "cashless"}])"));
}

void TestKPNolvApiHandler::noComparisonShifts()
{
    // Filled first, so the zeros below show that an empty answer clears the old figures. It also
    // leaves both the average and the weighted food cost with a divisor of zero.
    m_handler->updatePreviousPeriodSummary(load("comparison_shifts"));
    m_handler->updatePreviousPeriodSummary({});
    QCOMPARE(m_env->business->lastRevenue, 0);
    QCOMPARE(m_env->business->lastAvgReceipt, 0);
    QCOMPARE(m_env->point->lastFoodCost, 0);
    m_handler->updatePreviousPaymentTypes({});
    QVERIFY(m_env->previousPaymentTypes.isEmpty());
}

void TestKPNolvApiHandler::ordersAmountRangeOnce()
{
    QSignalSpy changed(m_env, &AppEnv::changed);
    m_handler->initializeOrdersAmountRangeIfNeeded(
            array(R"([{"total_money": 0}, {"total_money": 700}, {"total_money": -5},
                      {"total_money": 150}, {"total_money": 9000}])"));
    // Zero and negative totals are skipped, so the lower bound is 150 and not -5.
    QCOMPARE(m_env->ordersAmountMin, 150);
    QCOMPARE(m_env->ordersAmountMax, 9000);
    QVERIFY(m_env->ordersAmountRangeInitialized);
    QCOMPARE(changed.count(), 1);
    // Later pages never widen the range.
    m_handler->initializeOrdersAmountRangeIfNeeded(array(R"([{"total_money": 1}])"));
    QCOMPARE(m_env->ordersAmountMin, 150);
    QCOMPARE(changed.count(), 1);
    // A first page without a positive total keeps the bounds but marks them set.
    m_env->ordersAmountRangeInitialized = false;
    m_handler->initializeOrdersAmountRangeIfNeeded(array(R"([{"total_money": 0}])"));
    QCOMPARE(m_env->ordersAmountMax, 9000);
    QVERIFY(m_env->ordersAmountRangeInitialized);
}

void TestKPNolvApiHandler::revenueOverTimeOfChosenShifts()
{
    // Shifts from the 1st, 08:00, to the 3rd, 02:00: three days, by day, whatever the period.
    m_env->shiftModel->update(object(R"({"shifts": [
        {"uuid": "s1", "created_at": "2024-05-01 08:00:00", "closed_at": "2024-05-02 01:00:00"},
        {"uuid": "s2", "created_at": "2024-05-02 08:00:00", "closed_at": "2024-05-03 02:00:00"},
        {"uuid": "s3", "created_at": "2024-04-01 08:00:00", "closed_at": "2024-04-01 22:00:00"}]})"));
    m_env->isUsePeriodFilter = false;
    // s3 is in the list but not chosen; if it counted, its April dates would stretch the columns
    // back by a month.
    m_env->selectedShiftUuids = {"s1", "s2"};
    m_handler->updateRevenueByHours(load("staff_orders"));
    // s2 closes at 02:00 on the 3rd, and those two hours are enough to give that day a column.
    QCOMPARE(valuesOf(m_env->revenueByHours, "label"), (QStringList{"1 мая", "2 мая", "3 мая"}));
    // Every paid order of the fixture falls on the 1st.
    QCOMPARE(valuesOf(m_env->revenueByHours, "revenue"), (QStringList{"1500", "0", "0"}));
    m_env->selectedShiftUuids = {"s2"};
    m_handler->updateRevenueByHours(load("staff_orders"));
    QCOMPARE(valuesOf(m_env->revenueByHours, "label"), (QStringList{"2 мая", "3 мая"}));
    // o2 of s2 was opened on the 1st, before its shift's span: outside the figures.
    QCOMPARE(valuesOf(m_env->revenueByHours, "revenue"), (QStringList{"0", "0"}));
    // Shifts the list does not know: no bounds, so the hours of the day.
    m_env->selectedShiftUuids = {"s9"};
    m_handler->updateRevenueByHours(load("staff_orders"));
    QCOMPARE(m_env->revenueByHours.size(), 24);
}

void TestKPNolvApiHandler::cashJournalOfThePoints()
{
    m_handler->updatePoints(load("points_answer"));
    // The number 12 and the opening time given here come back in the first entry of the journal,
    // so the last shifts have to be in the model before cashJournalOf is called.
    m_env->pointModel->updateLastGeneralShifts(object(R"({"shifts": [
        {"uuid": "shift-a", "number": 12, "point": {"uuid": "p1"},
         "created_at": "2024-05-02 08:00:00"}]})"));
    const QJsonObject journal = m_handler->cashJournalOf(load("cash_shifts"));
    const QJsonArray entries = journal.value("transactions").toArray();
    // The open shift's opening under its number, then its cash movements, newest first; an
    // entry without a time comes last.
    QCOMPARE(valuesOf(entries, "name"),
             (QStringList{QStringLiteral("Открытие смены №12"), QStringLiteral("Расход"),
                          QStringLiteral("Доход"), QString()}));
    QCOMPARE(entries.first().toObject().value("processed_at").toString(), "2024-05-02 08:00:00");
    QCOMPARE(valuesOf(entries, "point_id"), (QStringList{"1", "1", "1", "1"}));
    // One entry for each of the points 1, 2 and 5, then one with point_id 0 that carries the
    // totals: 1300 + 0 + 0 = 1300 in cash.
    QCOMPARE(valuesOf(journal.value("pointsAmounts").toArray(), "point_id"),
             (QStringList{"1", "2", "5", "0"}));
    // Takings of the shift: 500 in, 200 out and 1000 paid in cash; 700 cashless.
    QCOMPARE(valuesOf(journal.value("pointsAmounts").toArray(), "cashAmount"),
             (QStringList{"1300", "0", "0", "1300"}));
    QCOMPARE(valuesOf(journal.value("pointsAmounts").toArray(), "cashlessAmount"),
             (QStringList{"700", "0", "0", "700"}));

    QSignalSpy changed(m_env, &AppEnv::changed);
    // Takes the same answer as cashJournalOf but puts the result into the transaction model: the
    // four entries become its rows, and its cash is the total over the points.
    m_handler->updateTransactionsPageInfo(load("cash_shifts"));
    QCOMPARE(m_env->transactionModel->rowCount(), 4);
    QCOMPARE(m_env->transactionModel->getcash(), 1300);
    QCOMPARE(changed.count(), 1);
}

void TestKPNolvApiHandler::firstOrdersPage()
{
    // The colour of an order is looked up here by the name of its status, so the statuses must be
    // loaded before the orders.
    m_env->orderStatusesModel->update(object(R"({"statuses": [
        {"name": "Закрыт", "color": "#00AA00", "is_active": true}]})"));
    QJsonObject answer = load("staff_orders");
    QJsonArray orders = answer.value("orders").toArray();
    QJsonObject first = orders.first().toObject();
    first.insert("status", QStringLiteral("Закрыт"));
    // Qt's JSON containers hold values, not references: the changed order has to be put back into
    // the array and the array back into the answer, or the edit would be lost.
    orders.replace(0, first);
    answer.insert("orders", orders);
    m_env->selectedPointUuids = {"p1"};
    m_handler->updateOrdersPageInfo(answer);
    QCOMPARE(m_env->orderModel->rowCount(), 3);
    const QJsonArray flat = m_handler->getOrdersPageInfo(answer).value("orders").toArray();
    // o3 is missing because p1 is the chosen point. The other two orders have no status known to
    // the model and get an empty colour.
    QCOMPARE(valuesOf(flat, "uuid"), (QStringList{"o1", "o2", "o4"}));
    QCOMPARE(valuesOf(flat, "status_color"), (QStringList{"#00AA00", "", ""}));
    // Loading the first page also sets the bounds of the amount filter, which later pages leave as
    // they are.
    QCOMPARE(m_env->ordersAmountMin, 300);
    QCOMPARE(m_env->ordersAmountMax, 5000);
    // An answer without orders gives an empty list, so callers need no check of their own.
    QVERIFY(m_handler->getOrdersPageInfo({}).value("orders").toArray().isEmpty());
}

int main(int argc, char** argv)
{
    // Runs before the application object is built, so what it prepares is already in place when Qt
    // starts up; keep this order.
    TestEnvironment::prepare();
    QCoreApplication app(argc, argv);
    TestKPNolvApiHandler test;
    // The result is zero when all tests pass, so it can serve directly as the exit code.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_kpnolvapihandler.moc"

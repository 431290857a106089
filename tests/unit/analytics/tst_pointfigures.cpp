/*
 * Checks the figures of each point, which are summed from its shifts. pointsWithShiftFigures turns
 * a stored answer and a list of chosen shifts into point objects with a "shift" object inside, and
 * the tests read that object by the point's uuid. ShiftTotals is also driven directly: shifts go
 * in through addShift, then the ratios are read from the running totals. Amounts are whole
 * kopecks, so the rounding of each ratio is part of what is checked.
 */
#include "analytics/shifttotals.h"
#include "analytics_fixtures.h"
#include "core/kpnolvapihandler.h"
#include "testenvironment.h"

#include <QCoreApplication>
#include <QTest>

using namespace AnalyticsFixtures;

namespace {

// A point without a uuid reads as the empty string, so shiftOf(points, "") finds it. An unknown
// uuid gives an empty object, whose figures then read as 0.
QJsonObject shiftOf(const QList<QJsonObject>& points, const QString& uuid)
{
    for (const QJsonObject& point : points) {
        if (point.value("uuid").toString() == uuid)
            return point.value("shift").toObject();
    }
    return {};
}

} // namespace

class TestPointFigures : public QObject
{
    Q_OBJECT

private slots:
    void activePointsOnly();
    void shiftsSummedPerPoint();
    void foodCostWeightedByRevenue_data();
    void foodCostWeightedByRevenue();
    void tablesFromLatestShift();
    void shiftSelection_data();
    void shiftSelection();
    void averageReceipt_data();
    void averageReceipt();
    void yearOfAChainDoesNotWrap();
};

void TestPointFigures::activePointsOnly()
{
    const QList<QJsonObject> points =
            KPNolvApiHandler::pointsWithShiftFigures(load("points_answer"), {});
    QStringList names;
    for (const QJsonObject& point : points)
        names.append(point.value("name").toString());
    // The names are compared as a list, so both the choice of points and their sequence are fixed.
    QCOMPARE(names, (QStringList{QStringLiteral("Центр"), QStringLiteral("Вокзал"),
                                 QStringLiteral("Без uuid")}));
    // Shifts without a point go to the point without a uuid; shifts of unknown points nowhere.
    QCOMPARE(shiftOf(points, "").value("revenue").toInteger(), 77);
    QCOMPARE(points.first().value("address").toString(), QStringLiteral("Ленина, 1"));
}

void TestPointFigures::shiftsSummedPerPoint()
{
    const QJsonObject shift =
            shiftOf(KPNolvApiHandler::pointsWithShiftFigures(load("points_answer"), {}), "p1");
    // The ten figures below, payment_types, food_cost, table_all and table_busy make 14; the last
    // three are checked in other tests.
    QCOMPARE(shift.keys().size(), 14);
    // Sums over the shifts of p1, except for the average, which is worked out from the sums: 15000
    // / 5 = 3000.
    const QVariantMap expected{{"open_orders", 1},    {"guests", 8},
                               {"receipts", 5},       {"profit", 5000},
                               {"revenue", 15000},    {"replenishment_bonus", 11},
                               {"expense_bonus", 7},  {"awaiting_profit", 1000},
                               {"discount_sum", 150}, {"avg_receipt", 3000}};
    // The default of -1 makes a missing figure fail.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(shift.value(it.key()).toInteger(-1), it.value().toLongLong());
    // Amounts are added per payment type uuid, and 11000 + 4000 gives the revenue of 15000. Type B
    // has no name, and the key is left out rather than written empty.
    QCOMPARE(shift.value("payment_types").toArray(), array(R"([
        {"uuid": "A", "amount": 11000, "name": "Наличные", "type": "cash"},
        {"uuid": "B", "amount": 4000, "type": "cashless"}])"));
    // The answer's own "shift" of a point is replaced.
    QCOMPARE(shiftOf(KPNolvApiHandler::pointsWithShiftFigures(load("points_answer"), {}), "p2")
                     .value("revenue")
                     .toInteger(),
             1000);
}

// The food cost of several shifts is their mean weighted by revenue, the sum of revenue × food
// cost over the sum of revenue, where shifts with zero or negative revenue are left out of both
// sums.
void TestPointFigures::foodCostWeightedByRevenue_data()
{
    QTest::addColumn<QString>("shifts");
    QTest::addColumn<qint64>("foodCost");
    // (10000 × 3000 + 5000 × 2000) / 15000 = 2666.67, rounded to the nearest whole number.
    QTest::newRow("weighted, not summed")
            << R"([{"revenueAndProfit": {"revenue": 10000, "food_cost": 3000}},
                  {"revenueAndProfit": {"revenue": 5000, "food_cost": 2000}}])"
            << 2667LL;
    QTest::newRow("equal revenue: plain mean")
            << R"([{"revenueAndProfit": {"revenue": 100, "food_cost": 3000}},
                  {"revenueAndProfit": {"revenue": 100, "food_cost": 2000}}])"
            << 2500LL;
    QTest::newRow("a shift without revenue weighs nothing")
            << R"([{"revenueAndProfit": {"revenue": 100, "food_cost": 3000}},
                  {"revenueAndProfit": {"revenue": 0, "food_cost": 9000}}])"
            << 3000LL;
    // With no weight there is nothing to divide by, and the answer is 0.
    QTest::newRow("no revenue at all") << R"([{"revenueAndProfit": {"food_cost": 3000}}])" << 0LL;
    // If the refund shift counted, the divisor would shrink to 1000000 and the result would be
    // 30000, ten times the real figure.
    QTest::newRow("a refund-only shift weighs nothing")
            << R"([{"revenueAndProfit": {"revenue": 10000000, "food_cost": 3000}},
                  {"revenueAndProfit": {"revenue": -9000000, "food_cost": 0}}])"
            << 3000LL;
    // Starts with the refunds so that a negative first weight cannot upset what follows: (5000 ×
    // 2000 + 15000 × 3000) / 20000 = 2750.
    QTest::newRow("refunds first, then sales")
            << R"([{"revenueAndProfit": {"revenue": -9000000, "food_cost": 4000}},
                  {"revenueAndProfit": {"revenue": 5000, "food_cost": 2000}},
                  {"revenueAndProfit": {"revenue": 15000, "food_cost": 3000}}])"
            << 2750LL;
    QTest::newRow("refunds only") << R"([{"revenueAndProfit": {"revenue": -500, "food_cost": 3000}},
                  {"revenueAndProfit": {"revenue": -100, "food_cost": 1000}}])"
                                  << 0LL;
}

void TestPointFigures::foodCostWeightedByRevenue()
{
    QFETCH(QString, shifts);
    QFETCH(qint64, foodCost);
    ShiftTotals totals;
    for (const QJsonValue& shift : array(shifts.toUtf8().constData()))
        totals.addShift(shift.toObject());
    QCOMPARE(totals.foodCost(), foodCost);
    // The JSON must carry the same rounded figure as the method.
    QCOMPARE(totals.toPointShiftJson().value("food_cost").toInteger(), foodCost);
}

void TestPointFigures::tablesFromLatestShift()
{
    // Table counts describe a moment, so they are taken from one shift and not added up like
    // revenue. The latest shift is found by its opening time, not by its place in the list.
    const QList<QJsonObject> points =
            KPNolvApiHandler::pointsWithShiftFigures(load("points_answer"), {});
    // p1: the shift of 2 May; p2: s3 opened after s7, though listed before it.
    QCOMPARE(shiftOf(points, "p1").value("table_all").toInteger(), 12);
    QCOMPARE(shiftOf(points, "p1").value("table_busy").toInteger(), 5);
    QCOMPARE(shiftOf(points, "p2").value("table_all").toInteger(), 8);
    QCOMPARE(shiftOf(points, "p2").value("table_busy").toInteger(), 1);
    QCOMPARE(shiftOf(points, "p2").value("food_cost").toInteger(), 2500);
}

void TestPointFigures::shiftSelection_data()
{
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<qint64>("p1Revenue");
    QTest::addColumn<int>("p1PaymentTypes");
    QTest::newRow("none chosen: every shift") << QStringList{} << 15000LL << 2;
    // Shift s2 brings 5000 of the 15000, paid in a single payment type.
    QTest::newRow("one shift") << QStringList{"s2"} << 5000LL << 1;
    QTest::newRow("unknown shift") << QStringList{"nope"} << 0LL << 0;
}

void TestPointFigures::shiftSelection()
{
    QFETCH(QStringList, selected);
    QFETCH(qint64, p1Revenue);
    QFETCH(int, p1PaymentTypes);
    const QJsonObject shift = shiftOf(
            KPNolvApiHandler::pointsWithShiftFigures(load("points_answer"), selected), "p1");
    QCOMPARE(shift.value("revenue").toInteger(), p1Revenue);
    QCOMPARE(shift.value("payment_types").toArray().size(), p1PaymentTypes);
    // Zero revenue occurs only in the row with the unknown shift. A point with no chosen shift
    // gets an empty object there, not one filled with zeros.
    if (p1Revenue == 0)
        QVERIFY(shift.isEmpty());
}

void TestPointFigures::averageReceipt_data()
{
    QTest::addColumn<qint64>("revenue");
    QTest::addColumn<qint64>("receipts");
    QTest::addColumn<qint64>("average");
    // 1000 / 3 is cut to 333. The average is truncated, while the food cost is rounded.
    QTest::newRow("truncated") << 1000LL << 3LL << 333LL;
    QTest::newRow("no receipts") << 1000LL << 0LL << 0LL;
    // Integer division in C++ cuts toward zero, giving -333; rounding down would give -334.
    QTest::newRow("negative revenue toward zero") << -1000LL << 3LL << -333LL;
}

void TestPointFigures::averageReceipt()
{
    QFETCH(qint64, revenue);
    QFETCH(qint64, receipts);
    QFETCH(qint64, average);
    ShiftTotals totals;
    // The number of receipts is taken from ordersCount.all, the divisor of the average.
    totals.addShift(QJsonObject{{"ordersCount", QJsonObject{{"all", receipts}}},
                                {"revenueAndProfit", QJsonObject{{"revenue", revenue}}}});
    QCOMPARE(totals.avgReceipt(), average);
}

void TestPointFigures::yearOfAChainDoesNotWrap()
{
    // 365 days of 40 shifts at 1 000 000 roubles: 1.46e12 kopecks, far past 2^31.
    ShiftTotals totals;
    // Amounts are in kopecks, so 100000000 is the million roubles named above.
    const QJsonObject shift{
            {"revenueAndProfit", QJsonObject{{"revenue", 100000000}, {"food_cost", 3100}}},
            {"ordersCount", QJsonObject{{"all", 1000}}}};
    for (int i = 0; i < 365 * 40; ++i)
        totals.addShift(shift, false);
    QCOMPARE(totals.revenue, 1460000000000LL);
    // Revenue times food cost adds up to about 4.5e15 here, which a 64-bit integer still holds but
    // a 32-bit one does not.
    QCOMPARE(totals.foodCost(), 3100);
    // 14600 shifts of 1000 receipts are 14600000 receipts, and 1.46e12 / 14600000 = 100000.
    QCOMPARE(totals.avgReceipt(), 100000);
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QCoreApplication app(argc, argv);
    // Declared after the application object, so it is destroyed before it.
    TestPointFigures test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_pointfigures.moc"

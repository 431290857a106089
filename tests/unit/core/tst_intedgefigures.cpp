// The figures the interface reads as ints, at the int's edges, through a signed-in core against
// the fake owner API: the points reader, the business, the chosen point, the comparison and the
// orders list. Each shows the sum, the int's end, or 0 where a value is no whole number (the
// JSON reading rule: text, a fraction, a number past 64 bits).
#include "appcorefixture.h"
#include "entities/business.h"
#include "entities/point.h"
#include "models/orders/ordermodel.h"
#include "testenvironment.h"

#include <QAbstractItemModelTester>
#include <QGuiApplication>
#include <QJsonArray>

#include <limits>

using namespace AppCoreTest;

namespace {

// The ends are 2147483647 and -2147483648; a figure past one of them is expected to stop there,
// neither wrapping round nor falling back to 0.
constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();

// One shift's figures as the service sends them; any JSON value, so that a fraction or a text
// can stand where a whole number belongs.
struct ShiftValues
{
    QJsonValue receipts;
    QJsonValue guests;
    // The average receipt is not sent: the rows expect it to be worked out as revenue over
    // receipts, for example 1000 / 4 = 250.
    QJsonValue revenue;
    QJsonValue foodCost;
};

// What the home page reads of one selection's figures.
struct Shown
{
    int receipts = 0;
    int guests = 0;
    int avgReceipt = 0;
    int foodCost = 0;
};

} // namespace

// The macro specialises a Qt template, so it has to stand at global scope; that is why the unnamed
// namespace is closed before it and reopened after. QFETCH and addColumn need the types
// registered.
Q_DECLARE_METATYPE(ShiftValues)
Q_DECLARE_METATYPE(QList<ShiftValues>)
Q_DECLARE_METATYPE(Shown)

namespace {

// QCOMPARE finds this by argument-dependent lookup, so it has to live in the same namespace as
// Shown.
bool operator==(const Shown& a, const Shown& b)
{
    return a.receipts == b.receipts && a.guests == b.guests && a.avgReceipt == b.avgReceipt
           && a.foodCost == b.foodCost;
}

} // namespace

namespace QTest {
// QCOMPARE prints both sides of a mismatch through this. QtTest frees the text with delete[],
// hence qstrdup: the temporary QByteArray behind constData() is gone when the function returns.
template<>
char* toString(const Shown& shown)
{
    return qstrdup(QStringLiteral("receipts %1, guests %2, average receipt %3, food cost %4")
                           .arg(shown.receipts)
                           .arg(shown.guests)
                           .arg(shown.avgReceipt)
                           .arg(shown.foodCost)
                           .toUtf8()
                           .constData());
}
} // namespace QTest

namespace {

// The figures as QML reads them, through the properties.
Shown shownBy(const QObject& figures, bool comparison)
{
    // Properties are looked up by name at run time. An unknown name gives an invalid QVariant,
    // which toInt() reads as 0, so a renamed property shows up only in the rows that expect
    // something other than 0.
    const auto read = [&](const char* current, const char* last) {
        return figures.property(comparison ? last : current).toInt();
    };
    return {read("receipts", "lastReceipts"), read("guests", "lastGuests"),
            read("avgReceipt", "lastAvgReceipt"), read("foodCost", "lastFoodCost")};
}

QString timeText(const QDateTime& moment)
{
    return moment.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// The shift comes by value, so the caller's shape stays as it was and serves for the next shift.
// insert() replaces a key that is already there, nested objects included: nothing of the shape's
// own figures is left to add to the row's.
QJsonObject shiftOf(QJsonObject shift, const ShiftValues& values, const QDateTime& opened, int n)
{
    shift.insert("uuid", QStringLiteral("edge-shift-%1").arg(n));
    shift.insert("created_at", timeText(opened));
    shift.insert("closed_at", timeText(opened.addSecs(3600)));
    // Both counts carry the same value, so the expected receipts don't depend on which of them is
    // read.
    shift.insert("ordersCount", QJsonObject{{"all", values.receipts}, {"closed", values.receipts}});
    shift.insert("clientsCount", QJsonObject{{"number_guests", values.guests}});
    shift.insert("revenueAndProfit",
                 QJsonObject{{"revenue", values.revenue}, {"food_cost", values.foodCost}});
    shift.insert("paymentTypes", QJsonArray());
    shift.insert("shiftTransactions", QJsonArray());
    return shift;
}

// One sale receipt of one line worth `total`, paid in cash.
QJsonArray receiptsWorth(const QJsonValue& total)
{
    // The same total goes into the line and into the payment, so the order's sum and its cash part
    // can be checked against one expected number. With a quantity of 1, no multiplication comes
    // into it.
    const QJsonObject line{{"uuid", "edge-line"},
                           {"menu_uuid", "edge-menu"},
                           {"menu", QJsonObject{{"name", "Стейк"}}},
                           {"quantity", 1},
                           {"total", total}};
    const QJsonObject payment{{"amount", total},
                              {"payment_type_id", 1},
                              {"paymentType", QJsonObject{{"type", "cash"}}}};
    return {QJsonObject{{"uuid", "edge-receipt"},
                        {"type", "sale"},
                        {"is_paid", true},
                        {"receiptItems", QJsonArray{line}},
                        {"receiptPayments", QJsonArray{payment}}}};
}

// The tests' business cut to one active point, whose shifts today and yesterday carry `shifts`
// and whose one order today is worth `orderTotal`.
FakeOwnerData edgeBusiness(const FakeOwnerData& base, const QList<ShiftValues>& shifts,
                           const QJsonValue& orderTotal)
{
    FakeOwnerData data = base;
    QJsonArray points;
    int pointId = 0;
    for (const QJsonValue& value : base.points) {
        QJsonObject point = value.toObject();
        // A pointId of 0 means that no active point has been met yet. The first active one is kept
        // and the rest are switched off, so the figures of the business must equal those of this
        // point.
        if (point["is_active"].toBool() && pointId == 0)
            pointId = point["id"].toInt();
        else
            point.insert("is_active", false);
        points.append(point);
    }
    data.points = points;
    // The shapes supply the fields the test doesn't set. The last match wins, and without a match
    // the shape stays an empty object, so the base needs a shift of the kept point and an order in
    // that shift.
    QJsonObject shiftShape;
    for (const QJsonValue& shift : base.shifts) {
        if (shift["point_id"].toInt() == pointId)
            shiftShape = shift.toObject();
    }
    QJsonObject orderShape;
    for (const QJsonValue& order : base.orders) {
        if (order["shift_uuid"].toString() == shiftShape["uuid"].toString())
            orderShape = order.toObject();
    }
    data.shifts = QJsonArray();
    const QDate today = QDate::currentDate();
    int n = 0;
    // Today comes first, so edge-shift-0 is today's first shift, the one the order refers to.
    // Yesterday repeats the same values, so the comparison must show the same figures. n runs on
    // across both days to keep the uuids apart: two shifts give 00:10 and 00:11 today, 00:12 and
    // 00:13 yesterday.
    for (const QDate day : {today, today.addDays(-1)}) {
        for (const ShiftValues& values : shifts) {
            data.shifts.append(shiftOf(shiftShape, values, QDateTime(day, QTime(0, 10 + n)), n));
            ++n;
        }
    }
    orderShape.insert("uuid", "edge-order");
    orderShape.insert("shift_uuid", "edge-shift-0");
    // The order opens and closes inside edge-shift-0, which runs from 00:10 to 01:10.
    orderShape.insert("created_at", timeText(QDateTime(today, QTime(0, 20))));
    orderShape.insert("closed_at", timeText(QDateTime(today, QTime(0, 30))));
    orderShape.insert("receipts", receiptsWorth(orderTotal));
    data.orders = QJsonArray{orderShape};
    return data;
}

} // namespace

// The fake API is started once for the run, while each row builds a core of its own, signs in to
// its own data and destroys the core at the end.
class TestIntEdgeFigures : public AppCoreFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { startFake(); }

    void figuresAtTheIntsEdges_data();
    void figuresAtTheIntsEdges();

private:
    void signInTo(const FakeOwnerData& data);
};

void TestIntEdgeFigures::signInTo(const FakeOwnerData& data)
{
    createCore();
    // The data goes in before the sign-in, so that what the sign-in loads is already this row's.
    m_fake.setData(data);
    signIn(QStringLiteral("cafe"), QStringLiteral("owner@cafe.test"), QStringLiteral("secret"));
    const QDate today = QDate::currentDate();
    // The period is the whole of today, up to its last millisecond, so yesterday's shifts count
    // only in the comparison.
    m_core->selectedPeriod(QDateTime(today, QTime(0, 0)), QDateTime(today, QTime(23, 59, 59, 999)),
                           QStringLiteral("День"));
    settleSummary();
    m_core->selectedComparisonPeriod(QStringLiteral("День"));
    QVERIFY(settlePool());
}

void TestIntEdgeFigures::figuresAtTheIntsEdges_data()
{
    QTest::addColumn<QList<ShiftValues>>("shifts");
    // Food cost is not expected to add up like the counts: two shifts of 3000 each show 3000, not
    // 6000.
    QTest::addColumn<Shown>("shown");
    QTest::addColumn<QJsonValue>("orderTotal");
    QTest::addColumn<int>("orderShown");
    QTest::addColumn<bool>("paidInCash");

    const qint64 big = 3000000000;
    QTest::newRow("within the int") << QList<ShiftValues>{{4, 7, 1000, 3000}}
                                    << Shown{4, 7, 250, 3000} << QJsonValue(1234) << 1234 << true;
    // The qint64 casts here and below pick the QJsonValue constructor: where the bare literal is a
    // long, it would fit several of them equally well.
    QTest::newRow("one receipt of 5e9 kopecks")
            << QList<ShiftValues>{{1, 1, qint64(5000000000), 3000}} << Shown{1, 1, kIntMax, 3000}
            << QJsonValue(qint64(5000000000)) << kIntMax << true;
    QTest::newRow("at the int's end")
            << QList<ShiftValues>{{kIntMax, kIntMax, kIntMax, kIntMax}}
            << Shown{kIntMax, kIntMax, 1, kIntMax} << QJsonValue(kIntMax) << kIntMax << true;
    QTest::newRow("one past the int's end")
            << QList<ShiftValues>{{qint64(kIntMax) + 1, qint64(kIntMax) + 1, qint64(kIntMax) + 1,
                                   qint64(kIntMax) + 1}}
            << Shown{kIntMax, kIntMax, 1, kIntMax} << QJsonValue(qint64(kIntMax) + 1) << kIntMax
            << true;
    // Each shift within the int, their sum past it: the average of the whole counts.
    QTest::newRow("two shifts at the int's end")
            << QList<ShiftValues>{{kIntMax, kIntMax, kIntMax, 3000},
                                  {kIntMax, kIntMax, kIntMax, 3000}}
            << Shown{kIntMax, kIntMax, 1, 3000} << QJsonValue(big) << kIntMax << true;
    // The average must come from the full sums, 6000000000 / 3000000000 = 2. Taken from figures
    // already cut to the int it would be 1.
    QTest::newRow("one shift past the int")
            << QList<ShiftValues>{{big, big, 2 * big, 3000}} << Shown{kIntMax, kIntMax, 2, 3000}
            << QJsonValue(2 * big) << kIntMax << true;
    // The average is -5000000000 / 1, cut to the int's lower end. With negative revenue the food
    // cost sent as 3000 is expected as 0, and a negative payment doesn't count as containing cash.
    QTest::newRow("a refund of 5e9 kopecks in one receipt")
            << QList<ShiftValues>{{1, 1, qint64(-5000000000), 3000}} << Shown{1, 1, kIntMin, 0}
            << QJsonValue(qint64(-5000000000)) << kIntMin << false;
    QTest::newRow("food cost below the int")
            << QList<ShiftValues>{{1, 1, 100, -big}} << Shown{1, 1, 100, kIntMin}
            << QJsonValue(qint64(kIntMin) - 1) << kIntMin << false;
    // The JSON reading rule: a fraction, a text or a number past 64 bits is no whole number.
    QTest::newRow("fractions") << QList<ShiftValues>{{1.5, 2.5, 100, 2.5}} << Shown{0, 0, 0, 0}
                               << QJsonValue(1.5) << 0 << false;
    // The revenue of 100 is a whole number, but the receipts read as 0, so the average is expected
    // to be 0 too.
    QTest::newRow("texts") << QList<ShiftValues>{{"7", "7", 100, "3000"}} << Shown{0, 0, 0, 0}
                           << QJsonValue("1234") << 0 << false;
    // 1e19 lies above the signed 64-bit maximum of about 9.22e18.
    QTest::newRow("past 64 bits") << QList<ShiftValues>{{1e19, 1e19, 100, 1e19}}
                                  << Shown{0, 0, 0, 0} << QJsonValue(1e19) << 0 << false;
}

void TestIntEdgeFigures::figuresAtTheIntsEdges()
{
    QFETCH(QList<ShiftValues>, shifts);
    QFETCH(Shown, shown);
    QFETCH(QJsonValue, orderTotal);
    QFETCH(int, orderShown);
    QFETCH(bool, paidInCash);
    signInTo(edgeBusiness(FakeOwnerData::small(), shifts, orderTotal));

    const Point* point = m_env->pointModel->firstPoint();
    QVERIFY(point);
    QCOMPARE(shownBy(*point, false), shown);
    QCOMPARE(shownBy(*m_env->business, false), shown);
    QCOMPARE(shownBy(*m_env->business, true), shown);
    // Up to here the figures were read with no point chosen by the test; from here on they are
    // those of the chosen point, now and in the comparison.
    selectPoint(point->uuid);
    QVERIFY(settlePool());
    QCOMPARE(shownBy(*m_env->point, false), shown);
    QCOMPARE(shownBy(*m_env->point, true), shown);

    OrderModel* orders = m_env->orderModel;
    // The tester checks the model against the rules of QAbstractItemModel and reports a breach as
    // a failure of this test.
    QAbstractItemModelTester tester(orders, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(orders->rowCount(), 1);
    const QModelIndex order = orders->index(0);
    QCOMPARE(order.data(OrderModel::totalMoneyRole).toInt(), orderShown);
    QCOMPARE(order.data(OrderModel::totalCashAmountRole).toInt(), orderShown);
    QCOMPARE(order.data(OrderModel::isContainsCashPaymentRole).toBool(), paidInCash);
    // In the rows with a negative or zero total, the largest order amount is expected to stay at 0
    // and not to follow the total down to the int's lower end.
    QCOMPARE(m_env->ordersAmountMax, paidInCash ? orderShown : 0);
    destroyCore();
}

// Written out in place of QTEST_MAIN because prepare() has to run before the application object
// exists. The exit code is qExec's result, 0 when nothing failed.
int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QGuiApplication app(argc, argv);
    TestIntEdgeFigures test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_intedgefigures.moc"

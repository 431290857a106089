// Money and quantities at the edges of 64 bits, through every reader that adds them up: each sum,
// difference and negation stops at the end of its type (the rule of saturating.h), and none is
// undefined, which the sanitizers of the test build would abort on.
#include "analytics/cashjournal.h"
#include "analytics/dishsales.h"
#include "analytics/figuressum.h"
#include "analytics/orderflattener.h"
#include "analytics/revenueranking.h"
#include "analytics/shifttotals.h"
#include "analytics/summaryfigures.h"
#include "analytics/weightedmean.h"
#include "api/orderrecordsreader.h"
#include "entities/jsonread.h"
#include "entities/orderrecords.h"
#include "entities/point.h"
#include "entities/salesfigures.h"
#include "entities/saturating.h"
#include "fakeownerdata.h"
#include "models/journal/transactionmodel.h"
#include "models/orders/ordermodel.h"
#include "models/stock/remainsmodel.h"
#include "models/stock/warehousemodel.h"
#include "models/stock/writeoffmodel.h"
#include "testenvironment.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QTest>

#include <functional>
#include <limits>
#include <vector>

namespace {

// The negative end has no positive twin: −kMin would be 2^63, one more than kMax. That is why the
// cases below lean on kMin wherever a value is negated, subtracted or stripped of its sign.
constexpr qint64 kMin = std::numeric_limits<qint64>::min();
constexpr qint64 kMax = std::numeric_limits<qint64>::max();
// The largest amount below 2^63 that a JSON number (a double) carries exactly: the top of what
// the readers take.
constexpr qint64 kTop = 9223372036854774784;
// Each of these two fits a qint64 on its own, but two of a kind do not: 1.2e19 and 1e19 against a
// limit of about 9.22e18. So a case fails only through its addition, not through its input.
constexpr qint64 k6e18 = 6000000000000000000;
constexpr qint64 k5e18 = 5000000000000000000;

using Figure = std::function<QVariant()>;

// One receipt line with working defaults. Entries of `fields` replace a default of the same key or
// add a new one, such as a cost or a discount. The uuid is the same "i" for each line, which lets
// a return line refer to a sale line by it.
QJsonObject line(qint64 total, const QJsonObject& fields = {})
{
    QJsonObject item{{"uuid", "i"},   {"menu_uuid", "m1"}, {"menu", QJsonObject{{"name", "Стейк"}}},
                     {"quantity", 1}, {"menu_price", 100}, {"total", total}};
    for (auto it = fields.begin(); it != fields.end(); ++it)
        item.insert(it.key(), it.value());
    return item;
}

// The kind of payment sits in the nested paymentType object; the id stays 1 for cash and cashless
// alike.
QJsonObject payment(const char* type, qint64 amount)
{
    return {{"amount", amount},
            {"payment_type_id", 1},
            {"paymentType", QJsonObject{{"type", type}}}};
}

// Always paid and in shift "s1", so that no case drops out because its receipt is unpaid or
// belongs to another shift. A return differs from a sale by `type` alone; its lines keep the sign
// they were given.
QJsonObject receipt(const char* type, const QJsonArray& items, const QJsonArray& payments = {})
{
    return {{"type", type},
            {"is_paid", true},
            {"shift_uuid", "s1"},
            {"receiptItems", items},
            {"receiptPayments", payments}};
}

// Carries the same shift "s1" as its receipts, which is the shift the summary and dish cases
// select.
QJsonObject rawOrder(const QJsonArray& receipts)
{
    return {{"uuid", "o1"},
            {"point_uuid", "p1"},
            {"shift_uuid", "s1"},
            {"created_at", "2024-05-01 10:00:00"},
            {"receipts", receipts}};
}

// The records of one page of orders, read from its bytes as the summary reads them.
OrderRecords recordsOf(const QJsonArray& orders)
{
    OrderRecords records;
    OrderRecordsReader reader(records);
    // Going through toJson() matters: whole numbers are written out digit by digit, so the reader
    // meets the same text a service would send and has to parse kMax from it without passing
    // through a double.
    reader.addPage(QJsonDocument(QJsonObject{{"items", orders}}).toJson(), QString());
    return records;
}

QJsonObject flatOf(const QJsonArray& receipts)
{
    return OrderFlattener({}, {}).flattenOrder(rawOrder(receipts));
}

// A missing key gives 0, not an error, so a misspelt key shows up as a wrong figure; none of the
// edge cases that use this expects 0.
qint64 integerAt(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toInteger();
}

// `all` and `closed` feed the difference that makes the open orders, `revenue` the sum; the food
// cost is a constant 3000 because no case here looks at it.
QJsonObject shift(qint64 all, qint64 closed, qint64 revenue)
{
    return {{"ordersCount", QJsonObject{{"all", all}, {"closed", closed}}},
            {"revenueAndProfit", QJsonObject{{"revenue", revenue}, {"food_cost", 3000}}}};
}

// The cash of one point's current shift, and the business total after it.
QJsonArray journalOf(const QJsonArray& transactions, const QJsonArray& payments = {})
{
    const QJsonArray shifts{QJsonObject{
            {"uuid", "s1"}, {"shiftTransactions", transactions}, {"paymentTypes", payments}}};
    CashJournal::PointShift point;
    point.pointId = 1;
    point.shiftUuid = "s1";
    // The second point is a copy that refers to the same shift "s1", so its cash equals the first
    // one's and the business total has to add two equal amounts. The callers read the first point
    // at index 0 and the total as the last element.
    CashJournal::PointShift other = point;
    other.pointId = 2;
    return CashJournal({}).build(shifts, {point, other}).value("pointsAmounts").toArray();
}

QJsonObject transaction(const char* type, qint64 amount)
{
    return {{"type", type}, {"amount", amount}};
}

// Gives one of two sums over the same two warehouses of point 7: the total shown in row 0, which
// stands for all warehouses, or the total asked for by point id.
QVariant warehouseTotal(qint64 first, qint64 second, bool allRow)
{
    WarehouseModel model;
    // The tester is attached before update(), so it watches the model's signals while the rows
    // come in and reports a broken row or index contract as a failure of the running test.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const auto warehouse = [](int id, qint64 amount) {
        return QJsonObject{
                {"id", id}, {"point_id", 7}, {"is_active", true}, {"total_amount", amount}};
    };
    model.update({{"warehouses", QJsonArray{warehouse(1, first), warehouse(2, second)}}});
    if (allRow)
        return model.index(0).data(WarehouseModel::totalAmountRole).toLongLong();
    return model.totalAmountByPointId(7);
}

// The price is fixed at 2e9, so a quantity of 1e300 makes a line worth 2e309. That is beyond even
// a double, whose limit is about 1.8e308, so the case covers infinite products as well as ones
// merely past 2^63.
QVariant remainsTotal(double firstQuantity, double secondQuantity)
{
    RemainsModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const auto row = [](int id, double quantity) {
        return QJsonObject{{"id", id},
                           {"quantity", quantity},
                           {"price", 2000000000},
                           {"warehouse_id", 1},
                           {"nomenclature", QJsonObject{{"category_id", 3}}}};
    };
    model.update({{"remainings", QJsonArray{row(1, firstQuantity), row(2, secondQuantity)}}});
    // Category 3 and warehouse 1 are the ids given to both rows, so both lines enter the total.
    return model.totalAmountByCategoryId(3, 1).value("totalAmount").toDouble();
}

// The "Сумма" of one receipt on the order page.
QVariant receiptSum(qint64 first, qint64 second)
{
    OrderModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Both lines go into one receipt of one order, and the sum is taken as the formatted text the
    // page shows, so the expected values below are strings in roubles and kopecks.
    const QJsonObject one{{"uuid", "r1"}, {"receiptItems", QJsonArray{line(first), line(second)}}};
    model.update(
            {{"orders", QJsonArray{QJsonObject{{"uuid", "o1"}, {"receipts", QJsonArray{one}}}}}});
    return model.receiptInfoByUuid("o1", "r1").first()["afterText"].toString();
}

QVariant pointsRevenue(qint64 first, qint64 second)
{
    SalesFigures sum;
    // The adder writes into `sum` by reference. The order is add, then finish(), then read; the
    // business test further down follows the same steps.
    FiguresSum adder(sum);
    for (const qint64 revenue : {first, second}) {
        SalesFigures point;
        point.revenue = revenue;
        adder.add(point);
    }
    adder.finish();
    return sum.revenue;
}

// Every number of `value`, however deep, replaced by what `edge` gives next.
QJsonValue withEveryNumber(const QJsonValue& value, const std::function<qint64()>& edge)
{
    // True for whole numbers as well as fractions, since Qt has one JSON number type. Strings and
    // booleans fall through to the end unchanged, so uuids, dates and flags survive and the orders
    // still match their shifts.
    if (value.isDouble())
        return edge();
    if (value.isArray()) {
        QJsonArray array;
        for (const QJsonValue& element : value.toArray())
            array.append(withEveryNumber(element, edge));
        return array;
    }
    if (value.isObject()) {
        // Works on a copy of the object. Only values are assigned, no key is added or removed, so
        // the iterator stays valid. Keys come in sorted order, which makes the sequence of edges
        // the same on every run.
        QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            it.value() = withEveryNumber(it.value(), edge);
        return object;
    }
    return value;
}

// Keeps the order of the rows; a row without a uuid gives an empty string rather than being
// skipped.
QList<QString> uuidsOf(const QJsonArray& rows)
{
    QList<QString> uuids;
    for (const QJsonValue& row : rows)
        uuids.append(row["uuid"].toString());
    return uuids;
}

} // namespace

// Lets a std::function be a column type for addColumn and QFETCH. The macro specialises a Qt
// template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Figure)

class TestSaturatingSums : public QObject
{
    Q_OBJECT

private slots:
    void rule_data();
    void rule();
    void sumsAtTheEdges_data();
    void sumsAtTheEdges();
    void everyAmountOfABusinessAtAnEdge_data();
    void everyAmountOfABusinessAtAnEdge();
};

void TestSaturatingSums::rule_data()
{
    // The column holds a function, not its result, so the arithmetic runs inside rule() under the
    // name of its row. Computed here, an abort by a sanitizer would come while the table is still
    // being built.
    QTest::addColumn<Figure>("figure");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("sum past the top")
            << Figure([] { return sumSaturating(kMax, qint64(1)); }) << QVariant(kMax);
    QTest::newRow("sum past the bottom")
            << Figure([] { return sumSaturating(kMin, qint64(-1)); }) << QVariant(kMin);
    // The ends are not symmetric: (2^63 − 1) − 2^63 = −1, a result that fits and must not be
    // clamped.
    QTest::newRow("sum within") << Figure([] { return sumSaturating(kMax, kMin); })
                                << QVariant(qint64(-1));
    QTest::newRow("difference past the top")
            << Figure([] { return differenceSaturating(kMax, qint64(-1)); }) << QVariant(kMax);
    QTest::newRow("difference past the bottom")
            << Figure([] { return differenceSaturating(kMin, qint64(1)); }) << QVariant(kMin);
    // 0 − kMin is 2^63, one past the top. Rewriting a difference as a sum with the negated operand
    // would already overflow on that negation.
    QTest::newRow("difference of the ends")
            << Figure([] { return differenceSaturating(qint64(0), kMin); }) << QVariant(kMax);
    QTest::newRow("difference within")
            << Figure([] { return differenceSaturating(kMin, kMin); }) << QVariant(qint64(0));
    QTest::newRow("magnitude of the bottom")
            << Figure([] { return magnitudeSaturating(kMin); }) << QVariant(kMax);
    QTest::newRow("magnitude") << Figure([] { return magnitudeSaturating(qint64(-5)); })
                               << QVariant(qint64(5));
    // Cannot be built as minus magnitudeSaturating(): the magnitude of kMin is cut to kMax, and
    // its negation would be kMin + 1. The smallest value has to come back as it is.
    QTest::newRow("minus the magnitude of the bottom")
            << Figure([] { return negativeMagnitude(kMin); }) << QVariant(kMin);
    // −kMax is kMin + 1 and fits, so nothing is clamped here.
    QTest::newRow("minus the magnitude of the top")
            << Figure([] { return negativeMagnitude(kMax); }) << QVariant(-kMax);
    // The same rule in a narrower type: the sum stops at the end of int, the type of the variable
    // added to, and not at that of qint64.
    QTest::newRow("int sum past the top") << Figure([] {
        int sum = std::numeric_limits<int>::max();
        addSaturating(sum, 1);
        return sum;
    }) << QVariant(std::numeric_limits<int>::max());
    // 2^63 is the first double above kMax. A plain cast of it to qint64 is undefined, so the range
    // has to be tested before the conversion.
    QTest::newRow("whole of 2^63")
            << Figure([] { return wholeSaturating<qint64>(9223372036854775808.0); })
            << QVariant(kMax);
    QTest::newRow("whole of minus infinity") << Figure([] {
        return wholeSaturating<qint64>(-std::numeric_limits<double>::infinity());
    }) << QVariant(kMin);
    // NaN is neither above nor below an end, so range checks alone would let it through to the
    // cast; it counts as 0.
    QTest::newRow("whole of no number") << Figure([] {
        return wholeSaturating<qint64>(std::numeric_limits<double>::quiet_NaN());
    }) << QVariant(qint64(0));
    // Cut toward zero, not rounded: −2.9 gives −2, where rounding would give −3. Money follows
    // another rule, checked further down.
    QTest::newRow("whole within") << Figure([] { return wholeSaturating<qint64>(-2.9); })
                                  << QVariant(qint64(-2));

    // A sum at the end, written into a JSON object and read again, stays there; a number the
    // range does not hold reads as none.
    const auto fromText = [](const char* number) {
        // The number is wrapped in an array because a QJsonDocument holds an array or an object at
        // its root.
        return QJsonDocument::fromJson(QByteArray("[") + number + "]").array().at(0);
    };
    QTest::newRow("read: the largest whole number held")
            << Figure([] { return JsonRead::toInt64(QJsonValue(kMax)); }) << QVariant(kMax);
    QTest::newRow("read: the largest whole number in a text")
            << Figure([=] { return JsonRead::toInt64(fromText("9223372036854775807")); })
            << QVariant(kMax);
    // One past kMax. Unlike a sum, a reading does not stop at the end: a number the type cannot
    // hold gives 0.
    QTest::newRow("read: past the largest whole number")
            << Figure([=] { return JsonRead::toInt64(fromText("9223372036854775808")); })
            << QVariant(qint64(0));
    QTest::newRow("read: the smallest whole number in a text")
            << Figure([=] { return JsonRead::toInt64(fromText("-9223372036854775808")); })
            << QVariant(kMin);
    // 2^53 + 1 is the first whole number a double cannot hold. Read through a double it would come
    // out as 9007199254740992.
    QTest::newRow("read: past 2^53, exactly")
            << Figure([=] { return JsonRead::toInt64(fromText("9007199254740993")); })
            << QVariant(qint64(9007199254740993));
    // The strict reader gives 0 for a fraction, neither 1 nor 2. Cutting is left to
    // toTruncatedInt64, which makes −2 of −2.5 below.
    QTest::newRow("read: a fraction")
            << Figure([] { return JsonRead::toInt64(QJsonValue(1.5)); }) << QVariant(qint64(0));
    // Fits a qint64 but not an int, and reads as 0 instead of the largest int.
    QTest::newRow("read: a whole number beyond int")
            << Figure([] { return JsonRead::toInt(QJsonValue(kTop)); }) << QVariant(0);
    QTest::newRow("read: cut toward zero")
            << Figure([] { return JsonRead::toTruncatedInt64(QJsonValue(-2.5)); })
            << QVariant(qint64(-2));
    // kMax has to skip the detour through a double here too: as a double it is 2^63, which no
    // longer fits.
    QTest::newRow("read: the largest, cut")
            << Figure([] { return JsonRead::toTruncatedInt64(QJsonValue(kMax)); })
            << QVariant(kMax);

    // The one money rule: halves away from zero, a line as its total.
    QTest::newRow("money: a negative half")
            << Figure([] { return qint64(wholeKopecks(-6172.5)); }) << QVariant(qint64(-6173));
    // Together with the case above this fixes the direction for both signs: 6172.5 goes to 6173
    // and −6172.5 to −6173. Rounding halves upward would make −6172 of the second.
    QTest::newRow("money: a positive half")
            << Figure([] { return qint64(wholeKopecks(6172.5)); }) << QVariant(qint64(6173));
    // A line is price times quantity under the same rounding: −2469 × 2.5 = −6172.5, which gives
    // −6173. The figure for a single line therefore agrees with a total made of it.
    QTest::newRow("money: a line as its total")
            << Figure([] { return qint64(RemainsModel::lineValue(-2469, 2.5)); })
            << QVariant(qint64(-6173));
    QTest::newRow("money: past the top")
            << Figure([] { return qint64(wholeKopecks(1e300)); }) << QVariant(kMax);

    // A mean of food costs: what it weighs never passes an end, and it stays between the
    // values that counted.
    const auto mean = [](std::initializer_list<std::pair<qint64, qint64>> given) {
        // The pairs are copied into a vector held by the lambda. The array behind an
        // initializer_list lives only as long as the expression that made it, while the figure is
        // called later, from rule().
        return Figure([parts = std::vector<std::pair<qint64, qint64>>(given)] {
            WeightedMean mean;
            for (const auto& [value, weight] : parts)
                mean.add(value, weight);
            return mean.mean();
        });
    };
    // The first product alone is 3000 × 4e15 = 1.2e19, past 64 bits, although the weights and the
    // mean are small. Equal weights put the answer halfway: (3000 + 3250) / 2 = 3125.
    QTest::newRow("mean: weights of 4e15 kopecks")
            << mean({{3000, 4'000'000'000'000'000}, {3250, 4'000'000'000'000'000}})
            << QVariant(qint64(3125));
    // Here the sum of the weights passes the end as well. If it stopped at kMax while the products
    // were added in full, the mean would come out too large.
    QTest::newRow("mean: the largest weights")
            << mean({{3000, kMax}, {3250, kMax}, {3500, kMax}}) << QVariant(qint64(3250));
    // Each product is just under 2^126, so four of them come close to 2^128, which is past a
    // signed 128-bit integer too. The mean of equal values must still be that value.
    QTest::newRow("mean: the largest values and weights")
            << mean({{kMax, kMax}, {kMax, kMax}, {kMax, kMax}, {kMax, kMax}}) << QVariant(kMax);
    // (2^63 − 1 − 2^63) / 2 is −½, away from zero −1.
    QTest::newRow("mean: the ends of the range")
            << mean({{kMax, kMax}, {kMin, kMax}}) << QVariant(qint64(-1));
    // −3 / 2 = −1.5, which goes to −2. Integer division would cut it to −1.
    QTest::newRow("mean: a half rounded away from zero")
            << mean({{-1, 1}, {-2, 1}}) << QVariant(qint64(-2));
    // Weights of zero and below do not count: if −5 did, the mean would be 3250. With nothing
    // counted the result is 0, and there is no division by zero.
    QTest::newRow("mean: no weight") << mean({{3000, 0}, {3250, -5}}) << QVariant(qint64(0));
}

void TestSaturatingSums::rule()
{
    QFETCH(Figure, figure);
    QFETCH(QVariant, expected);
    QCOMPARE(figure(), expected);
}

void TestSaturatingSums::sumsAtTheEdges_data()
{
    // Each figure builds its own JSON, sends it through one reader and returns a single number, so
    // the rows share no state and can run alone or in another order.
    QTest::addColumn<Figure>("figure");
    QTest::addColumn<QVariant>("expected");

    // The summary's orders, read from the pages' bytes.
    QTest::newRow("records: a paid return line of the smallest total") << Figure([] {
        const auto records = recordsOf({rawOrder({receipt("return", {line(kMin)})})});
        return records.lines().at(0).total;
    }) << QVariant(kMin);
    // The counterpart of the case above: a positive total on a return turns negative, and −kTop
    // fits, so it must come out exact.
    QTest::newRow("records: a paid return line of the top total") << Figure([] {
        const auto records = recordsOf({rawOrder({receipt("return", {line(kTop)})})});
        return records.lines().at(0).total;
    }) << QVariant(-kTop);
    // 6e18 + 6e18 = 1.2e19 stops at kMax; with wrapping it would turn into a negative order total.
    QTest::newRow("records: two sale lines of 6e18") << Figure([] {
        const auto records = recordsOf({rawOrder({receipt("sale", {line(k6e18), line(k6e18)})})});
        return records.orders().at(0).totalMoney;
    }) << QVariant(kMax);
    // A return lowers the total whatever sign its lines carry, so two lines of kMin stay at the
    // bottom; their signs do not flip them into a sale.
    QTest::newRow("records: two return lines of the smallest total") << Figure([] {
        const auto records = recordsOf({rawOrder({receipt("return", {line(kMin), line(kMin)})})});
        return records.orders().at(0).totalMoney;
    }) << QVariant(kMin);
    // Uses kMax rather than kTop: it is not a value a double holds, so it survives only if its
    // digits are read as a whole number.
    QTest::newRow("records: the largest line total, read exactly") << Figure([] {
        const auto records = recordsOf({rawOrder({receipt("sale", {line(kMax)})})});
        return records.lines().at(0).total;
    }) << QVariant(kMax);
    // The receipt has no lines, so the amount paid comes from its payments alone: cash and
    // cashless are added across the two kinds.
    QTest::newRow("records: cash and cashless at the top") << Figure([] {
        const QJsonArray paid{payment("cash", kTop), payment("cashless", kTop)};
        const auto records = recordsOf({rawOrder({receipt("sale", {}, paid)})});
        return records.orders().at(0).paid;
    }) << QVariant(kMax);
    QTest::newRow("records: top dishes of two return lines of the smallest total") << Figure([] {
        const auto records = recordsOf({rawOrder({receipt("return", {line(kMin), line(kMin)})})});
        SummarySelection selection;
        // The shift must be chosen for its dishes to count, and dishesFromOrders makes the summary
        // take the dishes from the order lines.
        selection.shiftUuids = {"s1"};
        selection.dishesFromOrders = true;
        const QJsonArray dishes = SummaryFigures::of(records, selection).topDishes;
        return dishes.at(0)["revenue"].toInteger();
    }) << QVariant(kMin);

    // The flat orders of the order list.
    QTest::newRow("flat order: two sale lines of 6e18") << Figure([] {
        return integerAt(flatOf({receipt("sale", {line(k6e18), line(k6e18)})}), "total_money");
    }) << QVariant(kMax);
    // Both lines are the same dish, and the flat order joins them into one entry. Element 0
    // therefore holds the sum of the two, kMax, and not 6e18.
    QTest::newRow("flat order: their line") << Figure([] {
        const QJsonObject flat = flatOf({receipt("sale", {line(k6e18), line(k6e18)})});
        return integerAt(flat.value("receipt_items").toArray().at(0).toObject(), "total_amount");
    }) << QVariant(kMax);
    // With a cost of −6e18 a line, the exact margin is 1.2e19 + 1.2e19 = 2.4e19. Total and cost
    // each pass an end before they are subtracted, and the difference must still land on the top.
    QTest::newRow("flat order: margin of the top total less the bottom cost") << Figure([] {
        const QJsonObject cost{{"cost_price", -k6e18}};
        return integerAt(flatOf({receipt("sale", {line(k6e18, cost), line(k6e18, cost)})}),
                         "margin");
    }) << QVariant(kMax);
    // The mirror of the case above: −1.2e19 less 1.2e19 is −2.4e19 and stops at the bottom.
    QTest::newRow("flat order: margin of the bottom total less the top cost") << Figure([] {
        const QJsonObject cost{{"cost_price", k6e18}};
        return integerAt(flatOf({receipt("sale", {line(-k6e18, cost), line(-k6e18, cost)})}),
                         "margin");
    }) << QVariant(kMin);
    QTest::newRow("flat order: a paid return line of the smallest total returns the sale")
            << Figure([] {
                   // The return line names the sale line by its uuid "i". Its kMin has to count as
                   // an amount given back, as large as the sale's own total, for the order to be
                   // marked returned.
                   const QJsonObject flat =
                           flatOf({receipt("sale", {line(k6e18), line(k6e18)}),
                                   receipt("return", {line(kMin, {{"return_uuid", "i"}})})});
                   return flat.value("is_returned").toBool();
               })
            << QVariant(true);
    // paidAmount works on the flat order, so the payments pass through flattenOrder before they
    // are added.
    QTest::newRow("flat order: paid amount of cash and cashless at the top") << Figure([] {
        return OrderFlattener::paidAmount(
                flatOf({receipt("sale", {}, {payment("cash", kTop), payment("cashless", kTop)})}));
    }) << QVariant(kMax);
    // A discount keeps its sign, unlike the total of a return line: two of kMin add up to kMin.
    QTest::newRow("flat order: two discounts at the bottom") << Figure([] {
        const QJsonObject discount{{"discount_amount", kMin}};
        return integerAt(flatOf({receipt("sale", {line(1, discount), line(1, discount)})}),
                         "discount");
    }) << QVariant(kMin);

    // The top dishes of a sales day read from the orders.
    QTest::newRow("dish sales: a paid return line of the smallest total") << Figure([] {
        const QJsonArray items =
                DishSales::fromOrders({rawOrder({receipt("return", {line(kMin)})})}, {"s1"}, {});
        return items.at(0)["total"].toInteger();
    }) << QVariant(kMin);
    // The figure is taken after ranking, so the two lines of one dish have been joined and their
    // sum has been written to JSON and read back.
    QTest::newRow("dish sales: two of them ranked") << Figure([] {
        const QJsonArray items = DishSales::fromOrders(
                {rawOrder({receipt("return", {line(kMin), line(kMin)})})}, {"s1"}, {});
        return RevenueRanking::topDishes(items, 5).at(0)["revenue"].toInteger();
    }) << QVariant(kMin);

    // Shifts into a point, points into the business.
    QTest::newRow("shift: all orders at the bottom, closed ones at the top") << Figure([] {
        ShiftTotals totals;
        // Open orders are all less closed: kMin − kTop lies far below the bottom and stays at
        // kMin.
        totals.addShift(shift(kMin, kTop, 0));
        return totals.openOrders;
    }) << QVariant(kMin);
    QTest::newRow("shifts: two of revenue 5e18") << Figure([] {
        ShiftTotals totals;
        totals.addShift(shift(0, 0, k5e18));
        totals.addShift(shift(0, 0, k5e18));
        return totals.revenue;
    }) << QVariant(kMax);
    QTest::newRow("points: two of revenue at the top")
            << Figure([] { return pointsRevenue(kTop, kTop); }) << QVariant(kMax);
    // Entries are matched by uuid, so merging the array with itself adds 5e18 to 5e18 under
    // "cash".
    QTest::newRow("payment types: two entries of 5e18") << Figure([] {
        const QJsonArray one{QJsonObject{{"uuid", "cash"}, {"amount", k5e18}}};
        return Point::mergePaymentTypes(one, one).at(0)["amount"].toInteger();
    }) << QVariant(kMax);
    // The first merge leaves kMax in the JSON. The second has to read it back exactly and add to
    // it again; a reading that failed would start from 0 and end at 5e18.
    QTest::newRow("payment types: a third entry of 5e18 onto their sum") << Figure([] {
        const QJsonArray one{QJsonObject{{"uuid", "cash"}, {"amount", k5e18}}};
        const QJsonArray two = Point::mergePaymentTypes(one, one);
        return Point::mergePaymentTypes(two, one).at(0)["amount"].toInteger();
    }) << QVariant(kMax);

    // The cash journal.
    QTest::newRow("journal: two expenses of 5e18") << Figure([] {
        // Expenses are taken off the cash: 0 − 5e18 − 5e18 = −1e19, which stops at the bottom.
        return integerAt(journalOf({transaction("expense", k5e18), transaction("expense", k5e18)})
                                 .at(0)
                                 .toObject(),
                         "cashAmount");
    }) << QVariant(kMin);
    // The amount is subtracted with its own sign, so a negative expense raises the cash: 0 − kMin
    // = 2^63, cut to kMax.
    QTest::newRow("journal: an expense of the smallest amount") << Figure([] {
        return integerAt(journalOf({transaction("expense", kMin)}).at(0).toObject(), "cashAmount");
    }) << QVariant(kMax);
    // Transactions and cash takings come from two different arrays of the shift but meet in one
    // cash amount, which is where the end is passed.
    QTest::newRow("journal: a replenishment and cash takings at the top") << Figure([] {
        return integerAt(journalOf({transaction("replenishment", kTop)},
                                   {QJsonObject{{"type", "cash"}, {"amount", kTop}}})
                                 .at(0)
                                 .toObject(),
                         "cashAmount");
    }) << QVariant(kMax);
    // Each point already stands at kMax, so this checks the next level up, where two amounts at
    // the end are added once more.
    QTest::newRow("journal: two points' cash at the end, the business total") << Figure([] {
        const QJsonArray takings{QJsonObject{{"type", "cash"}, {"amount", kTop}}};
        return integerAt(journalOf({transaction("replenishment", kTop)}, takings).last().toObject(),
                         "cashAmount");
    }) << QVariant(kMax);

    // Stock.
    QTest::newRow("warehouses: two of 5e18, the all-warehouses row")
            << Figure([] { return warehouseTotal(k5e18, k5e18, true); }) << QVariant(kMax);
    QTest::newRow("warehouses: two of 5e18 at one point")
            << Figure([] { return warehouseTotal(k5e18, k5e18, false); }) << QVariant(kMax);
    // The bottom end for the same row: 2 × kMin wrapped to 64 bits would be exactly 0, which looks
    // like empty warehouses.
    QTest::newRow("warehouses: two of the smallest amount, the all-warehouses row")
            << Figure([] { return warehouseTotal(kMin, kMin, true); }) << QVariant(kMin);
    // The total is compared as a double, and double(kMax) is 2^63, so the expected value goes
    // through the same conversion.
    QTest::newRow("remains: lines worth past 2^63")
            << Figure([] { return remainsTotal(1e300, 1e300); }) << QVariant(double(kMax));
    // The two lines differ only in sign and must cancel to 0, not leave one of the ends or a NaN.
    QTest::newRow("remains: lines worth past both ends")
            << Figure([] { return remainsTotal(1e300, -1e300); }) << QVariant(double(0));

    // The order page's sum of one receipt, in the int of its rows.
    QTest::newRow("order page: two lines at the top of int") << Figure([] {
        // 2 147 483 647 kopecks is 21 474 836,47 in roubles, so the text shows that the sum
        // stopped at the end of int.
        return receiptSum(std::numeric_limits<int>::max(), std::numeric_limits<int>::max());
    }) << QVariant(QStringLiteral("21 474 836,47"));
    QTest::newRow("order page: two lines at the bottom of int") << Figure([] {
        return receiptSum(std::numeric_limits<int>::min(), std::numeric_limits<int>::min());
    }) << QVariant(QStringLiteral("-21 474 836,48"));
}

void TestSaturatingSums::sumsAtTheEdges()
{
    QFETCH(Figure, figure);
    QFETCH(QVariant, expected);
    QCOMPARE(figure(), expected);
}

void TestSaturatingSums::everyAmountOfABusinessAtAnEdge_data()
{
    // Each row is a cycle of values that is dealt out number by number to the whole business, so a
    // longer cycle mixes signs within one sum.
    QTest::addColumn<QList<qint64>>("edges");
    QTest::newRow("the smallest") << QList<qint64>{kMin};
    QTest::newRow("the top") << QList<qint64>{kTop};
    QTest::newRow("the two in turn") << QList<qint64>{kMin, kTop};
    // Here the order of adding shows: kTop + kTop stops at kMax, and adding kMin then gives −1,
    // while the exact sum would be 9223372036854773760. Two readers agree only if they add in the
    // same order and stop at the same steps.
    QTest::newRow("the top twice, then the smallest") << QList<qint64>{kTop, kTop, kMin};
}

// The tests' business with every number it holds (amounts, quantities, counts and ids alike) at
// an edge, through every reader of its orders, shifts and stock: no sum of them leaves its
// type, and the two readings of the orders agree on every total.
void TestSaturatingSums::everyAmountOfABusinessAtAnEdge()
{
    QFETCH(QList<qint64>, edges);
    // One counter serves the whole test, so the cycle runs on from the orders to the shifts, the
    // points and the stock. Moving or adding a call to edge() changes the values that all later
    // data get.
    qsizetype next = 0;
    const auto edge = [&edges, &next] {
        return edges.at(next++ % edges.size());
    };
    // The moment is fixed, so the data do not depend on the clock and fall within the range of 1
    // to 10 May chosen below.
    const FakeOwnerData data = FakeOwnerData::small(QDateTime(QDate(2024, 5, 10), QTime(18, 0)));
    // Replaced once and kept: both readings of the orders get this same array, without which
    // comparing their totals would mean nothing.
    const QJsonArray orders = withEveryNumber(data.orders, edge).toArray();
    const QJsonArray shifts = withEveryNumber(data.shifts, edge).toArray();

    // Orders: the summary's records and its figures, the flat orders and the order page's rows.
    const OrderRecords records = recordsOf(orders);
    SummarySelection selection;
    // Choosing every shift of the data lets as many orders as possible into the sums. The uuids
    // are strings, so the replacement of numbers left them alone.
    selection.shiftUuids = uuidsOf(shifts);
    selection.dishesFromOrders = true;
    selection.bucketsFrom = QDateTime(QDate(2024, 5, 1), QTime(0, 0));
    selection.bucketsTo = QDateTime(QDate(2024, 5, 10), QTime(23, 59));
    selection.bucketsFixed = true;
    const SummaryFigures figures = SummaryFigures::of(records, selection);
    // Guards the test itself: with a selection that matched nothing, the figures would be empty
    // and no sum would have been put to the test.
    QVERIFY(!figures.revenueByHours.isEmpty());
    const QJsonArray flat = OrderFlattener({}, {}).flatten(orders);
    // Equal sizes come first because the loop below uses one index for both lists and pairs the
    // orders by position.
    QCOMPARE(qsizetype(records.orders().size()), flat.size());
    for (qsizetype i = 0; i < flat.size(); ++i) {
        const QJsonObject order = flat.at(i).toObject();
        // The records were parsed from bytes and the flat orders built from JSON objects; neither
        // total is known in advance, so each path serves as the check of the other.
        QCOMPARE(records.orders().at(size_t(i)).totalMoney, integerAt(order, "total_money"));
        QCOMPARE(records.orders().at(size_t(i)).paid, OrderFlattener::paidAmount(order));
    }
    // The results of this call and the next are dropped on purpose: what counts is that their sums
    // run under the sanitizers without an abort.
    RevenueRanking::byField(flat, "user_name");
    RevenueRanking::topDishes(DishSales::fromOrders(orders, selection.shiftUuids, {}), 5);
    OrderModel orderModel;
    QAbstractItemModelTester orderTester(&orderModel,
                                         QAbstractItemModelTester::FailureReportingMode::QtTest);
    orderModel.update({{"orders", flat}});
    for (const QJsonValue& order : flat) {
        const QString uuid = order["uuid"].toString();
        // Asks first for "all" and then for each receipt by its own uuid, so both the whole order
        // and the single receipts are summed.
        orderModel.receiptInfoByUuid(uuid, "all");
        for (const QJsonValue& receipt : order["receipts"].toArray())
            orderModel.receiptInfoByUuid(uuid, receipt["uuid"].toString());
    }

    // Shifts: a point's figures, the business's, the payment types and the cash journal.
    ShiftTotals totals;
    QList<CashJournal::PointShift> points;
    for (const QJsonValue& shift : shifts) {
        totals.addShift(shift.toObject());
        CashJournal::PointShift point;
        point.shiftUuid = shift["uuid"].toString();
        // Both cash amounts go on drawing from the same cycle, opening before closing, while the
        // opening time is one ordinary fixed value for every shift.
        point.openingAmount = edge();
        point.closingAmount = edge();
        point.openedAt = 1715000000;
        points.append(point);
    }
    SalesFigures business;
    FiguresSum sum(business);
    // The same totals stand in for three points, so amounts that have already stopped at an end
    // are added again. They travel as JSON from ShiftTotals into Point, which covers the writing
    // and reading between the two levels.
    for (int row = 0; row < 3; ++row) {
        Point point;
        point.fromJson(QJsonObject{{"shift", totals.toPointShiftJson()}});
        sum.add(point);
    }
    sum.finish();
    TransactionModel journal;
    QAbstractItemModelTester journalTester(&journal,
                                           QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The points refer to the shifts by uuid, and the journal built from both goes straight into
    // its model, so the rows are checked along with the sums.
    journal.update(CashJournal({}).build(shifts, points));

    // Stock: the warehouses with their all-warehouses row, the remains and the write-offs.
    WarehouseModel warehouses;
    QAbstractItemModelTester warehouseTester(
            &warehouses, QAbstractItemModelTester::FailureReportingMode::QtTest);
    warehouses.update({{"warehouses", withEveryNumber(data.warehouses, edge)}});
    // The cast keeps the low 32 bits: kMin becomes 0 and kTop becomes −1024. The id need not match
    // a warehouse; the call also takes one value from the cycle.
    warehouses.totalAmountByPointId(int(edge()));
    RemainsModel remains;
    QAbstractItemModelTester remainsTester(&remains,
                                           QAbstractItemModelTester::FailureReportingMode::QtTest);
    remains.update({{"remainings", withEveryNumber(data.remainings, edge)}});
    // JsonRead::toInt gives 0 for a number beyond int, and 0 is the category and the warehouse
    // asked for here.
    remains.totalAmountByCategoryId(0, 0);
    WriteOffModel writeOffs;
    QAbstractItemModelTester writeOffTester(&writeOffs,
                                            QAbstractItemModelTester::FailureReportingMode::QtTest);
    writeOffs.appendWriteOffs(withEveryNumber(data.writeOffs, edge).toArray());
    // Called for its addition alone, over all the write-offs just appended.
    writeOffs.totalAmount();
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QCoreApplication app(argc, argv);
    TestSaturatingSums test;
    // The number of failed tests becomes the exit code, so 0 means that everything passed.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_saturatingsums.moc"

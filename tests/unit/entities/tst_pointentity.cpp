/*
 * Checks how Point and Business, which share the base SalesFigures, are filled from JSON, reset
 * and written as properties, and how payment type lists are merged. The helpers work as a pair:
 * giveFigures sets the figures to values other than the defaults, and after a fill or reset
 * verifyCurrentFiguresCleared shows that none of the current ones survived. Values from an earlier
 * period and the identity follow other rules, so the tests check those apart. QSignalSpy counts
 * the change signals.
 */
#include "entities/business.h"
#include "entities/point.h"
#include "testenvironment.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

namespace {

// Malformed text gives an empty array and no error, so a slip in a literal shows up as missing
// data in the test that uses it.
QJsonArray array(const char* json)
{
    return QJsonDocument::fromJson(json).array();
}

// As with array, text that does not parse reads as an empty object, the same input as a record
// with no keys.
QJsonObject object(const char* json)
{
    return QJsonDocument::fromJson(json).object();
}

// Takes the base class, so it serves both Point and Business. No value here equals its default, so
// a field that is not cleared shows up. A new figure that fills and resets clear belongs both here
// and in verifyCurrentFiguresCleared.
void giveFigures(SalesFigures& figures)
{
    figures.id = 4;
    figures.name = QStringLiteral("Центр");
    figures.address = QStringLiteral("Ленина, 1");
    figures.tableAll = 10;
    figures.tableBusy = 3;
    figures.avgReceipt = 900;
    figures.openOrders = 2;
    figures.guests = 30;
    figures.receipts = 25;
    figures.discountSum = 700;
    // Not among the fields that verifyCurrentFiguresCleared checks, because a fill leaves it at 50
    // while a reset sets it to 0.
    figures.openReceiptsSum = 50;
    figures.profit = 5000;
    figures.revenue = 9000;
    figures.replenishmentPointsSum = 40;
    figures.expensePointsSum = 20;
    figures.awaitingProfit = 300;
    figures.foodCost = 3250;
    figures.paymentTypes = array(R"([{"uuid": "A", "amount": 9000}])");
    // The last figures are there for comparison and outlive both a fill and a reset.
    figures.lastProfit = 4000;
    figures.lastRevenue = 8000;
    figures.lastExpensePointsSum = 11;
}

// The figures that fromJson reads and reset clears.
void verifyCurrentFiguresCleared(const SalesFigures& figures)
{
    // A failed QCOMPARE returns from this helper alone. The test is marked as failed, but the
    // caller goes on with its next line.
    QCOMPARE(figures.tableAll, 0);
    QCOMPARE(figures.tableBusy, 0);
    QCOMPARE(figures.avgReceipt, 0);
    QCOMPARE(figures.openOrders, 0);
    QCOMPARE(figures.guests, 0);
    QCOMPARE(figures.receipts, 0);
    QCOMPARE(figures.discountSum, 0);
    QCOMPARE(figures.profit, 0);
    QCOMPARE(figures.revenue, 0);
    QCOMPARE(figures.replenishmentPointsSum, 0);
    QCOMPARE(figures.expensePointsSum, 0);
    QCOMPARE(figures.awaitingProfit, 0);
    QCOMPARE(figures.foodCost, 0);
    QVERIFY(figures.paymentTypes.isEmpty());
}

} // namespace

// The tests share no state: each builds its own objects, so their order does not matter.
class TestPointEntity : public QObject
{
    Q_OBJECT

private slots:
    void emptyObjectGivesDefaultsAndOneChange();
    void readsIdentityAndShiftFigures();
    void shiftThatIsNotAnObject_data();
    void shiftThatIsNotAnObject();
    void shiftValuesAreReadStrictly_data();
    void shiftValuesAreReadStrictly();
    void yearlyRevenueBeyondInt();
    void fillKeepsSelectionAndComparison();
    void resetKeepsIdentityAndComparison();
    void mergePaymentTypes_data();
    void mergePaymentTypes();
    void mergedAmountsDoNotOverflow();
    void qmlWriteOfAnEqualValueEmitsNothing();
};

void TestPointEntity::emptyObjectGivesDefaultsAndOneChange()
{
    Point point;
    QSignalSpy changed(&point, &Point::changed);
    point.fromJson({});
    // One signal stands for the whole fill, not one per field. It is sent even here, where an
    // empty record leaves a new Point at its defaults.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(point.id, 0);
    QCOMPARE(point.name, QString());
    QCOMPARE(point.uuid, QString());
    QCOMPARE(point.currentShiftCreatedAt, 0);
    QCOMPARE(point.currentShiftClosedAt, 0);
    verifyCurrentFiguresCleared(point);
}

void TestPointEntity::readsIdentityAndShiftFigures()
{
    Point point;
    // Identity is read from the top level and the figures from the nested shift object. Here
    // receipts is a count, not a list.
    point.fromJson(object(R"({"id": 3, "name": "Центр", "uuid": "p-3", "address": "Ленина, 1",
        "shift": {"table_all": 12, "table_busy": 4, "avg_receipt": 95000, "open_orders": 2,
                  "guests": 31, "receipts": 20, "profit": 700000, "revenue": 1900000,
                  "replenishment_bonus": 150, "expense_bonus": 70, "awaiting_profit": 12000,
                  "discount_sum": 3000, "food_cost": 3250, "closed_at": 1709330000,
                  "created_at": 1709290000,
                  "payment_types": [{"uuid": "A", "amount": 1900000, "type": "cash"}]}})"));
    QCOMPARE(point.id, 3);
    QCOMPARE(point.name, QStringLiteral("Центр"));
    QCOMPARE(point.uuid, QStringLiteral("p-3"));
    QCOMPARE(point.address, QStringLiteral("Ленина, 1"));
    QCOMPARE(point.tableAll, 12);
    QCOMPARE(point.tableBusy, 4);
    QCOMPARE(point.avgReceipt, 95000);
    QCOMPARE(point.openOrders, 2);
    QCOMPARE(point.guests, 31);
    QCOMPARE(point.receipts, 20);
    QCOMPARE(point.profit, 700000);
    QCOMPARE(point.revenue, 1900000);
    // The key names differ from the fields in this pair: replenishment_bonus fills
    // replenishmentPointsSum, and expense_bonus fills expensePointsSum.
    QCOMPARE(point.replenishmentPointsSum, 150);
    QCOMPARE(point.expensePointsSum, 70);
    QCOMPARE(point.awaitingProfit, 12000);
    QCOMPARE(point.discountSum, 3000);
    QCOMPARE(point.foodCost, 3250);
    QCOMPARE(point.currentShiftClosedAt, Q_INT64_C(1709330000));
    QCOMPARE(point.currentShiftCreatedAt, Q_INT64_C(1709290000));
    QCOMPARE(point.paymentTypes.size(), 1);
    // QML reads the same values through the properties.
    QCOMPARE(point.property("revenue").toLongLong(), 1900000);
    // Goes through the meta-object by name, so it would catch a property that is missing or
    // renamed while the C++ field still works.
    QCOMPARE(point.property("foodCost").toInt(), 3250);
}

void TestPointEntity::shiftThatIsNotAnObject_data()
{
    // The rows carry the same identity, so one set of expected values serves them and just the
    // form of shift varies.
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("missing") << QByteArray(
            R"({"id": 1, "name": "N", "uuid": "U", "address": "A"})");
    // The object inside the array holds revenue 5, which must not be picked up: revenue is
    // expected to be 0.
    QTest::newRow("array") << QByteArray(R"({"id": 1, "name": "N", "uuid": "U", "address": "A",
        "shift": [{"revenue": 5}]})");
    QTest::newRow("text") << QByteArray(R"({"id": 1, "name": "N", "uuid": "U", "address": "A",
        "shift": "revenue"})");
}

void TestPointEntity::shiftThatIsNotAnObject()
{
    QFETCH(QByteArray, json);
    Point point;
    // Without these values the check at the end would also pass if fromJson left the figures
    // untouched.
    giveFigures(point);
    point.fromJson(QJsonDocument::fromJson(json).object());
    // An unusable shift does not stop the rest of the record from being read: the id goes from 4
    // to 1.
    QCOMPARE(point.id, 1);
    QCOMPARE(point.name, QStringLiteral("N"));
    QCOMPARE(point.uuid, QStringLiteral("U"));
    QCOMPARE(point.address, QStringLiteral("A"));
    verifyCurrentFiguresCleared(point);
}

void TestPointEntity::shiftValuesAreReadStrictly_data()
{
    QTest::addColumn<QJsonValue>("revenue");
    QTest::addColumn<QJsonValue>("createdAt");
    QTest::addColumn<qint64>("expectedRevenue");
    QTest::addColumn<qint64>("expectedCreatedAt");
    QTest::newRow("whole numbers")
            << QJsonValue(1500) << QJsonValue(1709290000) << qint64(1500) << qint64(1709290000);
    QTest::newRow("written as fractions")
            << QJsonValue(1500.0) << QJsonValue(1709290000.0) << qint64(1500) << qint64(1709290000);
    // 1500.5 is not cut to 1500 but read as 0, and a creation time written as text is not parsed.
    QTest::newRow("fraction, date text")
            << QJsonValue(1500.5) << QJsonValue(QStringLiteral("2024-03-01 11:00:00")) << qint64(0)
            << qint64(0);
    // The default QJsonValue is a JSON null, which reads as 0 just as the text "1500" does.
    QTest::newRow("text, null") << QJsonValue(QStringLiteral("1500")) << QJsonValue() << qint64(0)
                                << qint64(0);
}

void TestPointEntity::shiftValuesAreReadStrictly()
{
    QFETCH(QJsonValue, revenue);
    QFETCH(QJsonValue, createdAt);
    Point point;
    // Built from QJsonValue objects and not from text, so each value reaches fromJson with the
    // type its row gives it.
    point.fromJson(
            {{QStringLiteral("shift"), QJsonObject{{QStringLiteral("revenue"), revenue},
                                                   {QStringLiteral("created_at"), createdAt}}}});
    QTEST(point.revenue, "expectedRevenue");
    QTEST(point.currentShiftCreatedAt, "expectedCreatedAt");
}

void TestPointEntity::yearlyRevenueBeyondInt()
{
    // 48 million roubles in a year is 4.8e9 kopecks, past the 32-bit range.
    Point point;
    // The revenue is past the unsigned 32-bit limit as well; cut to 32 bits it would read as
    // 505032704. The profit is past the signed limit of 2147483647.
    point.fromJson(object(R"({"shift": {"revenue": 4800000000, "profit": 2500000000,
        "receipts": 250000}})"));
    QCOMPARE(point.revenue, Q_INT64_C(4800000000));
    QCOMPARE(point.profit, Q_INT64_C(2500000000));
    QCOMPARE(point.receipts, 250000);
}

void TestPointEntity::fillKeepsSelectionAndComparison()
{
    Point point;
    giveFigures(point);
    point.isSelected = true;
    point.currentShiftNumber = 8;
    point.currentShiftUuid = QStringLiteral("s-8");
    point.createdShiftAmount = 1000;
    point.closedShiftComment = QStringLiteral("ok");
    // The record has no shift, so the figures are cleared, while the fields set above, which it
    // does not mention either, keep their values.
    point.fromJson(object(R"({"id": 4, "uuid": "p-4"})"));
    verifyCurrentFiguresCleared(point);
    // Still the 50 from giveFigures: a fill does not touch this sum, unlike reset.
    QCOMPARE(point.openReceiptsSum, 50);
    QCOMPARE(point.isSelected, true);
    QCOMPARE(point.lastProfit, 4000);
    QCOMPARE(point.lastRevenue, 8000);
    QCOMPARE(point.lastExpensePointsSum, 11);
    QCOMPARE(point.currentShiftNumber, 8);
    QCOMPARE(point.currentShiftUuid, QStringLiteral("s-8"));
    QCOMPARE(point.createdShiftAmount, 1000);
    QCOMPARE(point.closedShiftComment, QStringLiteral("ok"));
}

void TestPointEntity::resetKeepsIdentityAndComparison()
{
    Point point;
    Business business;
    // Runs the same checks through base pointers to two local objects. A failed QCOMPARE in the
    // loop leaves the function, so a failure on the Point hides the result for the Business.
    for (SalesFigures* figures :
         {static_cast<SalesFigures*>(&point), static_cast<SalesFigures*>(&business)}) {
        giveFigures(*figures);
        // Created after giveFigures, so that the count covers reset alone.
        QSignalSpy changed(figures, &SalesFigures::changed);
        figures->reset();
        QCOMPARE(changed.count(), 1);
        verifyCurrentFiguresCleared(*figures);
        QCOMPARE(figures->openReceiptsSum, 0);
        QCOMPARE(figures->id, 4);
        QCOMPARE(figures->name, QStringLiteral("Центр"));
        QCOMPARE(figures->address, QStringLiteral("Ленина, 1"));
        QCOMPARE(figures->lastProfit, 4000);
        QCOMPARE(figures->lastRevenue, 8000);
        QCOMPARE(figures->lastExpensePointsSum, 11);
    }
}

void TestPointEntity::mergePaymentTypes_data()
{
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<QByteArray>("merged");
    // A is 100 + 50 = 150 and keeps the name X of its first entry; B is new in the second array
    // and goes to the end.
    QTest::newRow("same uuid summed, first keys kept, first-seen order")
            << QByteArray(R"([{"uuid": "A", "amount": 100, "name": "X"}])")
            << QByteArray(
                       R"([{"uuid": "A", "amount": 50, "name": "Y"}, {"uuid": "B", "amount": 10}])")
            << QByteArray(
                       R"([{"uuid": "A", "amount": 150, "name": "X"}, {"uuid": "B", "amount": 10}])");
    QTest::newRow("both empty") << QByteArray("[]") << QByteArray("[]") << QByteArray("[]");
    // Entries are also merged within a single array: 100 + 20 = 120, with nothing in the second
    // one.
    QTest::newRow("duplicates within one array")
            << QByteArray(R"([{"uuid": "A", "amount": 100}, {"uuid": "A", "amount": 20}])")
            << QByteArray("[]") << QByteArray(R"([{"uuid": "A", "amount": 120}])");
    // B comes first because the first array has it, and it grows to 1 + 3 = 4 in place; A follows
    // with 2. The order is not by uuid.
    QTest::newRow("order follows a, then b")
            << QByteArray(R"([{"uuid": "B", "amount": 1}])")
            << QByteArray(R"([{"uuid": "A", "amount": 2}, {"uuid": "B", "amount": 3}])")
            << QByteArray(R"([{"uuid": "B", "amount": 4}, {"uuid": "A", "amount": 2}])");
    // A is the first of its uuid, so its entry is copied with 99.5 unchanged. B starts at 7, and
    // the 0.5 adds 0, not a rounded amount.
    QTest::newRow("fractional amount adds nothing, kept when first")
            << QByteArray(R"([{"uuid": "A", "amount": 99.5}, {"uuid": "B", "amount": 7}])")
            << QByteArray(R"([{"uuid": "B", "amount": 0.5}])")
            << QByteArray(R"([{"uuid": "A", "amount": 99.5}, {"uuid": "B", "amount": 7}])");
    // A missing uuid, an element that is not an object and a uuid that is a number count as one
    // and the same entry: 5 + 0 + 6 = 11. The keys of the first are kept, so type stays and the
    // number 7 does not appear.
    QTest::newRow("entries without uuid merge into one")
            << QByteArray(R"([{"amount": 5, "type": "cash"}, 42])")
            << QByteArray(R"([{"uuid": 7, "amount": 6}])")
            << QByteArray(R"([{"amount": 11, "type": "cash"}])");
}

void TestPointEntity::mergePaymentTypes()
{
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(QByteArray, merged);
    // Comparing the arrays checks the order of the entries but not the order of keys inside an
    // object.
    QCOMPARE(Point::mergePaymentTypes(QJsonDocument::fromJson(a).array(),
                                      QJsonDocument::fromJson(b).array()),
             QJsonDocument::fromJson(merged).array());
}

void TestPointEntity::mergedAmountsDoNotOverflow()
{
    const QJsonArray merged = Point::mergePaymentTypes(
            array(R"([{"uuid": "A", "amount": 2000000000}])"),
            array(R"([{"uuid": "A", "amount": 2000000000}, {"uuid": "A", "amount": 2000000000}])"));
    QCOMPARE(merged.size(), 1);
    // Each amount fits in 32 bits, but the sum passes that range at the second addition,
    // 4000000000. toInteger reads 64 bits, whereas toInt would give its default of 0 for this
    // value.
    QCOMPARE(merged.first().toObject().value(QStringLiteral("amount")).toInteger(),
             Q_INT64_C(6000000000));
}

void TestPointEntity::qmlWriteOfAnEqualValueEmitsNothing()
{
    Business business;
    QSignalSpy changed(&business, &Business::changed);
    // setProperty returns true when the property exists and takes the value, even if nothing
    // changes. A new Business already has revenue 0, so no signal is expected.
    QVERIFY(business.setProperty("revenue", 0));
    QCOMPARE(changed.count(), 0);
    QVERIFY(business.setProperty("revenue", 500));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(business.revenue, 500);
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QCoreApplication app(argc, argv);
    TestPointEntity test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_pointentity.moc"

/*
 * Feeds raw orders, from JSON fixtures or inline text, to OrderFlattener and compares the flat
 * objects that come out. The fixture tests take the "orders" array of a file, flatten it with an
 * empty point selection and no colour lookup, and read the result by key; others call moneyPart,
 * normalizePaymentFlags or flattenOrder directly. A slot ending in _data fills the table of rows
 * for the slot it is named after. The slots share no state, so they can run alone or in another
 * order.
 */
#include "analytics/orderflattener.h"
#include "analytics_fixtures.h"
#include "testenvironment.h"

#include <QCoreApplication>
#include <QTest>

using namespace AnalyticsFixtures;

// Qt Test finds the tests through the meta-object, so a new test must be declared as a private
// slot here. Because the class with Q_OBJECT sits in a .cpp file, the .moc include at the end is
// needed for it to link.
class TestOrderFlattener : public QObject
{
    Q_OBJECT

private slots:
    void paymentState_data();
    void paymentState();
    void flagPrecedence_data();
    void flagPrecedence();
    void deletedPartsLeftOut();
    void receiptLinesGroupedByDish();
    void paymentsAndIcons();
    void orderWithoutReceipts();
    void selectedPointsOnly();
    void orderFields();
    void missingNames();

private:
    // Gives an empty object unless exactly one order comes out. A fixture that yields none or
    // several then fails in the caller's comparisons, and first() is not reached on an empty
    // array.
    static QJsonObject onlyOrder(const QString& fixture)
    {
        // The first argument is the list of selected points, where an empty list keeps every
        // point; the second is the function that turns a status into a colour, and an empty one is
        // accepted.
        const QJsonArray flat = OrderFlattener({}, {}).flatten(
                load(fixture).value(QLatin1String("orders")).toArray());
        return flat.size() == 1 ? flat.first().toObject() : QJsonObject();
    }
};

void TestOrderFlattener::paymentState_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("flag"); // the one true flag, empty for none
    // The rows write 1000LL and not 1000 because Qt Test checks the type streamed into a column: a
    // plain 1000 is an int and would not match qint64.
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("cash");
    QTest::addColumn<qint64>("cashless");
    QTest::addColumn<qint64>("bonus");

    QTest::newRow("every sale receipt paid") << "flags_paid"
                                             << "is_paid" << 1000LL << 1000LL << 0LL << 0LL;
    // Unpaid receipts are not bonus payments: nothing was paid with points.
    QTest::newRow("one of two receipts paid") << "flags_partly_paid"
                                              << "is_partly_paid" << 1000LL << 0LL << 600LL << 0LL;
    // The total stays at 1000 although no money came in: it counts what was ordered, not what was
    // paid. The empty flag matches none of the four keys, so all of them must be false.
    QTest::newRow("nothing paid") << "flags_unpaid"
                                  << "" << 1000LL << 0LL << 0LL << 0LL;
    // A return changes the flag but not the sums: the 1000 paid in cash still counts as 1000 here
    // and in the row below.
    QTest::newRow("returned in full") << "flags_returned"
                                      << "is_returned" << 1000LL << 1000LL << 0LL << 0LL;
    QTest::newRow("returned in part") << "flags_partly_returned"
                                      << "is_partly_returned" << 1000LL << 1000LL << 0LL << 0LL;
}

void TestOrderFlattener::paymentState()
{
    QFETCH(QString, fixture);
    QFETCH(QString, flag);
    QFETCH(qint64, total);
    QFETCH(qint64, cash);
    QFETCH(qint64, cashless);
    QFETCH(qint64, bonus);

    const QJsonObject order = onlyOrder(fixture);
    for (const char* key : {"is_paid", "is_partly_paid", "is_returned", "is_partly_returned"}) {
        // Checked apart from the value, since toBool() gives false for a missing key too and would
        // hide that the flag was not written.
        QVERIFY2(order.value(QLatin1String(key)).isBool(), key);
        QCOMPARE(order.value(QLatin1String(key)).toBool(), flag == QLatin1String(key));
    }
    QCOMPARE(order.value("total_money").toInteger(), total);
    QCOMPARE(order.value("total_cash_amount").toInteger(), cash);
    QCOMPARE(order.value("total_cashless_amount").toInteger(), cashless);
    QCOMPARE(order.value("total_bonuse_expense").toInteger(), bonus);
    // For "one of two receipts paid" this is 0 + 600 = 600, and not the total of 1000.
    QCOMPARE(OrderFlattener::paidAmount(order), cash + cashless);
}

// Several flags may be true on the way in, but at most one may be left. The rows fix the order for
// the pairs they name, and with all four set is_returned is the one that stays.
void TestOrderFlattener::flagPrecedence_data()
{
    QTest::addColumn<QString>("flags"); // the flags set before, as "returned,paid"
    QTest::addColumn<QString>("kept");
    QTest::newRow("returned beats paid") << "is_returned,is_paid"
                                         << "is_returned";
    QTest::newRow("partly returned beats partly paid") << "is_partly_returned,is_partly_paid"
                                                       << "is_partly_returned";
    QTest::newRow("paid beats partly paid") << "is_paid,is_partly_paid"
                                            << "is_paid";
    QTest::newRow("all four") << "is_paid,is_partly_paid,is_returned,is_partly_returned"
                              << "is_returned";
    QTest::newRow("none, missing written as false") << ""
                                                    << "";
}

void TestOrderFlattener::flagPrecedence()
{
    QFETCH(QString, flags);
    QFETCH(QString, kept);
    QJsonObject order;
    // Without SkipEmptyParts the empty string of the last row would split into one empty part and
    // put a flag with an empty name into the order.
    for (const QString& flag : flags.split(u',', Qt::SkipEmptyParts))
        order.insert(flag, true);
    // Works on the object in place, and does two things: it clears the flags that lose and adds
    // the ones that were not there. In "returned beats paid" the order goes in with two keys and
    // must come out with four booleans.
    OrderFlattener::normalizePaymentFlags(order);
    for (const char* key : {"is_paid", "is_partly_paid", "is_returned", "is_partly_returned"}) {
        QVERIFY(order.value(QLatin1String(key)).isBool());
        QCOMPARE(order.value(QLatin1String(key)).toBool(), kept == QLatin1String(key));
    }
}

void TestOrderFlattener::deletedPartsLeftOut()
{
    const QJsonArray flat = OrderFlattener({}, {}).flatten(
            load("deleted").value(QLatin1String("orders")).toArray());
    // Must stand before first(): QCOMPARE leaves the slot when it fails, so an empty result is
    // reported here and not read from.
    QCOMPARE(valuesOf(flat, "uuid"), QStringList{"o-live"});
    const QJsonObject order = flat.first().toObject();
    // The deleted item, the deleted card payment and the deleted second receipt count nowhere.
    QCOMPARE(order.value("total_money").toInteger(), 700);
    QCOMPARE(order.value("discount").toInteger(), 30);
    QCOMPARE(order.value("cost_price").toInteger(), 200);
    // Margin is the total less the cost price, 700 - 200 = 500. The discount of 30 is not taken
    // off a second time.
    QCOMPARE(order.value("margin").toInteger(), 500);
    QCOMPARE(order.value("client_get_bonus").toInteger(), 7);
    QCOMPARE(order.value("total_cash_amount").toInteger(), 700);
    QCOMPARE(order.value("total_cashless_amount").toInteger(), 0);
    QCOMPARE(order.value("is_paid").toBool(), true);
    QCOMPARE(order.value("payment_icons").toArray().size(), 1);
    // The deleted item is still shown, as a deleted line after the live ones.
    const QJsonArray lines = order.value("receipt_items").toArray();
    QCOMPARE(valuesOf(lines, "uuid"), (QStringList{"i1", "i2"}));
    // valuesOf gives the values as text, so the booleans are compared as "false" and "true".
    QCOMPARE(valuesOf(lines, "is_deleted"), (QStringList{"false", "true"}));
    // The order page gets the live receipt alone, as the service sent it.
    const QJsonArray raw = load("deleted").value(QLatin1String("orders")).toArray();
    // The live order is the second one in the fixture, hence index 1 here, while in the flattened
    // array it has moved to index 0.
    const QJsonArray rawReceipts = raw.at(1).toObject().value("receipts").toArray();
    QCOMPARE(order.value("receipts").toArray(), QJsonArray{rawReceipts.first()});
}

void TestOrderFlattener::receiptLinesGroupedByDish()
{
    const QJsonArray lines = onlyOrder("lines").value("receipt_items").toArray();
    // Live items of one dish are added into one line, keyed by menu_uuid. A deleted item is not
    // merged into the live line of its dish but gets a line of its own behind the live ones, which
    // is why tea comes up twice.
    QCOMPARE(valuesOf(lines, "menu_uuid"), (QStringList{"tea", "cake", "tea"}));
    const QJsonObject tea = lines.at(0).toObject();
    QCOMPARE(tea.value("uuid").toString(), "a1");
    QCOMPARE(tea.value("quantity").toDouble(), 3.0);
    QCOMPARE(tea.value("total_amount").toInteger(), 450);
    QCOMPARE(tea.value("is_deleted").toBool(), false);
    const QJsonObject cake = lines.at(1).toObject();
    QCOMPARE(cake.value("uuid").toString(), "b1");
    QCOMPARE(cake.value("menu_name").toString(), QStringLiteral("Торт"));
    QCOMPARE(cake.value("menu_price").toInteger(), 400);
    // Quantities may be fractions, so they are read as doubles, while money is read as whole
    // numbers: 2.5 × 400 = 1000.
    QCOMPARE(cake.value("quantity").toDouble(), 2.5);
    QCOMPARE(cake.value("total_amount").toInteger(), 1000);
    const QJsonObject deletedTea = lines.at(2).toObject();
    QCOMPARE(deletedTea.value("uuid").toString(), "d1");
    QCOMPARE(deletedTea.value("is_deleted").toBool(), true);
    // The whole set of keys is compared, so a field added to the lines must be added here. keys()
    // returns them sorted, so the expected list has to be in alphabetical order.
    QCOMPARE(deletedTea.keys(), (QStringList{"is_deleted", "menu_name", "menu_price", "menu_uuid",
                                             "quantity", "total_amount", "uuid"}));
}

void TestOrderFlattener::paymentsAndIcons()
{
    // Money and points are kept in three separate sums, so the 400 paid with points is in neither
    // cash nor cashless. The icons below hold wallet-pay and card-pay twice each, as repeats are
    // dropped by payment type id and not by address.
    const QJsonObject order = onlyOrder("payments");
    QCOMPARE(order.value("total_cash_amount").toInteger(), 500);
    QCOMPARE(order.value("total_cashless_amount").toInteger(), 100);
    QCOMPARE(order.value("total_bonuse_expense").toInteger(), 400);
    // One icon per payment type id; the first payment of a type decides its icon. Addresses
    // that may not be loaded give the icon of the payment's kind.
    QCOMPARE(order.value("payment_icons").toArray().toVariantList(),
             (QVariantList{"qrc:/icons/payments/wallet-pay.svg", "qrc:/icons/payments/card-pay.svg",
                           "https://cdn.example.net/card.svg", "qrc:/icons/payments/card-pay.svg",
                           "qrc:/icons/payments/wallet-pay.svg"}));
}

void TestOrderFlattener::orderWithoutReceipts()
{
    // An order with no receipts still gets the full set of money fields, as zeros, false flags and
    // empty arrays, so a reader need not test whether a key is there.
    const QJsonObject money = OrderFlattener::moneyPart({});
    // Eight amounts, four flags and two arrays make 14, so the checks below cover every key.
    QCOMPARE(money.keys().size(), 14);
    for (const char* key : {"total_money", "discount", "cost_price", "margin", "client_get_bonus",
                            "total_cash_amount", "total_cashless_amount", "total_bonuse_expense"})
        QCOMPARE(money.value(QLatin1String(key)).toInteger(-1), 0);
    // The default given to toBool() is the opposite of the expected value, as is the -1 for the
    // amounts above. A missing key therefore fails instead of passing as false or zero.
    for (const char* key : {"is_paid", "is_partly_paid", "is_returned", "is_partly_returned"})
        QCOMPARE(money.value(QLatin1String(key)).toBool(true), false);
    QVERIFY(money.value("payment_icons").toArray().isEmpty());
    QVERIFY(money.value("receipt_items").toArray().isEmpty());
}

void TestOrderFlattener::selectedPointsOnly()
{
    const QJsonArray raw = array(R"([{"uuid": "a", "point_uuid": "p1"},
                                     {"uuid": "b", "point_uuid": "p2"},
                                     {"uuid": "c", "point_uuid": "P1"}])");
    // Points are matched by exact text, case included: "p1" keeps order a and leaves out c, whose
    // point is "P1".
    QCOMPARE(valuesOf(OrderFlattener({"p1"}, {}).flatten(raw), "uuid"), QStringList{"a"});
    // An empty selection means no filter, not an empty result, and the orders keep the sequence
    // they came in.
    QCOMPARE(valuesOf(OrderFlattener({}, {}).flatten(raw), "uuid"), (QStringList{"a", "b", "c"}));
}

void TestOrderFlattener::orderFields()
{
    // One order with the nested objects filled in. The point name comes from "point" but the point
    // id from "shift", and the opening and closing dates come from created_at and closed_at.
    const QJsonObject raw = object(R"({
        "uuid": "o1", "id": 42, "number": "0017", "point_uuid": "p1", "shift_uuid": "s1",
        "client_uuid": "c1", "status": "Закрыт", "source_type": "delivery", "source": "site",
        "created_by": 9, "point": {"name": "Центр"}, "shift": {"point_id": 3},
        "created_at": "2024-05-01 10:00:00", "closed_at": "2024-05-01 11:30:00",
        "table": {"name": "5", "hall": {"name": "Веранда"}}, "comment": "без лука",
        "client": {"firstname": "Анна", "lastname": "Ли", "phone_number": "+79990001122", "id": 77},
        "createdBy": {"userGeneral": {"firstname": "Иван", "lastname": "Петров"}},
        "receipts": [{"type": "sale", "is_paid": true}]})");
    // Stands in for the colour lookup. It knows one status, so the colour expected below shows
    // that the order's own status text was passed to it.
    const OrderFlattener flattener({}, [](const QString& status) {
        return status == QStringLiteral("Закрыт") ? QStringLiteral("#00AA00") : QString();
    });
    const QJsonObject flat = flattener.flattenOrder(raw);
    // Holds the fields that are renamed, lifted out of nested objects or converted: "0017" becomes
    // the number 17, and first and last names are joined with a blank.
    const QVariantMap expected{{"uuid", "o1"},
                               {"id", 42},
                               {"number", 17},
                               {"point_uuid", "p1"},
                               {"point_name", QStringLiteral("Центр")},
                               {"point_id", 3},
                               {"shift_uuid", "s1"},
                               {"created_by", 9},
                               {"user_name", QStringLiteral("Иван Петров")},
                               {"client_uuid", "c1"},
                               {"client_name", QStringLiteral("Анна Ли")},
                               {"client_phone_number", "+79990001122"},
                               {"client_id", 77},
                               {"status", QStringLiteral("Закрыт")},
                               {"status_color", "#00AA00"},
                               {"open_date", "2024-05-01 10:00:00"},
                               {"close_date", "2024-05-01 11:30:00"},
                               {"table_name", "5"},
                               {"hall_name", QStringLiteral("Веранда")},
                               {"source_type", "delivery"},
                               {"source", "site"},
                               {"comment_text", QStringLiteral("без лука")}};
    // Both sides are compared as text because JSON numbers may come back as another numeric type
    // than the int written above. No expected value is empty, so a missing key fails.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(flat.value(it.key()).toVariant().toString(), it.value().toString());
    // The raw receipts travel on for the order card.
    QCOMPARE(flat.value("receipts").toArray(), raw.value("receipts").toArray());
    // flattenOrder adds the money part as well: the flag is worked out from the one paid sale
    // receipt.
    QCOMPARE(flat.value("is_paid").toBool(), true);

    // The number is expected as text. A JSON number, or text that is not wholly digits such as
    // "17a", gives 0; the default of -1 would show up if the key were missing or not numeric.
    QCOMPARE(flattener.flattenOrder(object(R"({"number": 17})")).value("number").toInt(-1), 0);
    QCOMPARE(flattener.flattenOrder(object(R"({"number": "17a"})")).value("number").toInt(-1), 0);
}

void TestOrderFlattener::missingNames()
{
    const QJsonObject flat = OrderFlattener({}, {}).flattenOrder(object(R"({"client": {}})"));
    // The two kinds of name differ when nothing is known. The user name is still joined, which
    // leaves the single blank, while the client fields below are left out altogether, even though
    // the order has an empty "client" object.
    QCOMPARE(flat.value("user_name").toString(), " ");
    QVERIFY(!flat.contains("client_name"));
    QVERIFY(!flat.contains("client_phone_number"));
    QVERIFY(!flat.contains("client_id"));
    // No colour function was given, and flattening must cope with that: the colour reads as empty
    // text.
    QCOMPARE(flat.value("status_color").toString(), QString());
}

int main(int argc, char** argv)
{
    // A main of its own, in place of one of the QTEST macros, runs prepare() ahead of the
    // application object. The result of qExec becomes the exit code, which is zero when no test
    // failed.
    TestEnvironment::prepare();
    QCoreApplication app(argc, argv);
    TestOrderFlattener test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_orderflattener.moc"

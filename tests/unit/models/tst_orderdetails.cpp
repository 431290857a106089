/*
 * Checks what OrderModel derives from orders in JSON for showing one order: text rows about it, a
 * money summary, its goods, a single receipt and amounts formatted as text. The builder functions
 * make orders with known sums, init loads five of them into a new model, and each test asks for
 * one by uuid. A second argument picks a receipt by its uuid, or the whole order with "all". Rows
 * are flattened to strings by shown() so that whole tables can be compared at once.
 */
#include "core/appenv.h"
#include "models/orders/ordermodel.h"
#include "orderfixtures.h"
#include "testenvironment.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QTest>

using namespace OrderFixtures;

namespace {

// Extra fields are inserted last and replace defaults of the same name: passing a quantity of 2
// overrides the 1 set here. The dish name is nested under "menu", so a "name" field passed in
// would not change it.
QJsonObject item(const char* name, int total, const QJsonObject& fields = {})
{
    QJsonObject json{{"menu", QJsonObject{{"name", name}}}, {"total", total}, {"quantity", 1}};
    for (auto it = fields.begin(); it != fields.end(); ++it)
        json.insert(it.key(), it.value());
    return json;
}

// The flat shape, with name and icon at the top level. discountBonusOrder uses the other one,
// where they sit inside "paymentType".
QJsonObject payment(const char* name, int amount, const char* icon)
{
    return {{"name", name}, {"amount", amount}, {"icon", icon}};
}

// Paid by cash and card, one receipt; a deleted line stays out of the money.
QJsonObject paidOrder()
{
    const QJsonObject receipt{
            {"uuid", "r-paid"},
            {"total_amount", 150000},
            {"receiptItems",
             QJsonArray{item("Борщ", 100000,
                             {{"menu_price", 50000},
                              {"quantity", 2},
                              {"discount_amount", 1000},
                              {"replenishment_bonus", 500},
                              {"cost_price", 30000},
                              {"comment", "горячий"}}),
                        item("Чай", 50000, {{"quantity", 1.5}, {"cost_price", 5000}}),
                        item("Пирог", 20000,
                             {{"deleted_at", "2024-03-01 18:10:00"},
                              {"deleted_reason", "client_cancel"},
                              {"cost_price", 7000}})}},
            {"payments",
             QJsonArray{payment("Наличные", 100000, "qrc:/icons/payments/wallet-pay.svg"),
                        payment("Карта", 50000, "qrc:/icons/payments/card-pay.svg")}}};
    // The order's own figures repeat those of its receipt, so the summary of the whole order and
    // of "r-paid" must come out the same.
    return order("paid", {{"total_money", 150000},
                          {"discount", 1000},
                          {"client_get_bonus", 500},
                          {"cost_price", 35000},
                          {"comment_text", "у окна"},
                          {"client_name", "Сидоров Иван"},
                          {"user_name", "Анна Петрова"},
                          {"hall_name", "Веранда"},
                          {"table_name", "5"},
                          {"open_date", "2024-03-01 18:05:00"},
                          {"close_date", "2024-12-24 09:30:00"},
                          {"receipts", QJsonArray{receipt}}});
}

// A sale receipt and a return receipt of part of it; the order is still open.
QJsonObject partlyReturnedOrder()
{
    const QJsonObject sale{
            {"uuid", "r-sale"},
            {"total_amount", 100000},
            {"receiptItems",
             QJsonArray{item("Стейк", 100000, {{"uuid", "i-1"}, {"cost_price", 40000}})}},
            {"payments", QJsonArray{payment("Карта", 100000, "qrc:/icons/payments/card-pay.svg")}}};
    // The amounts of a return are negative, and its line points to the sold one through
    // "return_uuid". It carries no cost price, which is why the summary of this receipt expects a
    // cost of zero.
    const QJsonObject refund{
            {"uuid", "r-return"},
            {"type", "return"},
            {"total_amount", -40000},
            {"receiptItems", QJsonArray{item("Стейк", -40000, {{"return_uuid", "i-1"}})}},
            {"payments", QJsonArray{payment("Карта", -40000, "qrc:/icons/payments/card-pay.svg")}}};
    // total_money stays at the 100000 of the sale; the 40000 returned is not taken off it.
    return order("returned", {{"total_money", 100000},
                              {"cost_price", 40000},
                              {"open_date", "2024-03-01 12:00:00"},
                              {"receipts", QJsonArray{sale, refund}}});
}

// A discount and bonuses; its payments come as the owner API sends them.
QJsonObject discountBonusOrder()
{
    // The live bonus payment of 40000 and the deleted card payment of 5000 add up to the total of
    // 45000. A summary that shows the card has failed to skip the deleted payment.
    const QJsonObject receipt{
            {"uuid", "r-bonus"},
            {"total_amount", 45000},
            {"receiptItems", QJsonArray{item("Латте", 45000,
                                             {{"discount_amount", 5000},
                                              {"replenishment_bonus", 1250},
                                              {"cost_price", 9000}})}},
            {"receiptPayments",
             QJsonArray{QJsonObject{{"amount", 40000},
                                    {"paymentType", QJsonObject{{"name", "Бонусы"},
                                                                {"type", "bonus"},
                                                                {"icon_url", "https://x/b.svg"}}}},
                        QJsonObject{{"amount", 5000},
                                    {"deleted_at", "2024-03-01 10:00:00"},
                                    {"paymentType", QJsonObject{{"name", "Карта"}}}}}}};
    return order("bonus", {{"total_money", 45000},
                           {"discount", 5000},
                           {"client_get_bonus", 1250},
                           {"cost_price", 9000},
                           {"receipts", QJsonArray{receipt}}});
}

// Tea paid in cash on a live receipt (a card payment of it deleted); a steak paid in cash on a
// receipt that was deleted. The order's figures leave both deleted parts out.
QJsonObject deletedReceiptOrder()
{
    // The cost is a fifth of the total: 100 for the tea and 140 for the steak. The order's cost of
    // 100 therefore covers the tea alone.
    const auto receipt = [](const char* uuid, const char* dish, int total) {
        return QJsonObject{
                {"uuid", uuid},
                {"total_amount", total},
                {"receiptItems", QJsonArray{item(dish, total, {{"cost_price", total / 5}})}},
                {"payments",
                 QJsonArray{payment("Наличные", total, "qrc:/icons/payments/wallet-pay.svg")}}};
    };
    QJsonObject live = receipt("r-tea", "Чай", 500);
    QJsonObject card = payment("Карта", 300, "qrc:/icons/payments/card-pay.svg");
    card.insert("deleted_at", "2024-03-01 11:00:00");
    // value() returns a copy, so the extended array has to be inserted back to take effect.
    QJsonArray payments = live.value("payments").toArray();
    payments.append(card);
    live.insert("payments", payments);
    QJsonObject deleted = receipt("r-steak", "Стейк", 700);
    deleted.insert("deleted_at", "2024-03-01 12:00:00");
    return order(
            "deleted-receipt",
            {{"total_money", 500}, {"cost_price", 100}, {"receipts", QJsonArray{live, deleted}}});
}

// What a detail row shows, in one line.
QString shown(const QJsonValue& value)
{
    // Missing fields become empty strings, so each part keeps its place: "Сумма|1
    // 500,00|#FFFFFF||₽|" has no icon and no splitter. "isComment" and "afterIcon" are not part of
    // the line, so the tests check them separately.
    const QJsonObject row = value.toObject();
    return QStringList{row["beforeText"].toString(),     row["afterText"].toString(),
                       row["afterTextColor"].toString(), row["beforeIcon"].toString(),
                       row["currency"].toString(),       row["showSplitter"].toBool() ? "—" : ""}
            .join('|');
}

QStringList shownRows(const QJsonArray& rows)
{
    QStringList lines;
    for (const QJsonValue& row : rows)
        lines.append(shown(row));
    return lines;
}

} // namespace

// init and cleanup run around every test function and around every data row, so each moneySummary
// case also gets a model of its own.
class TestOrderDetails : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void moneyText_data();
    void moneyText();
    void detailsOfAClosedOrder();
    void detailsOfAnOpenOrderWithoutGuest();
    void unknownOrderGivesNothing();
    void moneySummary_data();
    void moneySummary();
    void unsafePaymentIconsFallBack();
    void valueColourFollowsTheTheme();
    void goodsOfAReceiptOrOfTheWholeOrder();
    void receiptObjectByUuid();

private:
    std::unique_ptr<OrderModel> m_model;
};

void TestOrderDetails::init()
{
    m_model = std::make_unique<OrderModel>();
    // Attached before update() so that it watches the loading too. The model is its parent and
    // deletes it, which is why the pointer is not kept.
    new QAbstractItemModelTester(
            m_model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest, m_model.get());
    // "bare" is given just a total and a discount, for the cases where the optional parts of an
    // order are absent.
    m_model->update(QJsonObject{
            {"orders", QJsonArray{paidOrder(), partlyReturnedOrder(), discountBonusOrder(),
                                  order("bare", {{"total_money", 700}, {"discount", 30}}),
                                  deletedReceiptOrder()}}});
}

void TestOrderDetails::cleanup()
{
    // Destroys the model, and the tester with it, while the test is still current, so a test that
    // replaced the orders or set an environment leaves nothing behind.
    m_model.reset();
}

void TestOrderDetails::moneyText_data()
{
    QTest::addColumn<int>("kopecks");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0 << "0,00";
    QTest::newRow("kopecks only") << 99 << "0,99";
    QTest::newRow("one rouble") << 100 << "1,00";
    QTest::newRow("leading zero") << 105 << "1,05";
    QTest::newRow("three digits") << 99999 << "999,99";
    QTest::newRow("thousands") << 1000000 << "10 000,00";
    QTest::newRow("millions") << 100000000 << "1 000 000,00";
    // Integer division of -5 by 100 gives 0, which has no sign, so the minus must be taken from
    // the whole amount.
    QTest::newRow("negative kopecks") << -5 << "-0,05";
    QTest::newRow("negative") << -150 << "-1,50";
    // This value has no positive counterpart in int, so negating it as an int would overflow. Its
    // 2147483648 kopecks are 21 474 836 roubles and 48 kopecks.
    QTest::newRow("smallest int") << std::numeric_limits<int>::min() << "-21 474 836,48";
}

void TestOrderDetails::moneyText()
{
    QFETCH(int, kopecks);
    QFETCH(QString, text);
    QCOMPARE(OrderModel::fromMoney(kopecks), text);
}

void TestOrderDetails::detailsOfAClosedOrder()
{
    // The second argument names no receipt of this order, yet all the rows come back: these
    // details belong to the order as a whole.
    const QJsonArray rows = m_model->orderInfoByUuid("paid", "ignored");
    // Seven rows in a fixed order, comment first. Times lose the year, the seconds and a leading
    // zero of the day: "2024-03-01 18:05:00" becomes "1 мар 18:05".
    QCOMPARE(shownRows(rows), QStringList({
                                      "у окна||#FFFFFF|qrc:/icons/message-square-gray.svg||—",
                                      "Гость|Сидоров Иван|#FFFFFF|||—",
                                      "Официант|Анна Петрова|#FFFFFF|||—",
                                      "Зал|Веранда|#FFFFFF|||—",
                                      "Стол|5|#FFFFFF|||—",
                                      "Заказ открыт|1 мар 18:05|#FFFFFF|||—",
                                      "Заказ закрыт|24 дек 09:30|#FFFFFF|||—",
                              }));
    QVERIFY(rows.at(0)["isComment"].toBool());
    QCOMPARE(rows.at(1)["afterIcon"].toString(),
             QStringLiteral("qrc:/icons/information-brand.svg"));
    for (int i = 1; i < rows.size(); ++i) {
        QVERIFY(!rows.at(i)["isComment"].toBool());
        // Expects an icon after the text in row 1, the guest, and none in the rows below it.
        QCOMPARE(rows.at(i)["afterIcon"].toString().isEmpty(), i != 1);
    }
}

void TestOrderDetails::detailsOfAnOpenOrderWithoutGuest()
{
    const QJsonArray rows = m_model->orderInfoByUuid("bare", "all");
    // Absent values leave their rows in place with empty text instead of removing them, so row 1
    // is still the guest and row 6 the closing time.
    QCOMPARE(rows.size(), 7);
    QCOMPARE(rows.at(0)["beforeText"].toString(), QString());
    QCOMPARE(rows.at(1)["afterText"].toString(), QString());
    QCOMPARE(rows.at(6)["afterText"].toString(), QString());
}

void TestOrderDetails::unknownOrderGivesNothing()
{
    QVERIFY(m_model->orderInfoByUuid("nope", "all").isEmpty());
    QVERIFY(m_model->receiptInfoByUuid("nope", "all").isEmpty());
    QVERIFY(m_model->receiptItemsByReceipt("nope", "all").isEmpty());
    // "r-paid" exists, but in another order: a receipt is looked up inside the order named first.
    QVERIFY(m_model->getReceiptObject("nope", "r-paid").isEmpty());
}

// Each expected list has the sum, one row per live payment, then discount, bonuses and cost, so
// two payments make 6 rows and none make 4. The dash that ends a line is the splitter. It follows
// the last payment, the bonuses and the cost, so without payments no splitter stands between sum
// and discount.
void TestOrderDetails::moneySummary_data()
{
    QTest::addColumn<QString>("orderUuid");
    QTest::addColumn<QString>("receiptUuid");
    QTest::addColumn<QStringList>("rows");
    const QString wallet = "qrc:/icons/payments/wallet-pay.svg";
    const QString card = "qrc:/icons/payments/card-pay.svg";
    // The order's 150000 kopecks read as 1 500,00 and its cost of 35000 as 350,00.
    QTest::newRow("paid, whole order")
            << "paid"
            << "all" << QStringList{"Сумма|1 500,00|#FFFFFF||₽|",
                                    "Наличные|1 000,00|#FFFFFF|" + wallet + "|₽|",
                                    "Карта|500,00|#FFFFFF|" + card + "|₽|—",
                                    "Скидка|10,00|#FFFFFF||₽|",
                                    "Начислено бонусов|5,00|#64CC64||б.|—",
                                    "Себестоимость|350,00|#009CF3||₽|—"};
    // The deleted line is neither sold nor a cost.
    QTest::newRow("paid, its receipt")
            << "paid"
            << "r-paid" << QStringList{"Сумма|1 500,00|#FFFFFF||₽|",
                                       "Наличные|1 000,00|#FFFFFF|" + wallet + "|₽|",
                                       "Карта|500,00|#FFFFFF|" + card + "|₽|—",
                                       "Скидка|10,00|#FFFFFF||₽|",
                                       "Начислено бонусов|5,00|#64CC64||б.|—",
                                       "Себестоимость|350,00|#009CF3||₽|—"};
    // The sale and return payments stay two rows, 1 000,00 and -400,00, and are not merged into
    // 600,00. The sum and the cost stay those of the sale.
    QTest::newRow("partly returned, whole order")
            << "returned"
            << "all" << QStringList{"Сумма|1 000,00|#FFFFFF||₽|",
                                    "Карта|1 000,00|#FFFFFF|" + card + "|₽|",
                                    "Карта|-400,00|#FFFFFF|" + card + "|₽|—",
                                    "Скидка|0,00|#FFFFFF||₽|",
                                    "Начислено бонусов|0,00|#64CC64||б.|—",
                                    "Себестоимость|400,00|#009CF3||₽|—"};
    QTest::newRow("partly returned, the return receipt")
            << "returned"
            << "r-return"
            << QStringList{"Сумма|-400,00|#FFFFFF||₽|",
                           "Карта|-400,00|#FFFFFF|" + card + "|₽|—",
                           "Скидка|0,00|#FFFFFF||₽|",
                           "Начислено бонусов|0,00|#64CC64||б.|—",
                           "Себестоимость|0,00|#009CF3||₽|—"};
    // The deleted card payment of 50,00 is absent, so the one payment shown is less than the sum.
    // The 1250 kopecks of bonus read as 12,50.
    QTest::newRow("discount and bonus, owner-API payments")
            << "bonus"
            << "r-bonus"
            << QStringList{"Сумма|450,00|#FFFFFF||₽|",
                           "Бонусы|400,00|#FFFFFF|https://x/b.svg|₽|—",
                           "Скидка|50,00|#FFFFFF||₽|",
                           "Начислено бонусов|12,50|#64CC64||б.|—",
                           "Себестоимость|90,00|#009CF3||₽|—"};
    // Without receipts there is nothing to add up, so the sum of 7,00 and the discount of 0,30 can
    // come only from the order's own fields.
    QTest::newRow("no receipts") << "bare"
                                 << "all"
                                 << QStringList{"Сумма|7,00|#FFFFFF||₽|",
                                                "Скидка|0,30|#FFFFFF||₽|",
                                                "Начислено бонусов|0,00|#64CC64||б.|—",
                                                "Себестоимость|0,00|#009CF3||₽|—"};
    // Neither the deleted card payment of 300 on the live receipt nor the 700 of the deleted
    // receipt appears in any row.
    QTest::newRow("a deleted receipt, whole order")
            << "deleted-receipt"
            << "all"
            << QStringList{"Сумма|5,00|#FFFFFF||₽|",
                           "Наличные|5,00|#FFFFFF|" + wallet + "|₽|—",
                           "Скидка|0,00|#FFFFFF||₽|",
                           "Начислено бонусов|0,00|#64CC64||б.|—",
                           "Себестоимость|1,00|#009CF3||₽|—"};
    // Asking for a deleted receipt by its uuid gives the same four zero rows as asking for one
    // that does not exist, not its 7,00.
    QTest::newRow("the deleted receipt")
            << "deleted-receipt"
            << "r-steak"
            << QStringList{"Сумма|0,00|#FFFFFF||₽|", "Скидка|0,00|#FFFFFF||₽|",
                           "Начислено бонусов|0,00|#64CC64||б.|—",
                           "Себестоимость|0,00|#009CF3||₽|—"};
    // A known order with an unknown receipt still gives rows, with zero amounts. An unknown order
    // gives an empty array, as unknownOrderGivesNothing checks.
    QTest::newRow("unknown receipt")
            << "paid"
            << "r-none"
            << QStringList{"Сумма|0,00|#FFFFFF||₽|", "Скидка|0,00|#FFFFFF||₽|",
                           "Начислено бонусов|0,00|#64CC64||б.|—",
                           "Себестоимость|0,00|#009CF3||₽|—"};
}

// Icon addresses that may not be loaded, from the owner API or in rows read back, are
// shown as the icon of the payment's kind.
void TestOrderDetails::unsafePaymentIconsFallBack()
{
    // One payment of each kind, each with an address that must be replaced: "cash" has to become
    // the wallet icon and "cashless" the card icon. The https address in the bonus case of
    // moneySummary is kept, so it is the kind of address that decides, not its coming from
    // outside.
    const QJsonArray raw{
            QJsonObject{{"amount", 100},
                        {"paymentType", QJsonObject{{"name", "Наличные"},
                                                    {"type", "cash"},
                                                    {"icon_url", "http://x/cash.svg"}}}},
            QJsonObject{{"amount", 200},
                        {"paymentType", QJsonObject{{"name", "СБП"},
                                                    {"type", "cashless"},
                                                    {"icon_url", "file:///etc/passwd"}}}}};
    const QJsonObject owner{{"uuid", "r-owner"}, {"receiptPayments", raw}};
    // This payment is already in the flat shape and has no "type" field, yet it must get the card
    // icon too, so both shapes go through the check.
    const QJsonObject readBack{
            {"uuid", "r-ready"},
            {"payments", QJsonArray{payment("Карта", 300, "javascript:alert(1)")}}};
    m_model->update(QJsonObject{
            {"orders", QJsonArray{order("icons", {{"receipts", QJsonArray{owner, readBack}}})}}});
    QStringList icons;
    for (const QJsonValue& row : m_model->receiptInfoByUuid("icons", "all"))
        icons.append(row["beforeIcon"].toString());
    // Seven rows: the sum, three payments, then discount, bonuses and cost. The empty strings
    // belong to the rows that are not payments.
    QCOMPARE(icons, (QStringList{"", "qrc:/icons/payments/wallet-pay.svg",
                                 "qrc:/icons/payments/card-pay.svg",
                                 "qrc:/icons/payments/card-pay.svg", "", "", ""}));
}

void TestOrderDetails::moneySummary()
{
    QFETCH(QString, orderUuid);
    QFETCH(QString, receiptUuid);
    QFETCH(QStringList, rows);
    const QJsonArray details = m_model->receiptInfoByUuid(orderUuid, receiptUuid);
    QCOMPARE(shownRows(details), rows);
    // Covers the two fields that shown() leaves out: no row of a summary is a comment or has an
    // icon after its text.
    for (const QJsonValue& row : details) {
        QVERIFY(!row["isComment"].toBool());
        QVERIFY(row["afterIcon"].toString().isEmpty());
    }
}

void TestOrderDetails::valueColourFollowsTheTheme()
{
    // Kept for the run, as the application keeps it.
    static AppEnv* env = new AppEnv;
    // The other tests set no environment and expect #FFFFFF, the colour of the dark theme, so the
    // light theme is what shows that the model uses the one it is given.
    env->theme = QStringLiteral("light");
    m_model->setEnv(env);
    const QJsonArray summary = m_model->receiptInfoByUuid("paid", "all");
    QCOMPARE(summary.at(0)["afterTextColor"].toString(), QStringLiteral("#404040"));
    QCOMPARE(summary.at(0)["currency"].toString(), env->getcurrency());
    // Row 4 is the bonuses, after the sum, two payments and the discount. Its green stays the same
    // in the light theme; just the ordinary values follow it.
    QCOMPARE(summary.at(4)["afterTextColor"].toString(), QStringLiteral("#64CC64"));
    QCOMPARE(m_model->orderInfoByUuid("paid", "all").at(3)["afterTextColor"].toString(),
             QStringLiteral("#404040"));
    // Changed without another setEnv(), so the model has to read the theme each time it builds
    // rows and must not keep a colour from before.
    env->theme = QStringLiteral("dark");
    QCOMPARE(m_model->receiptInfoByUuid("paid", "all").at(0)["afterTextColor"].toString(),
             QStringLiteral("#FFFFFF"));
}

void TestOrderDetails::goodsOfAReceiptOrOfTheWholeOrder()
{
    const QJsonArray goods = m_model->receiptItemsByReceipt("paid", "r-paid");
    // The deleted pie is listed among the goods, marked and with a reason, although the money
    // summary leaves it out.
    QCOMPARE(goods.size(), 3);
    // The whole object is compared, so an extra or missing field fails as well. "cost" is the
    // price of one portion from "menu_price", 50000, and "total" the 100000 for two; the cost
    // price of 30000 is not shown.
    const QJsonObject borscht{{"name", "Борщ"},     {"cost", 50000},        {"count", 2},
                              {"discount", 1000},   {"comment", "горячий"}, {"total", 100000},
                              {"isDeleted", false}, {"deletedReason", ""}};
    QCOMPARE(goods.at(0).toObject(), borscht);
    // Quantities can be fractional, so reading the count as an int would lose the half.
    QCOMPARE(goods.at(1)["count"].toDouble(), 1.5);
    QVERIFY(goods.at(2)["isDeleted"].toBool());
    QCOMPARE(goods.at(2)["deletedReason"].toString(), QStringLiteral("Отказ клиента"));

    // Goods of all live receipts are joined in receipt order: the sale line first, then the return
    // with its negative total.
    const QJsonArray whole = m_model->receiptItemsByReceipt("returned", "all");
    QCOMPARE(whole.size(), 2);
    QCOMPARE(whole.at(0)["total"].toInt(), 100000);
    QCOMPARE(whole.at(1)["total"].toInt(), -40000);
    // An unknown receipt gives no goods; it does not fall back to those of the whole order.
    QVERIFY(m_model->receiptItemsByReceipt("returned", "r-none").isEmpty());

    // A deleted receipt's goods are in neither view.
    const QJsonArray live = m_model->receiptItemsByReceipt("deleted-receipt", "all");
    QCOMPARE(live.size(), 1);
    QCOMPARE(live.at(0)["name"].toString(), QStringLiteral("Чай"));
    QVERIFY(m_model->receiptItemsByReceipt("deleted-receipt", "r-steak").isEmpty());
}

void TestOrderDetails::receiptObjectByUuid()
{
    QCOMPARE(m_model->getReceiptObject("returned", "r-return")["total_amount"].toInt(), -40000);
    // Receipt uuids are compared with regard to case, so the same letters in capitals find
    // nothing.
    QVERIFY(m_model->getReceiptObject("returned", "R-RETURN").isEmpty());
    // A deleted receipt cannot be fetched by its uuid either, in line with the goods and the
    // summary.
    QVERIFY(m_model->getReceiptObject("deleted-receipt", "r-steak").isEmpty());
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QCoreApplication app(argc, argv);
    TestOrderDetails test;
    // qExec returns 0 when everything passed, so a failed test makes the process exit with a
    // non-zero code.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_orderdetails.moc"

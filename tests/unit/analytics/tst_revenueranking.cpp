/*
 * Checks how RevenueRanking adds up revenue by name and orders the result from the largest down,
 * both for flat orders grouped by a chosen field and for dish items. The dish tests also run the
 * longer path from raw receipts, where DishSales::fromOrders picks the lines by shift and point
 * and topDishes ranks them. Inputs are JSON texts or a fixture, and entriesOf turns a ranking into
 * "name=revenue" strings, so one QCOMPARE covers both the sums and their order.
 */
#include "analytics/dishsales.h"
#include "analytics/revenueranking.h"
#include "analytics_fixtures.h"
#include "testenvironment.h"

#include <QCoreApplication>
#include <QTest>

using namespace AnalyticsFixtures;

class TestRevenueRanking : public QObject
{
    Q_OBJECT

private slots:
    void revenueByStaff();
    void largeSumsDoNotWrap();
    void topDishes_data();
    void topDishes();
    void dishesFromOrders_data();
    void dishesFromOrders();
};

void TestRevenueRanking::revenueByStaff()
{
    // Names are trimmed before grouping, so the two spellings of Иван Петров give 100 + 50 + 300 =
    // 450. Blank and missing names share one entry, 30 + 20 + 1 = 51. Bonuses are not revenue: the
    // order with 0 in cash and 900 in bonuses adds no entry.
    const QJsonArray orders = array(R"([
        {"user_name": "Иван Петров", "total_cash_amount": 100, "total_cashless_amount": 50},
        {"user_name": "  ", "total_cash_amount": 30},
        {"user_name": " ", "total_cashless_amount": 20},
        {"user_name": "Анна Ли", "total_cash_amount": 400},
        {"user_name": " Иван Петров ", "total_cashless_amount": 300},
        {"user_name": "Ноль Нолев", "total_cash_amount": 0, "total_bonuse_expense": 900},
        {"total_cash_amount": 1}])");
    QCOMPARE(entriesOf(RevenueRanking::byField(orders, "user_name")),
             (QStringList{QStringLiteral("Иван Петров=450"), QStringLiteral("Анна Ли=400"),
                          QStringLiteral("Не указан=51")}));
    // A paid amount below zero (a refund) counts with its sign.
    const QJsonArray refunds = array(R"([{"client_name": "A", "total_cash_amount": 100},
                                         {"client_name": "A", "total_cash_amount": -40}])");
    QCOMPARE(entriesOf(RevenueRanking::byField(refunds, "client_name")), QStringList{"A=60"});
}

void TestRevenueRanking::largeSumsDoNotWrap()
{
    // A year of a chain: 2 000 orders of 1 500 000 roubles is 3e11 kopecks.
    RevenueRanking ranking;
    for (int i = 0; i < 2000; ++i)
        ranking.add(QStringLiteral("Сеть"), 150000000);
    // The total is far past the int limit of 2 147 483 647, so it is read with toInteger();
    // toInt() would fall back to 0.
    QCOMPARE(ranking.entries().first().toObject().value("revenue").toInteger(), 300000000000LL);
}

void TestRevenueRanking::topDishes_data()
{
    QTest::addColumn<QString>("items");
    QTest::addColumn<QStringList>("top");
    // The sixth by revenue, a=10, falls off although it comes first in the input.
    QTest::newRow("six dishes, five kept")
            << R"([{"menu_name": "a", "total": 10}, {"menu_name": "b", "total": 60},
                  {"menu_name": "c", "total": 30}, {"menu_name": "d", "total": 40},
                  {"menu_name": "e", "total": 50}, {"menu_name": "f", "total": 20}])"
            << QStringList{"b=60", "e=50", "d=40", "c=30", "f=20"};
    // Neither part of "a" (10) beats "b" (15) alone, so this order holds only if the parts are
    // summed before ranking.
    QTest::newRow("same dish summed, names trimmed")
            << R"([{"menu_name": "a ", "total": 10}, {"menu_name": "b", "total": 15},
                  {"menu_name": " a", "total": 10}])"
            << QStringList{"a=20", "b=15"};
    QTest::newRow("nameless items ignored")
            << R"([{"menu_name": "", "total": 999}, {"menu_name": "  ", "total": 999},
                  {"total": 999}, {"menu_name": "a", "total": 1}])"
            << QStringList{"a=1"};
    QTest::newRow("no items") << "[]" << QStringList{};
}

void TestRevenueRanking::topDishes()
{
    QFETCH(QString, items);
    QFETCH(QStringList, top);
    QCOMPARE(entriesOf(RevenueRanking::topDishes(array(items.toUtf8().constData()), 5)), top);
}

void TestRevenueRanking::dishesFromOrders_data()
{
    QTest::addColumn<QStringList>("shifts");
    QTest::addColumn<QStringList>("points");
    QTest::addColumn<QStringList>("top");
    // Returns lower the dish whatever sign the service sends; unpaid, deleted and other
    // shifts' receipts count nowhere.
    QTest::newRow("one shift") << QStringList{"s1"} << QStringList{}
                               << QStringList{QStringLiteral("Борщ=700"), QStringLiteral("Чай=150"),
                                              QStringLiteral("Компот=90")};
    // The second shift brings 550 − 150 = 400 more of Чай and leaves the other dishes as they
    // were.
    QTest::newRow("two shifts") << QStringList{"s1", "s2"} << QStringList{}
                                << QStringList{QStringLiteral("Борщ=700"),
                                               QStringLiteral("Чай=550"),
                                               QStringLiteral("Компот=90")};
    QTest::newRow("two shifts, one point") << QStringList{"s1", "s2"} << QStringList{"p2"}
                                           << QStringList{QStringLiteral("Чай=400")};
    // The two filters treat an empty list differently: no points means every point, no shifts
    // means no sales.
    QTest::newRow("no shift chosen") << QStringList{} << QStringList{} << QStringList{};
}

void TestRevenueRanking::dishesFromOrders()
{
    QFETCH(QStringList, shifts);
    QFETCH(QStringList, points);
    QFETCH(QStringList, top);
    const QJsonArray items =
            DishSales::fromOrders(load("dish_orders").value("orders").toArray(), shifts, points);
    QCOMPARE(entriesOf(RevenueRanking::topDishes(items, 5)), top);
}

int main(int argc, char** argv)
{
    // Comes before the application object, which is then built in the prepared environment.
    TestEnvironment::prepare();
    QCoreApplication app(argc, argv);
    TestRevenueRanking test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_revenueranking.moc"

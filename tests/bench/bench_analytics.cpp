// Times the dashboard analytics on generated owner-API answers of growing size against the
// JSON parse of the same bytes. The analytics should grow linearly, like the parse.
#include "dishsales.h"
#include "kpnolvapihandler.h"
#include "orderflattener.h"
#include "revenuebuckets.h"
#include "revenueranking.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kShifts = 500;
const QDate kFirstDay(2024, 3, 1);

QString uuidOf(const char* kind, int n)
{
    return QStringLiteral("%1-%2").arg(QLatin1String(kind)).arg(n);
}

QJsonObject item(QRandomGenerator& random, int n)
{
    const int dish = int(random.bounded(200));
    const int price = 5000 + int(random.bounded(50000));
    const int quantity = 1 + int(random.bounded(3));
    return QJsonObject{{"uuid", uuidOf("item", n)},
                       {"menu_uuid", uuidOf("dish", dish)},
                       {"menu", QJsonObject{{"name", QStringLiteral("Блюдо %1").arg(dish)}}},
                       {"quantity", quantity},
                       {"menu_price", price},
                       {"total", price * quantity},
                       {"discount_amount", 0},
                       {"cost_price", price * quantity / 3},
                       {"replenishment_bonus", price / 100}};
}

QJsonObject order(QRandomGenerator& random, int n)
{
    const int shift = n % kShifts;
    const QDateTime opened(kFirstDay.addDays(int(random.bounded(31))),
                           QTime(8 + int(random.bounded(14)), int(random.bounded(60))));
    QJsonArray items;
    qint64 total = 0;
    for (int i = 0; i < 3; ++i) {
        const QJsonObject line = item(random, n * 3 + i);
        total += line.value("total").toInteger();
        items.append(line);
    }
    const qint64 cash = total / 2;
    const QJsonArray payments{QJsonObject{{"paymentType", QJsonObject{{"type", "cash"}}},
                                          {"amount", cash},
                                          {"payment_type_id", 1}},
                              QJsonObject{{"paymentType", QJsonObject{{"type", "cashless"}}},
                                          {"amount", total - cash},
                                          {"payment_type_id", 2}}};
    const int staff = int(random.bounded(50));
    const int client = int(random.bounded(2000));
    return QJsonObject{
            {"uuid", uuidOf("order", n)},
            {"id", n},
            {"number", QString::number(n)},
            {"point_uuid", uuidOf("point", shift % 10)},
            {"shift_uuid", uuidOf("shift", shift)},
            {"status", "Закрыт"},
            {"created_at", opened.toString("yyyy-MM-dd hh:mm:ss")},
            {"closed_at", opened.addSecs(2400).toString("yyyy-MM-dd hh:mm:ss")},
            {"createdBy",
             QJsonObject{{"userGeneral", QJsonObject{{"firstname", QStringLiteral("Сотрудник")},
                                                     {"lastname", QString::number(staff)}}}}},
            {"client", QJsonObject{{"firstname", QStringLiteral("Гость")},
                                   {"lastname", QString::number(client)},
                                   {"id", client}}},
            {"receipts", QJsonArray{QJsonObject{{"type", "sale"},
                                                {"is_paid", true},
                                                {"receiptItems", items},
                                                {"receiptPayments", payments}}}}};
}

QByteArray ordersAnswer(int count)
{
    QRandomGenerator random(count);
    QJsonArray orders;
    for (int n = 0; n < count; ++n)
        orders.append(order(random, n));
    QJsonArray shifts;
    for (int n = 0; n < kShifts; ++n) {
        shifts.append(QJsonObject{
                {"uuid", uuidOf("shift", n)},
                {"point", QJsonObject{{"uuid", uuidOf("point", n % 10)}}},
                {"created_at",
                 QDateTime(kFirstDay.addDays(n % 31), QTime(8, 0)).toString("yyyy-MM-dd hh:mm:ss")},
                {"revenueAndProfit", QJsonObject{{"revenue", 100000 + n}, {"food_cost", 3000}}},
                {"ordersCount", QJsonObject{{"all", count / kShifts}}},
                {"paymentTypes", QJsonArray{QJsonObject{{"uuid", "cash"}, {"amount", 1000}}}}});
    }
    QJsonArray points;
    for (int n = 0; n < 10; ++n)
        points.append(QJsonObject{{"uuid", uuidOf("point", n)}, {"is_active", true}});
    return QJsonDocument(QJsonObject{{"orders", orders}, {"shifts", shifts}, {"points", points}})
            .toJson(QJsonDocument::Compact);
}

// The figures one summary refresh computes from its answers.
qint64 analytics(const QJsonObject& answer)
{
    const QJsonArray raw = answer.value("orders").toArray();
    const QJsonArray flat = OrderFlattener({}, {}).flatten(raw);
    const QJsonArray staff = RevenueRanking::byField(flat, QStringLiteral("user_name"));
    const QJsonArray clients = RevenueRanking::byField(flat, QStringLiteral("client_name"));
    const RevenueBuckets buckets(QDateTime(kFirstDay, QTime(0, 0)),
                                 QDateTime(kFirstDay.addDays(30), QTime(23, 59, 59, 999)), true);
    const QJsonArray overTime = buckets.aggregate(flat);
    QList<QString> allShifts;
    for (int n = 0; n < kShifts; ++n)
        allShifts.append(uuidOf("shift", n));
    const QJsonArray dishes =
            RevenueRanking::topDishes(DishSales::fromOrders(raw, allShifts, {}), 5);
    const QList<QJsonObject> points = KPNolvApiHandler::pointsWithShiftFigures(answer, {});
    return flat.size() + staff.size() + clients.size() + overTime.size() + dishes.size()
           + points.size();
}

template<typename Work>
double bestMilliseconds(int runs, Work work)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::printf("%8s %10s %12s %14s %7s %12s %16s\n", "orders", "MB", "parse ms", "analytics ms",
                "ratio", "parse growth", "analytics growth");
    double lastParse = 0;
    double lastAnalytics = 0;
    for (int count : {1000, 10000, 100000}) {
        const QByteArray bytes = ordersAnswer(count);
        const int runs = count >= 100000 ? 2 : 5;
        const double parse = bestMilliseconds(runs, [&] { QJsonDocument::fromJson(bytes); });
        const QJsonObject answer = QJsonDocument::fromJson(bytes).object();
        qint64 sink = 0;
        const double figures = bestMilliseconds(runs, [&] { sink += analytics(answer); });
        std::printf("%8d %10.1f %12.1f %14.1f %7.2f %12s %16s\n", count, bytes.size() / 1e6, parse,
                    figures, figures / parse,
                    lastParse > 0 ? qPrintable(QString::number(parse / lastParse, 'f', 1)) : "-",
                    lastAnalytics > 0 ? qPrintable(QString::number(figures / lastAnalytics, 'f', 1))
                                      : "-");
        lastParse = parse;
        lastAnalytics = figures;
        if (sink == 0)
            return 1;
    }
    return 0;
}

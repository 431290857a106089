#pragma once

#include <QByteArray>
#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// Owner-API orders of a generated business, as the service pages them, for the benchmarks and
// for the test that compares both ways of working out the summary figures. The same count and
// variety give the same data.
namespace GeneratedOrders {

inline constexpr int kShifts = 500;
inline constexpr int kPoints = 10;
inline constexpr int kPerPage = 100;
inline const QDate kFirstDay(2024, 3, 1);

struct Options
{
    // Deleted orders, receipts, lines and payments, return receipts, orders without a guest or
    // a closing time, bonus payments, names with spaces around them or none, and values of the
    // wrong type here and there.
    bool variety = false;
};

QString uuidOf(const char* kind, int n);
QJsonArray orders(int count, const Options& options = {});
// The points answer of the same business: {"points", "shifts"}.
QJsonObject pointsAnswer(int orderCount);
// The orders in pages of kPerPage, each {"items", "_meta"} as compact JSON.
QList<QByteArray> pages(const QJsonArray& orders);
// The pages of orders(count, options), made a page at a time: no QJsonArray of all the orders.
QList<QByteArray> pages(int count, const Options& options = {});
QList<QString> allShifts();

} // namespace GeneratedOrders

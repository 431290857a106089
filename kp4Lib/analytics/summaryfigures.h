#pragma once

#include "analytics/revenuebuckets.h"

#include <QDateTime>
#include <QJsonArray>
#include <QList>
#include <QString>

#include <optional>

class OrderRecords;

// What the figures of one orders list count, copied from the selection when the list is asked
// for, so they can be worked out away from the GUI thread.
struct SummarySelection
{
    QList<QString> pointUuids;
    QList<QString> shiftUuids;
    // Revenue by staff and guest counts only orders of the chosen shifts (when any are).
    bool staffOfShiftsOnly = true;
    // The period of revenue over time; see RevenueBuckets.
    QDateTime bucketsFrom;
    QDateTime bucketsTo;
    bool bucketsFixed = false;
    // The kind of the columns revenue over time is laid in when it is not the period's own:
    // the comparison takes the current period's (as many columns as its own days take).
    std::optional<RevenueBuckets::Shape> bucketsShape;
    // The top dishes come from the orders' receipts rather than the sales report.
    bool dishesFromOrders = false;
};

// Every figure the summary shows from an orders list, computed in one pass over its records:
// revenue by staff and by guest, revenue over time, the top dishes and the range of order
// amounts. Small enough to hand to the GUI thread.
struct SummaryFigures
{
    QJsonArray revenueByWaiters;
    QJsonArray revenueByClients;
    QJsonArray revenueByHours;
    // {"name", "revenue"}, at most topDishesCount, when the selection asked for them.
    QJsonArray topDishes;
    bool countedTopDishes = false;
    // The smallest and largest positive order amount; both 0 when no order has one.
    qint64 smallestAmount = 0;
    qint64 largestAmount = 0;
    // The reading's failure, when the list could not be read.
    QString error;

    static constexpr int topDishesCount = 5;

    static SummaryFigures of(const OrderRecords& records, const SummarySelection& selection);
};

#pragma once

#include <QJsonArray>
#include <QList>
#include <QString>

// Sold dishes read from raw orders, for when shifts are chosen and the sales query does not
// apply: returns count against the dish.
class DishSales
{
public:
    // {"menu_name", "total"} per live item of the paid live receipts of the live orders of the
    // chosen shifts (and points, when any are chosen); return receipts give negative totals.
    static QJsonArray fromOrders(const QJsonArray& rawOrders, const QList<QString>& shiftUuids,
                                 const QList<QString>& pointUuids);
};

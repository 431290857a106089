/*
 * Adds up shifts one call at a time into public totals and writes them out as one figures object.
 * Money and counts are summed, while the table counts are replaced by those of the latest shift.
 * Food cost goes into a weighted mean that is worked out only when read. Nothing is reset between
 * calls, so a separate set of shifts needs an object of its own.
 */
#include "analytics/shifttotals.h"

#include "entities/jsonread.h"
#include "entities/point.h"
#include "entities/saturating.h"

namespace {

QJsonObject objectAt(const QJsonObject& shift, const char* key)
{
    return shift.value(QLatin1String(key)).toObject();
}

qint64 wholeAt(const QJsonObject& object, const char* key)
{
    return JsonRead::toInt64(object.value(QLatin1String(key)));
}

} // namespace

void ShiftTotals::addShift(const QJsonObject& shift, bool withPaymentTypes)
{
    const QJsonObject tables = objectAt(shift, "tablesCount");
    const QJsonObject orders = objectAt(shift, "ordersCount");
    const QJsonObject money = objectAt(shift, "revenueAndProfit");
    const WallClock openedAt =
            WallClock::fromText(shift.value(QLatin1String("created_at")).toString());
    // Later in the answer wins among shifts opened at the same (or an unknown) time.
    if (!m_hasTables || !(openedAt < m_tablesFrom)) {
        m_hasTables = true;
        // Kept so that the order of calls does not matter for different times: after a 10:00
        // shift, a 9:00 one leaves the tables alone.
        m_tablesFrom = openedAt;
        tableAll = wholeAt(tables, "all");
        tableBusy = wholeAt(tables, "occupied");
    }
    const qint64 allOrders = wholeAt(orders, "all");
    const qint64 shiftRevenue = wholeAt(money, "revenue");
    // Orders still open are what is left after the closed ones: 12 in all with 9 closed add 3.
    addSaturating(openOrders, differenceSaturating(allOrders, wholeAt(orders, "closed")));
    addSaturating(receipts, allOrders);
    addSaturating(guests, wholeAt(objectAt(shift, "clientsCount"), "number_guests"));
    addSaturating(profit, wholeAt(money, "profit"));
    addSaturating(revenue, shiftRevenue);
    addSaturating(replenishmentBonus, wholeAt(money, "replenishment_bonus"));
    addSaturating(expenseBonus, wholeAt(money, "expense_bonus"));
    addSaturating(discountSum, wholeAt(money, "discount_total"));
    addSaturating(awaitingProfit, wholeAt(objectAt(shift, "expectedRevenueAndProfit"), "profit"));
    // WeightedMean skips a weight of 0 or less, so a shift without revenue does not move the mean.
    // Costs of 2000 and 3000 on revenues of 100 and 300 give 1100000 / 400 = 2750, or 27.5
    // percent.
    m_foodCost.add(wholeAt(money, "food_cost"), shiftRevenue);
    if (withPaymentTypes) {
        paymentTypes = Point::mergePaymentTypes(
                paymentTypes, shift.value(QLatin1String("paymentTypes")).toArray());
    }
}

QJsonObject ShiftTotals::toPointShiftJson() const
{
    // The average receipt comes from the summed revenue and receipts, not from averages of the
    // single shifts.
    return QJsonObject{
            {QLatin1String("table_all"), tableAll},
            {QLatin1String("table_busy"), tableBusy},
            {QLatin1String("open_orders"), openOrders},
            {QLatin1String("guests"), guests},
            {QLatin1String("receipts"), receipts},
            {QLatin1String("profit"), profit},
            {QLatin1String("revenue"), revenue},
            {QLatin1String("replenishment_bonus"), replenishmentBonus},
            {QLatin1String("expense_bonus"), expenseBonus},
            {QLatin1String("awaiting_profit"), awaitingProfit},
            {QLatin1String("discount_sum"), discountSum},
            {QLatin1String("food_cost"), foodCost()},
            {QLatin1String("avg_receipt"), avgReceipt()},
            {QLatin1String("payment_types"), paymentTypes},
    };
}

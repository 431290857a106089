#pragma once

#include "analytics/weightedmean.h"
#include "entities/wallclock.h"

#include <QJsonArray>
#include <QJsonObject>

// The figures of several owner-API shifts taken together: a point over its counted shifts,
// or the comparison period over its shifts.
class ShiftTotals
{
public:
    // Adds one shift. Payment types are merged only when asked: the comparison summary does not
    // show them.
    void addShift(const QJsonObject& shift, bool withPaymentTypes = true);

    qint64 tableAll = 0;
    qint64 tableBusy = 0;
    qint64 openOrders = 0;
    qint64 guests = 0;
    qint64 receipts = 0;
    qint64 profit = 0;
    qint64 revenue = 0;
    qint64 replenishmentBonus = 0;
    qint64 expenseBonus = 0;
    qint64 awaitingProfit = 0;
    qint64 discountSum = 0;
    QJsonArray paymentTypes;

    qint64 avgReceipt() const { return averageOf(revenue, receipts); }
    // Hundredths of a percent, weighted by each shift's revenue.
    qint64 foodCost() const { return m_foodCost.mean(); }

    // The per-point figures object that Point::fromJson reads under "shift".
    QJsonObject toPointShiftJson() const;

private:
    WeightedMean m_foodCost;
    // Tables are a property of the hall, not of a shift: the latest shift tells them.
    WallClock m_tablesFrom;
    bool m_hasTables = false;
};

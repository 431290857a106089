/*
 * Clears the figures and takes QML's writes to the receipts and the 64-bit sums, emitting
 * `changed` after the members are set.
 */
#include "entities/salesfigures.h"

#include <cmath>

SalesFigures::SalesFigures(QObject* parent)
    : QObject(parent)
{}

SalesFigures::~SalesFigures() = default;

void SalesFigures::reset()
{
    tableAll = 0;
    tableBusy = 0;
    avgReceipt = 0;
    openOrders = 0;
    guests = 0;
    receipts = 0;
    discountSum = 0;
    openReceiptsSum = 0;
    profit = 0;
    revenue = 0;
    replenishmentPointsSum = 0;
    expensePointsSum = 0;
    awaitingProfit = 0;
    foodCost = 0;
    paymentTypes = QJsonArray();
    emit changed();
}

void SalesFigures::resetWithComparison()
{
    id = 0;
    name.clear();
    address.clear();
    lastProfit = 0;
    lastRevenue = 0;
    lastAvgReceipt = 0;
    lastFoodCost = 0;
    lastGuests = 0;
    lastReceipts = 0;
    lastDiscountSum = 0;
    lastReplenishmentPointsSum = 0;
    lastExpensePointsSum = 0;
    // Comes last: its one `changed` then covers the fields cleared above as well.
    reset();
}

void SalesFigures::writeReceipts(int value)
{
    // Compares with the whole count: 3 000 000 000 reads as 2 147 483 647 in QML, and writing that
    // back replaces it.
    if (receipts == value)
        return;
    receipts = value;
    emit changed();
}

void SalesFigures::assignWide(qint64& member, double value)
{
    // Beyond 2^63 or not a number: no meaningful amount, read as 0 like malformed JSON.
    const bool representable = std::isfinite(value) && std::fabs(value) < 9.2e18;
    // llround has no defined result out of range, hence the check first; 1250.5 becomes 1251.
    const qint64 whole = representable ? std::llround(value) : 0;
    if (member == whole)
        return;
    member = whole;
    emit changed();
}

#include "salesfigures.h"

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

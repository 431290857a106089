#include "figuressum.h"

#include "point.h"
#include "salesfigures.h"

FiguresSum::FiguresSum(SalesFigures& sum)
    : m_sum(sum)
{
    m_foodCost.add(sum.foodCost, sum.revenue);
}

void FiguresSum::add(const SalesFigures& figures)
{
    m_foodCost.add(figures.foodCost, figures.revenue);
    m_sum.tableAll += figures.tableAll;
    m_sum.tableBusy += figures.tableBusy;
    m_sum.openOrders += figures.openOrders;
    m_sum.guests += figures.guests;
    m_sum.receipts += figures.receipts;
    m_sum.discountSum += figures.discountSum;
    m_sum.profit += figures.profit;
    m_sum.revenue += figures.revenue;
    m_sum.replenishmentPointsSum += figures.replenishmentPointsSum;
    m_sum.expensePointsSum += figures.expensePointsSum;
    m_sum.awaitingProfit += figures.awaitingProfit;
    m_sum.paymentTypes = Point::mergePaymentTypes(m_sum.paymentTypes, figures.paymentTypes);
}

void FiguresSum::finish()
{
    m_sum.foodCost = int(m_foodCost.mean());
    m_sum.avgReceipt = int(averageOf(m_sum.revenue, m_sum.receipts));
}

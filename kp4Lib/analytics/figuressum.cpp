/*
 * Accumulates figures directly in an object the caller owns, which must outlive this one. The food
 * cost gathers apart in a weighted mean, so finish() has to follow the last add(); until then the
 * sum keeps its earlier food cost and average receipt.
 */
#include "analytics/figuressum.h"

#include "entities/point.h"
#include "entities/salesfigures.h"
#include "entities/saturating.h"

FiguresSum::FiguresSum(SalesFigures& sum)
    : m_sum(sum)
{
    // The starting figures enter the mean with their own revenue, read before add() raises it.
    m_foodCost.add(sum.foodCost, sum.revenue);
}

void FiguresSum::add(const SalesFigures& figures)
{
    m_foodCost.add(figures.foodCost, figures.revenue);
    addSaturating(m_sum.tableAll, figures.tableAll);
    addSaturating(m_sum.tableBusy, figures.tableBusy);
    addSaturating(m_sum.openOrders, figures.openOrders);
    addSaturating(m_sum.guests, figures.guests);
    addSaturating(m_sum.receipts, figures.receipts);
    addSaturating(m_sum.discountSum, figures.discountSum);
    addSaturating(m_sum.profit, figures.profit);
    addSaturating(m_sum.revenue, figures.revenue);
    addSaturating(m_sum.replenishmentPointsSum, figures.replenishmentPointsSum);
    addSaturating(m_sum.expensePointsSum, figures.expensePointsSum);
    addSaturating(m_sum.awaitingProfit, figures.awaitingProfit);
    m_sum.paymentTypes = Point::mergePaymentTypes(m_sum.paymentTypes, figures.paymentTypes);
}

void FiguresSum::finish()
{
    m_sum.foodCost = narrowSaturating<int>(m_foodCost.mean());
    // Revenue 900 over 3 receipts and 100 over 1 give 1000 / 4 = 250, not the mean of 300 and 100.
    m_sum.avgReceipt = narrowSaturating<int>(averageOf(m_sum.revenue, m_sum.receipts));
}

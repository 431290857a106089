#pragma once

#include "entities/saturating.h"

#include <QJsonArray>
#include <QObject>
#include <QString>

// The figures that the home screen shows for the whole business or for points of sale: the
// current period's and the comparison period's. Every property announces itself through the one
// signal `changed`; a QML write of an equal value emits nothing. Code that writes the members
// directly emits `changed` once after its writes.
//
// Money is in kopecks. The sums that add up a business over a long period (revenue, profit,
// discounts, bonus points) are 64-bit: a year of a busy business passes 2^31 kopecks. QML
// reads them as numbers.
class SalesFigures : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int id MEMBER id NOTIFY changed)
    Q_PROPERTY(QString name MEMBER name NOTIFY changed)
    Q_PROPERTY(QString address MEMBER address NOTIFY changed)
    Q_PROPERTY(int tableAll MEMBER tableAll NOTIFY changed)
    Q_PROPERTY(int tableBusy MEMBER tableBusy NOTIFY changed)
    Q_PROPERTY(int avgReceipt MEMBER avgReceipt NOTIFY changed)
    Q_PROPERTY(int openOrders MEMBER openOrders NOTIFY changed)
    Q_PROPERTY(int guests MEMBER guests NOTIFY changed)
    // The count of receipts is kept whole, as the sums are, so that the average receipt is
    // worked out from it; QML reads it as an int, stopped at the int's end.
    Q_PROPERTY(int receipts READ readReceipts WRITE writeReceipts NOTIFY changed)
    Q_PROPERTY(double discountSum READ readDiscountSum WRITE writeDiscountSum NOTIFY changed)
    Q_PROPERTY(double openReceiptsSum READ readOpenReceiptsSum WRITE writeOpenReceiptsSum NOTIFY
                       changed)
    Q_PROPERTY(double lastProfit READ readLastProfit WRITE writeLastProfit NOTIFY changed)
    Q_PROPERTY(double lastRevenue READ readLastRevenue WRITE writeLastRevenue NOTIFY changed)
    Q_PROPERTY(int lastAvgReceipt MEMBER lastAvgReceipt NOTIFY changed)
    Q_PROPERTY(int lastFoodCost MEMBER lastFoodCost NOTIFY changed)
    Q_PROPERTY(int lastGuests MEMBER lastGuests NOTIFY changed)
    Q_PROPERTY(int lastReceipts MEMBER lastReceipts NOTIFY changed)
    Q_PROPERTY(double lastDiscountSum READ readLastDiscountSum WRITE writeLastDiscountSum NOTIFY
                       changed)
    Q_PROPERTY(double lastReplenishmentPointsSum READ readLastReplenishmentPointsSum WRITE
                       writeLastReplenishmentPointsSum NOTIFY changed)
    Q_PROPERTY(double lastExpensePointsSum READ readLastExpensePointsSum WRITE
                       writeLastExpensePointsSum NOTIFY changed)
    Q_PROPERTY(double profit READ readProfit WRITE writeProfit NOTIFY changed)
    Q_PROPERTY(double revenue READ readRevenue WRITE writeRevenue NOTIFY changed)
    Q_PROPERTY(double replenishmentPointsSum READ readReplenishmentPointsSum WRITE
                       writeReplenishmentPointsSum NOTIFY changed)
    Q_PROPERTY(double expensePointsSum READ readExpensePointsSum WRITE writeExpensePointsSum NOTIFY
                       changed)
    Q_PROPERTY(
            double awaitingProfit READ readAwaitingProfit WRITE writeAwaitingProfit NOTIFY changed)
    Q_PROPERTY(int foodCost MEMBER foodCost NOTIFY changed)
    Q_PROPERTY(QJsonArray paymentTypes MEMBER paymentTypes NOTIFY changed)

public:
    explicit SalesFigures(QObject* parent = nullptr);
    ~SalesFigures() override;

    // Clears the current figures and emits `changed`; identity and comparison figures stay.
    void reset();
    // Clears the identity and the comparison figures too, as an account's end must; emits
    // `changed`.
    void resetWithComparison();

    // The whole count of receipts as the int QML reads.
    int readReceipts() const { return narrowSaturating<int>(receipts); }
    void writeReceipts(int value);
    // QML sees the 64-bit sums as numbers (exact up to 2^53 kopecks).
    double readDiscountSum() const { return double(discountSum); }
    void writeDiscountSum(double value) { assignWide(discountSum, value); }
    double readOpenReceiptsSum() const { return double(openReceiptsSum); }
    void writeOpenReceiptsSum(double value) { assignWide(openReceiptsSum, value); }
    double readLastProfit() const { return double(lastProfit); }
    void writeLastProfit(double value) { assignWide(lastProfit, value); }
    double readLastRevenue() const { return double(lastRevenue); }
    void writeLastRevenue(double value) { assignWide(lastRevenue, value); }
    double readLastDiscountSum() const { return double(lastDiscountSum); }
    void writeLastDiscountSum(double value) { assignWide(lastDiscountSum, value); }
    double readLastReplenishmentPointsSum() const { return double(lastReplenishmentPointsSum); }
    void writeLastReplenishmentPointsSum(double value)
    {
        assignWide(lastReplenishmentPointsSum, value);
    }
    double readLastExpensePointsSum() const { return double(lastExpensePointsSum); }
    void writeLastExpensePointsSum(double value) { assignWide(lastExpensePointsSum, value); }
    double readProfit() const { return double(profit); }
    void writeProfit(double value) { assignWide(profit, value); }
    double readRevenue() const { return double(revenue); }
    void writeRevenue(double value) { assignWide(revenue, value); }
    double readReplenishmentPointsSum() const { return double(replenishmentPointsSum); }
    void writeReplenishmentPointsSum(double value) { assignWide(replenishmentPointsSum, value); }
    double readExpensePointsSum() const { return double(expensePointsSum); }
    void writeExpensePointsSum(double value) { assignWide(expensePointsSum, value); }
    double readAwaitingProfit() const { return double(awaitingProfit); }
    void writeAwaitingProfit(double value) { assignWide(awaitingProfit, value); }

    int id = 0;
    QString name;
    QString address;
    int tableAll = 0;
    int tableBusy = 0;
    int avgReceipt = 0;
    int openOrders = 0;
    int guests = 0;
    qint64 receipts = 0;
    qint64 discountSum = 0;
    qint64 openReceiptsSum = 0;
    // Comparison figures: only the previous period's figures write them.
    qint64 lastProfit = 0;
    qint64 lastRevenue = 0;
    int lastAvgReceipt = 0;
    int lastFoodCost = 0;
    int lastGuests = 0;
    int lastReceipts = 0;
    qint64 lastDiscountSum = 0;
    qint64 lastReplenishmentPointsSum = 0;
    qint64 lastExpensePointsSum = 0;
    qint64 profit = 0;
    qint64 revenue = 0;
    qint64 replenishmentPointsSum = 0;
    qint64 expensePointsSum = 0;
    qint64 awaitingProfit = 0;
    // Hundredths of a percent: 3250 is 32,50 %.
    int foodCost = 0;
    QJsonArray paymentTypes;

signals:
    void changed();

protected:
    // A QML write to a 64-bit member: rounded to whole kopecks; `changed` only on a new value.
    void assignWide(qint64& member, double value);
};

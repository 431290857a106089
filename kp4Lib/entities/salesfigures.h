#pragma once

#include <QJsonArray>
#include <QObject>
#include <QString>

// The figures that the home screen shows for the whole business or for points of sale: the
// current period's and the comparison period's. Every property announces itself through the one
// signal `changed`; a QML write of an equal value emits nothing. Code that writes the members
// directly emits `changed` once after its writes.
//
// Money is in kopecks. The sums that add up a business over a long period (revenue, profit,
// discounts, bonus points) are 64-bit: a year of a busy business passes 2^31 kopecks.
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
    Q_PROPERTY(int receipts MEMBER receipts NOTIFY changed)
    Q_PROPERTY(qint64 discountSum MEMBER discountSum NOTIFY changed)
    Q_PROPERTY(qint64 openReceiptsSum MEMBER openReceiptsSum NOTIFY changed)
    Q_PROPERTY(qint64 lastProfit MEMBER lastProfit NOTIFY changed)
    Q_PROPERTY(qint64 lastRevenue MEMBER lastRevenue NOTIFY changed)
    Q_PROPERTY(int lastAvgReceipt MEMBER lastAvgReceipt NOTIFY changed)
    Q_PROPERTY(int lastFoodCost MEMBER lastFoodCost NOTIFY changed)
    Q_PROPERTY(int lastGuests MEMBER lastGuests NOTIFY changed)
    Q_PROPERTY(int lastReceipts MEMBER lastReceipts NOTIFY changed)
    Q_PROPERTY(qint64 lastDiscountSum MEMBER lastDiscountSum NOTIFY changed)
    Q_PROPERTY(qint64 lastReplenishmentPointsSum MEMBER lastReplenishmentPointsSum NOTIFY changed)
    Q_PROPERTY(qint64 lastExpensePointsSum MEMBER lastExpensePointsSum NOTIFY changed)
    Q_PROPERTY(qint64 profit MEMBER profit NOTIFY changed)
    Q_PROPERTY(qint64 revenue MEMBER revenue NOTIFY changed)
    Q_PROPERTY(qint64 replenishmentPointsSum MEMBER replenishmentPointsSum NOTIFY changed)
    Q_PROPERTY(qint64 expensePointsSum MEMBER expensePointsSum NOTIFY changed)
    Q_PROPERTY(qint64 awaitingProfit MEMBER awaitingProfit NOTIFY changed)
    Q_PROPERTY(int foodCost MEMBER foodCost NOTIFY changed)
    Q_PROPERTY(QJsonArray paymentTypes MEMBER paymentTypes NOTIFY changed)

public:
    explicit SalesFigures(QObject* parent = nullptr);
    ~SalesFigures() override;

    // Clears the current figures and emits `changed`; identity and comparison figures stay.
    void reset();

    int id = 0;
    QString name;
    QString address;
    int tableAll = 0;
    int tableBusy = 0;
    int avgReceipt = 0;
    int openOrders = 0;
    int guests = 0;
    int receipts = 0;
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
};

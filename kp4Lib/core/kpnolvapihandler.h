#pragma once

#include "analytics/cashjournal.h"
#include "analytics/ikpapihandler.h"
#include "analytics/orderitem.h"
#include "analytics/shifttotals.h"
#include "analytics/summaryfigures.h"
#include "entities/wallclock.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

class AppEnv;
class OrderFlattener;
class Point;

// Lives in core because it writes what it works out into AppEnv and the models AppEnv owns;
// the pure figures it calls stay in analytics.
//
// Turns owner-API answers into what the dashboard shows: the points with their shift figures,
// the business totals, the flat orders, revenue over time, by staff and by guest, top dishes,
// the comparison period and the cash journal. Works on the GUI thread only and keeps no state
// of its own between calls: everything it computes goes to `env`.
class KPNolvApiHandler final : public IKPApiHandler
{
public:
    using OrderItem = ::OrderItem;

    explicit KPNolvApiHandler(AppEnv* env);

    void updatePoints(const QJsonObject& answer) override;
    void updatePointsNowInfo(const QJsonObject&) override {}
    void updateOrdersPageInfo(const QJsonObject& answer) override;
    void updateWarehousesInfo(const QJsonObject&) override {}
    void updateTransactionsPageInfo(const QJsonObject& answer) override;

    // Points and business figures.
    static void updatePointShiftParameters(const QJsonObject& shift,
                                           QHash<QString, ShiftTotals>& perPoint);
    // The active points of a points answer, each with its counted shifts' figures under "shift".
    static QList<QJsonObject> pointsWithShiftFigures(const QJsonObject& answer,
                                                     const QList<QString>& selectedShiftUuids);
    void calculateBusinessParams();
    void updateEnvPoint(const Point& point);
    QJsonArray selectAccountsArray(const QJsonObject& account) const;

    // Orders.
    QJsonObject getOrdersPageInfo(const QJsonObject& answer) const override;
    // The flattening of the current point selection and status colours, holding copies of
    // them, so that a page can be flattened on another thread while they change here.
    OrderFlattener ordersFlattener() const override;
    static QJsonObject flatOrdersPageOf(const QJsonObject& answer, const OrderFlattener& flattener);
    // Shows a page flattened already, and takes the order-amount range from it the first time.
    void applyFlatOrdersPage(const QJsonObject& page);
    static QJsonObject getOrderAmountDiscountPayments(const QJsonArray& receipts);
    static void mergeJsonObjects(const QJsonObject& source, QJsonObject& target);
    static void normalizeOrderPaymentFlags(QJsonObject& order);
    void initializeOrdersAmountRangeIfNeeded(const QJsonArray& orders);

    // Revenue over time, by staff and by guest, top dishes and the comparison period.
    static QJsonArray aggregateRevenueByField(const QJsonArray& orders, const QString& key,
                                              const QString& idKey = QString());
    QJsonArray aggregateRevenueByHours(const QJsonArray& orders, const QDateTime& start,
                                       const QDateTime& end) const;
    static QJsonArray getTopDishes(const QJsonArray& items, int count);
    void updateRevenueByStaff(const QJsonObject& answer);
    void updatePreviousRevenueByStaff(const QJsonObject& answer);
    void updateRevenueByHours(const QJsonObject& answer);
    void updatePreviousRevenueByHours(const QJsonObject& answer);
    void updateTopDishes(const QJsonObject& answer);
    void updateTopDishesFromOrders(const QJsonObject& answer);
    void updatePreviousPaymentTypes(const QJsonObject& answer);
    void updatePreviousPeriodSummary(const QJsonObject& answer);

    // What the orders figures of a period count under the current selection, for working
    // them out from OrderRecords away from the GUI thread; the comparison period counts staff
    // and guests of every shift. A chosen shift still open ends at `now`.
    SummarySelection summarySelection(
            const QDateTime& start, const QDateTime& end, bool dishesFromOrders,
            const QDateTime& now = WallClock::fixedAt(QDateTime::currentMSecsSinceEpoch())) const;
    // The comparison period's, its revenue over time in columns of the current period's kind.
    SummarySelection previousSummarySelection() const;
    // The figures of updateRevenueByStaff, updateRevenueByHours and (when they were counted)
    // updateTopDishesFromOrders, worked out elsewhere.
    void applySummaryFigures(const SummaryFigures& figures);
    // The same for the comparison period.
    void applyPreviousSummaryFigures(const SummaryFigures& figures);

    // The cash journal of the points' current shifts with the takings per point.
    QJsonObject cashJournalOf(const QJsonObject& answer) const;

    AppEnv* env; // not owned

    // Journal titles by cash-transaction type.
    QHash<QString, QString> transactionTypeTitles;

private:
    struct BucketsPeriod
    {
        QDateTime from;
        QDateTime to;
        bool fixed = false;
    };
    // Chosen shifts bound revenue over time; failing them the period filter does.
    BucketsPeriod bucketsPeriod(
            const QDateTime& start, const QDateTime& end,
            const QDateTime& now = WallClock::fixedAt(QDateTime::currentMSecsSinceEpoch())) const;
    QJsonArray flatOrdersOf(const QJsonObject& answer) const;
    // The columns of the current period's revenue over time.
    RevenueBuckets::Shape currentBucketsShape() const;
    QList<CashJournal::PointShift> journalPoints() const;
};

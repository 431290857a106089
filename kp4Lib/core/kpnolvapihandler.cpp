/*
 * Turns JSON answers about points, shifts, orders and transactions into the figures held in the
 * shared AppEnv. An update method usually narrows the answer to the selected points or shifts,
 * leaves the counting to a helper such as OrderFlattener, RevenueBuckets or ShiftTotals, stores
 * the result in env and signals the change. An empty selection stands for no narrowing. The point
 * model has to be filled by updatePoints() before the business figures or the cash journal are
 * built from it. For summaries, summarySelection() gathers the choices for the count and
 * applySummaryFigures() writes the finished figures back.
 */
#include "core/kpnolvapihandler.h"

#include "analytics/dishsales.h"
#include "analytics/figuressum.h"
#include "analytics/orderflattener.h"
#include "analytics/revenuebuckets.h"
#include "analytics/revenueranking.h"
#include "analytics/weightedmean.h"
#include "core/appenv.h"
#include "entities/business.h"
#include "entities/jsonread.h"
#include "entities/point.h"
#include "entities/saturating.h"
#include "models/journal/transactionmodel.h"
#include "models/orders/ordermodel.h"
#include "models/orders/orderstatusesmodel.h"
#include "models/picklists/pointmodel.h"
#include "models/picklists/shiftmodel.h"

namespace {

const QString kOrders = QStringLiteral("orders");
const QString kShifts = QStringLiteral("shifts");

// Writes only the last... fields, so the current figures in the same object stay as they are.
// Values kept as int are held at the limit of int when the total is larger, instead of wrapping
// round.
void setComparisonFigures(const ShiftTotals& totals, SalesFigures& figures)
{
    figures.lastRevenue = totals.revenue;
    figures.lastProfit = totals.profit;
    figures.lastFoodCost = narrowSaturating<int>(totals.foodCost());
    figures.lastGuests = narrowSaturating<int>(totals.guests);
    figures.lastReceipts = narrowSaturating<int>(totals.receipts);
    figures.lastDiscountSum = totals.discountSum;
    figures.lastReplenishmentPointsSum = totals.replenishmentBonus;
    figures.lastExpensePointsSum = totals.expenseBonus;
    figures.lastAvgReceipt = narrowSaturating<int>(totals.avgReceipt());
}

QJsonArray ordersOf(const QJsonObject& answer)
{
    return answer.value(kOrders).toArray();
}

} // namespace

// The env pointer is kept and used by nearly all the methods, so env must outlive this object. The
// titles map a transaction type to the text shown for it, and cashJournalOf() passes them on.
KPNolvApiHandler::KPNolvApiHandler(AppEnv* env)
    : env(env)
    , transactionTypeTitles{{QStringLiteral("expense"), QStringLiteral("Расход")},
                            {QStringLiteral("replenishment"), QStringLiteral("Доход")}}
{}

// --- Points and business figures ------------------------------------------------------------

void KPNolvApiHandler::updatePointShiftParameters(const QJsonObject& shift,
                                                  QHash<QString, ShiftTotals>& perPoint)
{
    const QString point = JsonRead::toText(JsonRead::at(shift, {"point", "uuid"}));
    // The first shift of a point creates its entry with fresh totals, later ones add to it.
    perPoint[point].addShift(shift);
}

QList<QJsonObject>
KPNolvApiHandler::pointsWithShiftFigures(const QJsonObject& answer,
                                         const QList<QString>& selectedShiftUuids)
{
    // Works in two passes: the shifts are first summed per point, then each active point gets its
    // sum. A set keeps the lookup per shift cheap when many shifts are selected.
    const QSet<QString> selected(selectedShiftUuids.cbegin(), selectedShiftUuids.cend());
    QHash<QString, ShiftTotals> perPoint;
    const QJsonArray shifts = answer.value(kShifts).toArray();
    for (const QJsonValue& value : shifts) {
        const QJsonObject shift = value.toObject();
        if (!selected.isEmpty()
            && !selected.contains(shift.value(QLatin1String("uuid")).toString()))
            continue;
        updatePointShiftParameters(shift, perPoint);
    }
    QList<QJsonObject> points;
    const QJsonArray answerPoints = answer.value(QLatin1String("points")).toArray();
    for (const QJsonValue& value : answerPoints) {
        QJsonObject point = value.toObject();
        // A point without the flag reads as false and is left out as well, and the sums of its
        // shifts are then not used.
        if (!point.value(QLatin1String("is_active")).toBool())
            continue;
        const auto totals = perPoint.constFind(point.value(QLatin1String("uuid")).toString());
        // The key is written even for a point with no counted shift. An empty object then replaces
        // whatever "shift" the answer carried, so no figures from outside the selection stay on
        // the point.
        point.insert(QLatin1String("shift"),
                     totals != perPoint.constEnd() ? totals->toPointShiftJson() : QJsonObject());
        points.append(point);
    }
    return points;
}

// The rows of a sound answer, none included: a list that could not be read never comes here
// (its rows would keep the figures of another choice).
void KPNolvApiHandler::updatePoints(const QJsonObject& answer)
{
    PointModel* points = env->pointModel;
    points->clearModel();
    // The shift selection is read when the answer is applied, not when it was requested.
    const QList<QJsonObject> objects = pointsWithShiftFigures(answer, env->selectedShiftUuids);
    for (const QJsonObject& object : objects) {
        auto* point = new Point;
        point->fromJson(object);
        points->insertPoint(point);
    }
}

void KPNolvApiHandler::calculateBusinessParams()
{
    const PointModel* points = env->pointModel;
    // Sums the rows now in the point model into env->business, so it belongs after updatePoints().
    // The signal waits for finish(), so that listeners do not read half-made figures.
    FiguresSum business(*env->business);
    for (int row = 0; row < points->rowCount(); ++row) {
        const QString uuid = points->data(points->index(row), PointModel::UuidRole).toString();
        if (const Point* point = points->byUuid(uuid))
            business.add(*point);
    }
    business.finish();
    emit env->business->changed();
}

// Copies the figures into the existing env->point, so those who hold or watch that object keep it.
// The argument must not be env->point itself, because reset() would wipe it before the copy.
void KPNolvApiHandler::updateEnvPoint(const Point& point)
{
    Point& target = *env->point;
    // Clears the fields that are not copied below, which would otherwise keep the values of the
    // point shown before.
    target.reset();
    target.tableAll = point.tableAll;
    target.tableBusy = point.tableBusy;
    target.openOrders = point.openOrders;
    target.guests = point.guests;
    target.receipts = point.receipts;
    target.discountSum = point.discountSum;
    target.profit = point.profit;
    target.revenue = point.revenue;
    target.replenishmentPointsSum = point.replenishmentPointsSum;
    target.expensePointsSum = point.expensePointsSum;
    target.awaitingProfit = point.awaitingProfit;
    target.foodCost = point.foodCost;
    target.paymentTypes = point.paymentTypes;
    // Worked out anew from revenue and receipts instead of being copied: 9000 over 30 receipts
    // gives 300.
    target.avgReceipt = narrowSaturating<int>(averageOf(point.revenue, point.receipts));
    emit target.changed();
}

// Returns a changed copy and leaves env->accountsArray alone, so the caller has to store the
// result. The entry to replace is found by env->domain, not by the domain inside the given
// account. Only the first match is replaced, and without a match the account is added at the end.
QJsonArray KPNolvApiHandler::selectAccountsArray(const QJsonObject& account) const
{
    QJsonArray accounts = env->accountsArray;
    for (qsizetype i = 0; i < accounts.size(); ++i) {
        if (accounts.at(i).toObject().value(QLatin1String("domain")).toString() == env->domain) {
            accounts.replace(i, account);
            return accounts;
        }
    }
    accounts.append(account);
    return accounts;
}

// --- Orders -----------------------------------------------------------------------------------

QJsonObject KPNolvApiHandler::getOrdersPageInfo(const QJsonObject& answer) const
{
    return flatOrdersPageOf(answer, ordersFlattener());
}

QJsonArray KPNolvApiHandler::flatOrdersOf(const QJsonObject& answer) const
{
    return ordersFlattener().flatten(ordersOf(answer));
}

// The colours are fetched once and captured by value, so the flattener does not go back to the
// status model for each order. A status name that is not in the map gets a default, empty value.
OrderFlattener KPNolvApiHandler::ordersFlattener() const
{
    return OrderFlattener(env->selectedPointUuids,
                          [colors = env->orderStatusesModel->colorsByName()](const QString& name) {
                              return colors.value(name);
                          });
}

// Works from its arguments alone and reads nothing from env, so a flattener built earlier can be
// used. The page it returns holds only the orders; other keys of the answer are dropped.
QJsonObject KPNolvApiHandler::flatOrdersPageOf(const QJsonObject& answer,
                                               const OrderFlattener& flattener)
{
    return QJsonObject{{kOrders, flattener.flatten(ordersOf(answer))}};
}

QJsonObject KPNolvApiHandler::getOrderAmountDiscountPayments(const QJsonArray& receipts)
{
    return OrderFlattener::moneyPart(receipts);
}

void KPNolvApiHandler::mergeJsonObjects(const QJsonObject& source, QJsonObject& target)
{
    OrderFlattener::mergeInto(source, target);
}

void KPNolvApiHandler::normalizeOrderPaymentFlags(QJsonObject& order)
{
    OrderFlattener::normalizePaymentFlags(order);
}

void KPNolvApiHandler::updateOrdersPageInfo(const QJsonObject& answer)
{
    applyFlatOrdersPage(getOrdersPageInfo(answer));
}

// Expects orders that are already flat, since the amount range is read from total_money at the top
// level of each order.
void KPNolvApiHandler::applyFlatOrdersPage(const QJsonObject& page)
{
    initializeOrdersAmountRangeIfNeeded(page.value(kOrders).toArray());
    env->orderModel->update(page);
}

// Takes the limits of the amount filter from the first page applied. Later pages return at once
// and do not move them.
void KPNolvApiHandler::initializeOrdersAmountRangeIfNeeded(const QJsonArray& orders)
{
    if (env->ordersAmountRangeInitialized)
        return;
    qint64 smallest = 0;
    qint64 largest = 0;
    for (const QJsonValue& value : orders) {
        const qint64 total =
                JsonRead::toInt64(value.toObject().value(QLatin1String("total_money")));
        if (total <= 0)
            continue;
        // Zero means that no amount has been found yet, which works because totals of zero or less
        // are skipped above. Totals 0, 500, 200 and 900 give 200 as the smallest and 900 as the
        // largest.
        smallest = smallest == 0 ? total : qMin(smallest, total);
        largest = qMax(largest, total);
    }
    // With no positive total on the page the limits keep their earlier values.
    if (largest > 0) {
        env->ordersAmountMin = narrowSaturating<int>(smallest);
        env->ordersAmountMax = narrowSaturating<int>(largest);
    }
    env->ordersAmountRangeInitialized = true;
    env->notify(AppEnv::Figures);
}

// --- Revenue over time, staff, guests, dishes, comparison -------------------------------------

QJsonArray KPNolvApiHandler::aggregateRevenueByField(const QJsonArray& orders, const QString& key,
                                                     const QString& idKey)
{
    return RevenueRanking::byField(orders, key, idKey);
}

// Decides which time span the revenue columns cover. Selected shifts win over the dates: with May
// chosen and one shift from 10 May 09:00 to 11 May 02:00, the columns span that shift only, and
// the span counts as fixed.
KPNolvApiHandler::BucketsPeriod KPNolvApiHandler::bucketsPeriod(const QDateTime& start,
                                                                const QDateTime& end,
                                                                const QDateTime& now) const
{
    BucketsPeriod period{start, end, env->isUsePeriodFilter};
    if (!env->selectedShiftUuids.isEmpty()) {
        const auto bounds = env->shiftModel->periodBoundsByUuids(env->selectedShiftUuids, now);
        // If either bound is invalid, the given dates and the period filter flag stay in force.
        if (bounds.first.isValid() && bounds.second.isValid())
            period = {bounds.first, bounds.second, true};
    }
    return period;
}

QJsonArray KPNolvApiHandler::aggregateRevenueByHours(const QJsonArray& orders,
                                                     const QDateTime& start,
                                                     const QDateTime& end) const
{
    const BucketsPeriod period = bucketsPeriod(start, end);
    RevenueBuckets buckets(period.from, period.to, period.fixed);
    // The selection has to be set before aggregate(), which does the counting.
    buckets.setSelection(env->selectedPointUuids, env->selectedShiftUuids);
    return buckets.aggregate(orders);
}

QJsonArray KPNolvApiHandler::getTopDishes(const QJsonArray& items, int count)
{
    return RevenueRanking::topDishes(items, count);
}

// Points are narrowed by the flattener, which gets the selected ones, and shifts by the loop here.
void KPNolvApiHandler::updateRevenueByStaff(const QJsonObject& answer)
{
    QJsonArray orders = flatOrdersOf(answer);
    if (!env->selectedShiftUuids.isEmpty()) {
        const QSet<QString> shifts(env->selectedShiftUuids.cbegin(),
                                   env->selectedShiftUuids.cend());
        QJsonArray ofShifts;
        for (const QJsonValue& order : orders) {
            if (shifts.contains(order.toObject().value(QLatin1String("shift_uuid")).toString()))
                ofShifts.append(order);
        }
        orders = ofShifts;
    }
    // Waiters and clients are ranked from the same narrowed orders, each with a name field and an
    // id field.
    env->revenueByWaiters = aggregateRevenueByField(orders, QStringLiteral("user_name"),
                                                    QStringLiteral("created_by"));
    env->revenueByClients = aggregateRevenueByField(orders, QStringLiteral("client_name"),
                                                    QStringLiteral("client_id"));
    env->notify(AppEnv::Figures);
}

// Selected shifts do not narrow the comparison here, unlike in updateRevenueByStaff().
// previousSummarySelection() follows the same rule by switching staffOfShiftsOnly off.
void KPNolvApiHandler::updatePreviousRevenueByStaff(const QJsonObject& answer)
{
    const QJsonArray orders = flatOrdersOf(answer);
    env->previousRevenueByWaiters = aggregateRevenueByField(orders, QStringLiteral("user_name"),
                                                            QStringLiteral("created_by"));
    env->previousRevenueByClients = aggregateRevenueByField(orders, QStringLiteral("client_name"),
                                                            QStringLiteral("client_id"));
    env->notify(AppEnv::Figures);
}

void KPNolvApiHandler::updateRevenueByHours(const QJsonObject& answer)
{
    env->revenueByHours =
            aggregateRevenueByHours(flatOrdersOf(answer), env->periodStart, env->periodEnd);
    env->notify(AppEnv::Figures);
}

void KPNolvApiHandler::updatePreviousRevenueByHours(const QJsonObject& answer)
{
    // In columns of the current period's kind, as many as the comparison's own days take: the
    // chart sets the two series side by side, and no day of the comparison falls outside them.
    const BucketsPeriod period = bucketsPeriod(env->previousPeriodStart, env->previousPeriodEnd);
    // The span comes from the comparison period, while the kind of column comes from the current
    // one.
    RevenueBuckets buckets(period.from, period.to, period.fixed, currentBucketsShape());
    buckets.setSelection(env->selectedPointUuids, env->selectedShiftUuids);
    env->previousRevenueByHours = buckets.aggregate(flatOrdersOf(answer));
    env->notify(AppEnv::Figures);
}

// Builds the current period's columns only to ask for their shape; no orders are counted. It goes
// through bucketsPeriod() like the current chart, so both start from the same span.
RevenueBuckets::Shape KPNolvApiHandler::currentBucketsShape() const
{
    const BucketsPeriod current = bucketsPeriod(env->periodStart, env->periodEnd);
    return RevenueBuckets(current.from, current.to, current.fixed).shape();
}

void KPNolvApiHandler::updateTopDishes(const QJsonObject& answer)
{
    env->topDishes = getTopDishes(answer.value(QLatin1String("items")).toArray(), 5);
    env->notify(AppEnv::Figures);
}

// Counts the dishes from the orders themselves, then wraps them as an "items" answer. Both sources
// thus pass through updateTopDishes() and get the same cut to five.
void KPNolvApiHandler::updateTopDishesFromOrders(const QJsonObject& answer)
{
    const QJsonArray items = DishSales::fromOrders(ordersOf(answer), env->selectedShiftUuids,
                                                   env->selectedPointUuids);
    updateTopDishes(QJsonObject{{QLatin1String("items"), items}});
}

// Merges the payment types of the shifts of the selected points into one list. The result replaces
// the stored one even when no shift matches, so an empty answer clears the old comparison.
void KPNolvApiHandler::updatePreviousPaymentTypes(const QJsonObject& answer)
{
    const QSet<QString> points(env->selectedPointUuids.cbegin(), env->selectedPointUuids.cend());
    QJsonArray paymentTypes;
    const QJsonArray shifts = answer.value(kShifts).toArray();
    for (const QJsonValue& value : shifts) {
        const QJsonObject shift = value.toObject();
        if (!points.isEmpty()
            && !points.contains(JsonRead::toText(JsonRead::at(shift, {"point", "uuid"}))))
            continue;
        paymentTypes = Point::mergePaymentTypes(
                paymentTypes, shift.value(QLatin1String("paymentTypes")).toArray());
    }
    env->previousPaymentTypes = paymentTypes;
    env->notify(AppEnv::Figures);
}

// Fills two totals in one pass: the business takes each shift, the point figures only those of the
// selected points. With revenue 100 at point A, 50 at point B and A selected, the business gets
// 150 and the point 100.
void KPNolvApiHandler::updatePreviousPeriodSummary(const QJsonObject& answer)
{
    const QSet<QString> points(env->selectedPointUuids.cbegin(), env->selectedPointUuids.cend());
    ShiftTotals business;
    ShiftTotals selected;
    const QJsonArray shifts = answer.value(kShifts).toArray();
    for (const QJsonValue& value : shifts) {
        const QJsonObject shift = value.toObject();
        business.addShift(shift, false);
        if (points.isEmpty()
            || points.contains(JsonRead::toText(JsonRead::at(shift, {"point", "uuid"}))))
            selected.addShift(shift, false);
    }
    setComparisonFigures(business, *env->business);
    emit env->business->changed();
    setComparisonFigures(selected, *env->point);
    emit env->point->changed();
}

// Gathers the choices and the time span in one value, so the count can work from it without asking
// env again. It uses bucketsPeriod(), as the hourly charts do, and so follows the same rule for
// selected shifts.
SummarySelection KPNolvApiHandler::summarySelection(const QDateTime& start, const QDateTime& end,
                                                    bool dishesFromOrders,
                                                    const QDateTime& now) const
{
    const BucketsPeriod period = bucketsPeriod(start, end, now);
    SummarySelection selection;
    selection.pointUuids = env->selectedPointUuids;
    selection.shiftUuids = env->selectedShiftUuids;
    selection.bucketsFrom = period.from;
    selection.bucketsTo = period.to;
    selection.bucketsFixed = period.fixed;
    selection.dishesFromOrders = dishesFromOrders;
    return selection;
}

SummarySelection KPNolvApiHandler::previousSummarySelection() const
{
    SummarySelection selection =
            summarySelection(env->previousPeriodStart, env->previousPeriodEnd, false);
    selection.staffOfShiftsOnly = false;
    // Gives the comparison the column kind of the current period, as
    // updatePreviousRevenueByHours() does, so the two series can stand side by side.
    selection.bucketsShape = currentBucketsShape();
    return selection;
}

void KPNolvApiHandler::applySummaryFigures(const SummaryFigures& figures)
{
    env->revenueByWaiters = figures.revenueByWaiters;
    env->revenueByClients = figures.revenueByClients;
    env->revenueByHours = figures.revenueByHours;
    // When the summary did not count dishes, its list says nothing about them. The stored top
    // dishes then stay, as updateTopDishes() may have set them from another answer.
    if (figures.countedTopDishes)
        env->topDishes = figures.topDishes;
    env->notify(AppEnv::Figures);
}

// Dishes are not taken over here: previousSummarySelection() does not ask for them to be counted
// from orders.
void KPNolvApiHandler::applyPreviousSummaryFigures(const SummaryFigures& figures)
{
    env->previousRevenueByWaiters = figures.revenueByWaiters;
    env->previousRevenueByClients = figures.revenueByClients;
    env->previousRevenueByHours = figures.revenueByHours;
    env->notify(AppEnv::Figures);
}

// --- Cash journal -----------------------------------------------------------------------------

QList<CashJournal::PointShift> KPNolvApiHandler::journalPoints() const
{
    // Makes one journal entry per row of the point model, with the opening and closing of its
    // current shift. Numbers that the model does not have read as 0 and texts as empty.
    const PointModel* points = env->pointModel;
    QList<CashJournal::PointShift> shifts;
    for (int row = 0; row < points->rowCount(); ++row) {
        const QModelIndex index = points->index(row);
        const auto value = [&](int role) {
            return points->data(index, role);
        };
        CashJournal::PointShift shift;
        shift.pointId = value(PointModel::IdRole).toInt();
        shift.shiftNumber = value(PointModel::CurrentShiftNumberRole).toInt();
        shift.shiftUuid = value(PointModel::CurrentShiftUuidRole).toString();
        shift.openedAt = value(PointModel::CurrentShiftCreatedAtRole).toLongLong();
        shift.closedAt = value(PointModel::CurrentShiftClosedAtRole).toLongLong();
        shift.openingAmount = value(PointModel::CreatedShiftAmountRole).toLongLong();
        shift.openingComment = value(PointModel::CreatedShiftCommentRole).toString();
        shift.closingAmount = value(PointModel::ClosedShiftAmountRole).toLongLong();
        shift.closingComment = value(PointModel::ClosedShiftCommentRole).toString();
        shifts.append(shift);
    }
    return shifts;
}

// Joins the transactions of the answer with the shifts of the points now in the model, so the
// points have to be loaded first for their openings and closings to appear.
QJsonObject KPNolvApiHandler::cashJournalOf(const QJsonObject& answer) const
{
    return CashJournal(transactionTypeTitles)
            .build(answer.value(QLatin1String("transactions")).toArray(), journalPoints());
}

void KPNolvApiHandler::updateTransactionsPageInfo(const QJsonObject& answer)
{
    TransactionModel* journal = env->transactionModel;
    journal->update(cashJournalOf(answer));
    // Has to follow update(), so that the amounts are taken from the new journal and not from the
    // one it replaces.
    journal->amountsByPoinId(0);
    env->notify(AppEnv::Figures);
}

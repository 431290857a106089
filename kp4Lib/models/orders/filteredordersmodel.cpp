/*
 * Narrows an order list to the rows that pass a set of chosen filters. Setters hand a small edit
 * to change(), which applies it to a copy of the current filters, keeps the result and, when
 * asked, makes the proxy test its rows again. That test runs in filterAcceptsRow(), which looks up
 * the order behind a row, compares it with the stored filters and rejects it at the first one that
 * fails. A setter called with isInvalidate = false stores its filter without testing the rows
 * again.
 */
#include "models/orders/filteredordersmodel.h"

#include "entities/order.h"
#include "models/orders/ordermodel.h"

#include <algorithm>

namespace {

// Qt 6.4 compares integer lists with memcmp and hands it a null pointer when one side is an
// empty list that never allocated and the other was emptied with clear().
bool sameIds(const QList<int>& a, const QList<int>& b)
{
    // The sizes must match first: std::equal with three iterators reads as many elements of b as a
    // has, and would run past a shorter b.
    return a.size() == b.size() && std::equal(a.cbegin(), a.cend(), b.cbegin());
}

} // namespace

FilteredOrdersModel::FilteredOrdersModel(OrderModel* source, QObject* parent)
    : QSortFilterProxyModel(parent)
    , m_source(source)
{
    setSourceModel(source);
    // Rows that the source inserts later, such as a further page of orders, are filtered as they
    // arrive.
    setDynamicSortFilter(true);
}

// change() takes equal filters to mean that nothing happened, so a field added to Filters must be
// compared here too, or an edit of it alone would be dropped. Lists compare in order: the same
// uuids in another order count as a change.
bool FilteredOrdersModel::Filters::operator==(const Filters& other) const
{
    return pointUuids == other.pointUuids && paymentStatuses == other.paymentStatuses
           && paymentMethods == other.paymentMethods && sourceTypes == other.sourceTypes
           && search == other.search && amountFilterOn == other.amountFilterOn
           && minAmount == other.minAmount && maxAmount == other.maxAmount
           && periodFilterOn == other.periodFilterOn && periodStart == other.periodStart
           && periodEnd == other.periodEnd && shiftUuids == other.shiftUuids
           && sameIds(userIds, other.userIds) && clientUuids == other.clientUuids;
}

void FilteredOrdersModel::change(const std::function<void(Filters&)>& edit, bool isInvalidate)
{
    Filters filters = m_filters;
    edit(filters);
    // An edit that changes nothing is skipped unless a re-filter is still owed. Say a setter
    // called with false stores a list and sets the pending flag; the same call with true then
    // finds equal filters, yet goes on to invalidateFilter() and clears the flag.
    if (filters == m_filters && !(isInvalidate && m_invalidationPending))
        return;
    m_filters = std::move(filters);
    m_invalidationPending = !isInvalidate;
    if (isInvalidate)
        invalidateFilter();
}

QString FilteredOrdersModel::paymentStatusFilterKey(bool isCanceled, bool isReturned,
                                                    bool isPartlyReturned, bool isPaid,
                                                    bool isPartlyPaid)
{
    // A cancelled order matches no payment status.
    if (isCanceled)
        return {};
    // The first flag that is set wins, so the order of the checks is the rule: an order both paid
    // and returned gets "isReturned" and is not found under "isPaid".
    if (isReturned)
        return QStringLiteral("isReturned");
    if (isPartlyReturned)
        return QStringLiteral("isPartlyReturned");
    if (isPaid)
        return QStringLiteral("isPaid");
    if (isPartlyPaid)
        return QStringLiteral("isPartlyPaid");
    return QStringLiteral("isNotPaid");
}

void FilteredOrdersModel::filterByPointUuids(const QStringList& pointUuids, bool isInvalidate)
{
    change([&](Filters& f) { f.pointUuids = pointUuids; }, isInvalidate);
}

void FilteredOrdersModel::filterByAllBusiness(bool isInvalidate)
{
    filterByPointUuids({}, isInvalidate);
}

void FilteredOrdersModel::filterByPaymentStatuses(const QStringList& filters, bool isInvalidate)
{
    change([&](Filters& f) { f.paymentStatuses = filters; }, isInvalidate);
}

void FilteredOrdersModel::filterByPaymentMethods(const QStringList& filters, bool isInvalidate)
{
    change([&](Filters& f) { f.paymentMethods = filters; }, isInvalidate);
}

void FilteredOrdersModel::filterBySourceTypes(const QStringList& filters, bool isInvalidate)
{
    change([&](Filters& f) { f.sourceTypes = filters; }, isInvalidate);
}

void FilteredOrdersModel::filterByOrderAmount(int minAmount, int maxAmount, bool isInvalidate)
{
    change(
            [&](Filters& f) {
                f.amountFilterOn = true;
                f.minAmount = minAmount;
                f.maxAmount = maxAmount;
            },
            isInvalidate);
}

void FilteredOrdersModel::resetOrderAmountFilter(bool isInvalidate)
{
    change(
            [](Filters& f) {
                // Zeroing the unused bounds restores the default state, so a second reset compares
                // equal in change().
                f.amountFilterOn = false;
                f.minAmount = 0;
                f.maxAmount = 0;
            },
            isInvalidate);
}

// The period and the shifts exclude each other.
void FilteredOrdersModel::filterByPeriod(const QDateTime& start, const QDateTime& end,
                                         bool isInvalidate)
{
    change(
            [&](Filters& f) {
                // One edit switches the period on and the shifts off, so both take effect in a
                // single filtering.
                f.periodFilterOn = true;
                f.shiftUuids.clear();
                f.periodStart = start;
                f.periodEnd = end;
            },
            isInvalidate);
}

void FilteredOrdersModel::filterByShiftUuids(const QStringList& uuids, bool isInvalidate)
{
    change(
            [&](Filters& f) {
                // An empty list still switches the period off, which leaves the orders unfiltered
                // by time.
                f.shiftUuids = uuids;
                f.periodStart = {};
                f.periodEnd = {};
                f.periodFilterOn = false;
            },
            isInvalidate);
}

void FilteredOrdersModel::filterByUserIds(const QList<int>& ids, bool isInvalidate)
{
    change([&](Filters& f) { f.userIds = ids; }, isInvalidate);
}

void FilteredOrdersModel::filterByClientUuids(const QStringList& uuids, bool isInvalidate)
{
    change([&](Filters& f) { f.clientUuids = uuids; }, isInvalidate);
}

void FilteredOrdersModel::filterBySearch(const QString& name)
{
    if (name == m_filters.search)
        return;
    change([&](Filters& f) { f.search = name; }, true);
    emit searchTextChanged();
}

void FilteredOrdersModel::clearFilters()
{
    // Read before change() replaces the filters; afterwards the old search text is gone.
    const bool searched = !m_filters.search.isEmpty();
    change([](Filters& f) { f = Filters(); }, true);
    if (searched)
        emit searchTextChanged();
}

bool FilteredOrdersModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (sourceParent.isValid())
        return false;
    const Order* order = m_source->at(sourceRow);
    if (!order)
        return false;
    const auto excludes = [](const auto& list, const auto& value) {
        // An empty list means that the filter is off, not that nothing is allowed.
        return !list.isEmpty() && !list.contains(value);
    };
    const Filters& f = m_filters;
    if (excludes(f.pointUuids, order->pointUuid))
        return false;
    if (!passesPayment(*order))
        return false;
    // Both bounds belong to the range: with 10000 to 50000, an order of 50000 passes and one of
    // 50001 does not.
    if (f.amountFilterOn && (order->totalMoney < f.minAmount || order->totalMoney > f.maxAmount))
        return false;
    if (excludes(f.sourceTypes, order->sourceType))
        return false;
    if (!passesSearch(*order) || !passesTime(*order))
        return false;
    return !excludes(f.userIds, order->createdBy) && !excludes(f.clientUuids, order->clientUuid);
}

bool FilteredOrdersModel::passesPayment(const Order& order) const
{
    const QStringList& statuses = m_filters.paymentStatuses;
    if (!statuses.isEmpty()
        && !statuses.contains(paymentStatusFilterKey(order.isCanceled, order.isReturned,
                                                     order.isPartlyReturned, order.isPaid,
                                                     order.isPartlyPaid)))
        return false;
    const QStringList& methods = m_filters.paymentMethods;
    if (methods.isEmpty())
        return true;
    // An order paid in several ways passes when any of them is chosen.
    return (order.isContainsCashPayment && methods.contains(QLatin1String("cash")))
           || (order.isContainsCashlessPayment && methods.contains(QLatin1String("cashless")))
           || (order.isContainsBonusPayment && methods.contains(QLatin1String("bonus")));
}

bool FilteredOrdersModel::passesSearch(const Order& order) const
{
    const QString& text = m_filters.search;
    if (text.isEmpty())
        return true;
    const auto has = [&text](const QString& field) {
        return field.contains(text, Qt::CaseInsensitive);
    };
    // The number is matched as text, so "12" finds orders 12, 112 and 1205.
    return has(QString::number(order.number)) || has(order.userName) || has(order.tableName)
           || has(order.hallName) || has(order.clientName);
}

bool FilteredOrdersModel::passesTime(const Order& order) const
{
    const Filters& f = m_filters;
    if (f.periodFilterOn) {
        // An order without an opening time lies before any period.
        const QDateTime& opened = order.openDate;
        // An invalid start or end leaves that side open, and a time equal to a bound is inside.
        if (!opened.isValid() || (f.periodStart.isValid() && opened < f.periodStart)
            || (f.periodEnd.isValid() && opened > f.periodEnd))
            return false;
    }
    return f.shiftUuids.isEmpty() || f.shiftUuids.contains(order.shiftUuid);
}

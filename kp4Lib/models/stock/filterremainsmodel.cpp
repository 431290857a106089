/*
 * Filters and orders the remains through one proxy. The filter setters hand their value to
 * changeFilter(), and filterAcceptsRow() requires all conditions at once. The two sort setters
 * each store their own key and then call applySort(), so switching one key leaves the other in
 * force, and lessThan() weighs quantity before name.
 */
#include "models/stock/filterremainsmodel.h"

#include "models/stock/remainsmodel.h"

FilterRemainsModel::FilterRemainsModel(RemainsModel* source, QObject* parent)
    : SourceFilterProxyModel(source, parent)
{}

void FilterRemainsModel::filterByWarehouseId(int warehouseId)
{
    changeFilter(m_warehouseId, warehouseId);
}

void FilterRemainsModel::filterByCategoryId(int categoryId)
{
    changeFilter(m_categoryId, categoryId);
}

void FilterRemainsModel::filterByCriticalQuantity(bool isFilter)
{
    changeFilter(m_criticalOnly, isFilter);
}

void FilterRemainsModel::sortByQuantity(bool isSort, SortParam sortParam)
{
    // A key stored with NONE is not in use even when isSort is true.
    m_quantityKey = {isSort, sortParam};
    applySort();
}

void FilterRemainsModel::sortByRemainsName(bool isSort, SortParam sortParam)
{
    m_nameKey = {isSort, sortParam};
    applySort();
}

void FilterRemainsModel::applySort()
{
    // The order stays ascending because lessThan() applies each key's direction itself. sort()
    // with an unchanged column and order may return without sorting, so invalidate() is what makes
    // changed keys take effect.
    sort(0, Qt::AscendingOrder);
    invalidate();
}

bool FilterRemainsModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    const auto value = [this, sourceRow](int role) {
        return sourceValue(sourceRow, role);
    };
    // A warehouse or category id of 0 means no restriction.
    return (m_warehouseId == 0 || value(RemainsModel::warehouseIdRole).toInt() == m_warehouseId)
           && (m_categoryId == 0 || value(RemainsModel::categoryIdRole).toInt() == m_categoryId)
           && matchesSearchText(value(RemainsModel::nameRole).toString())
           && (!m_criticalOnly || value(RemainsModel::isCriticalRole).toBool());
}

bool FilterRemainsModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    if (m_quantityKey.inUse()) {
        const double a = left.data(RemainsModel::quantityRole).toDouble();
        const double b = right.data(RemainsModel::quantityRole).toDouble();
        // Equal quantities fall through to the name key: 5 and 5 with names "A" and "B" put "B"
        // first when the name key is DESC.
        if (a != b)
            return m_quantityKey.direction == ASC ? a < b : a > b;
    }
    if (m_nameKey.inUse()) {
        // By character code, not locale collation, so the order does not depend on the machine.
        const int order = QString::compare(left.data(RemainsModel::nameRole).toString(),
                                           right.data(RemainsModel::nameRole).toString(),
                                           Qt::CaseInsensitive);
        return m_nameKey.direction == ASC ? order < 0 : order > 0;
    }
    // Reached only when the name key is off; the source row order then settles the comparison.
    return left.row() < right.row();
}

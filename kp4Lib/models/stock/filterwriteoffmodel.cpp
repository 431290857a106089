/*
 * Shows the write-offs of one warehouse, or of all, that match the search, and sums the amounts of
 * the rows shown. The total is not stored: totalAmount() recomputes it on each read, so source
 * changes, search changes and a changed warehouse each have to emit totalAmountChanged.
 */
#include "models/stock/filterwriteoffmodel.h"

#include "entities/saturating.h"
#include "models/stock/writeoffmodel.h"

FilterWriteOffModel::FilterWriteOffModel(WriteOffModel* source, QObject* parent)
    : SourceFilterProxyModel(source, parent)
{
    // After the base's own connections, so the view has taken a change in before the total is
    // announced.
    connect(source, &QAbstractItemModel::modelReset, this,
            &FilterWriteOffModel::totalAmountChanged);
    connect(source, &QAbstractItemModel::dataChanged, this,
            &FilterWriteOffModel::totalAmountChanged);
    connect(source, &QAbstractItemModel::rowsInserted, this,
            &FilterWriteOffModel::totalAmountChanged);
    connect(source, &QAbstractItemModel::rowsRemoved, this,
            &FilterWriteOffModel::totalAmountChanged);
    connect(this, &SourceFilterProxyModel::searchTextChanged, this,
            &FilterWriteOffModel::totalAmountChanged);
}

double FilterWriteOffModel::totalAmount() const
{
    double total = 0;
    // Walks the proxy's own rows, so write-offs hidden by the filter stay out of the sum; no rows
    // give 0.
    for (int row = 0; row < rowCount(); ++row)
        addSaturating(total, index(row, 0).data(WriteOffModel::amountRole).toDouble());
    return total;
}

void FilterWriteOffModel::filterByWarehouseId(int warehouseId)
{
    if (changeFilter(m_warehouseId, warehouseId))
        emit totalAmountChanged();
}

bool FilterWriteOffModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    // The warehouse test comes first and cannot be made up for by a text match; 0 lets every
    // warehouse through.
    if (m_warehouseId != 0
        && sourceValue(sourceRow, WriteOffModel::warehouseIdRole).toInt() != m_warehouseId)
        return false;
    if (searchText().isEmpty())
        return true;
    // One matching text out of the four is enough.
    for (const int role : {WriteOffModel::warehouseNameRole, WriteOffModel::reasonNameRole,
                           WriteOffModel::commentRole, WriteOffModel::createdByNameRole}) {
        if (matchesSearchText(sourceValue(sourceRow, role).toString()))
            return true;
    }
    return false;
}

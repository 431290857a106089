/*
 * Searches points by name and address, and filters again when either text changes in the source.
 */
#include "models/picklists/filteredpointsmodel.h"

#include "models/picklists/pointmodel.h"

FilteredPointsModel::FilteredPointsModel(PointModel* source, QObject* parent)
    : SearchFilterProxyModel(source, {PointModel::NameRole, PointModel::AddressRole}, parent)
{
    connect(source, &QAbstractItemModel::dataChanged, this,
            &FilteredPointsModel::handleSourceDataChanged);
}

void FilteredPointsModel::handleSourceDataChanged(const QModelIndex&, const QModelIndex&,
                                                  const QList<int>& roles)
{
    // By Qt's convention an empty role list means that any role may have changed, so it counts as
    // a text change.
    if (roles.isEmpty() || roles.contains(PointModel::NameRole)
        || roles.contains(PointModel::AddressRole)) {
        invalidateFilter();
    }
}

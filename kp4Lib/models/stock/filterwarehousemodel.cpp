#include "models/stock/filterwarehousemodel.h"

#include "models/stock/warehousemodel.h"

FilterWarehouseModel::FilterWarehouseModel(WarehouseModel* source, QObject* parent)
    : SourceFilterProxyModel(source, parent)
{}

void FilterWarehouseModel::filterByPointId(int id)
{
    changeFilter(m_pointId, id);
}

bool FilterWarehouseModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    const int pointId = sourceValue(sourceRow, WarehouseModel::pointIdRole).toInt();
    if (m_pointId != 0)
        return pointId == m_pointId;
    // A real warehouse that happens to be called "Все" must not pass for the all-warehouses row.
    const QString name = sourceValue(sourceRow, WarehouseModel::nameRole).toString();
    return !(name == QStringLiteral("Все") && pointId != 0);
}

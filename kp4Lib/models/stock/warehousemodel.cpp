/*
 * Turns the server's warehouse list into rows with a summary row in front, and answers lookups and
 * sums over them. update filters the JSON, builds entities, lets makeAllWarehousesRow sum them and
 * hands the finished list to resetRows. The queries scan the rows anew on each call, so they
 * reflect the current list without a cache.
 */
#include "models/stock/warehousemodel.h"

#include "entities/saturating.h"

namespace {

bool isKeptWarehouse(const QJsonObject& json)
{
    // A missing is_active reads as false and drops the warehouse. A null or missing deleted_at
    // reads as an empty string and keeps it.
    return json.value(QStringLiteral("is_active")).toBool()
           && json.value(QStringLiteral("deleted_at")).toString().isEmpty();
}

} // namespace

WarehouseModel::WarehouseModel(QObject* parent)
    : EntityListModel(parent)
{}

QHash<int, QByteArray> WarehouseModel::roleNames() const
{
    return {{idRole, "idRole"},
            {uuidRole, "uuidRole"},
            {pointIdRole, "pointIdRole"},
            {isActiveRole, "isActiveRole"},
            {nameRole, "nameRole"},
            {totalAmountRole, "totalAmountRole"},
            {pointUuidRole, "pointUuidRole"}};
}

QVariant WarehouseModel::roleValue(const Warehouse& row, int role) const
{
    switch (role) {
    case idRole:
        return row.id;
    case uuidRole:
        return row.uuid;
    case pointIdRole:
        return row.pointId;
    case isActiveRole:
        return row.isActive;
    case nameRole:
        return row.name;
    case totalAmountRole:
        return row.totalAmount;
    case pointUuidRole:
        return row.pointUuid;
    default:
        return {};
    }
}

void WarehouseModel::update(const QJsonObject& data)
{
    QList<Warehouse*> warehouses;
    const QJsonArray elements = data.value(QStringLiteral("warehouses")).toArray();
    for (const QJsonValue& element : elements) {
        if (isKeptWarehouse(element.toObject()))
            warehouses.append(entityFrom(element.toObject()));
    }
    // The sum is taken before the summary row joins the list, so it cannot count itself: stocks of
    // 700 and 300 give a first row of 1000. With no kept warehouse the list still has this row.
    warehouses.prepend(makeAllWarehousesRow(warehouses));
    resetRows(std::move(warehouses));
}

Warehouse* WarehouseModel::makeAllWarehousesRow(const QList<Warehouse*>& warehouses) const
{
    // The new row belongs to the caller, which puts it in the list for resetRows.
    auto* all = new Warehouse;
    all->id = 0;
    all->uuid = QStringLiteral("all");
    all->name = tr("Все");
    for (const Warehouse* warehouse : warehouses)
        addSaturating(all->totalAmount, warehouse->totalAmount);
    return all;
}

QJsonObject WarehouseModel::byId(int id) const
{
    for (const Warehouse* warehouse : rows()) {
        // The first match wins. After an update id 0 finds the summary row, and an unknown id
        // gives an empty object.
        if (warehouse->id == id)
            return warehouse->toJson();
    }
    return {};
}

void WarehouseModel::clearModel()
{
    // The summary row goes too, so the list is empty until rows are added again.
    resetRows({});
}

void WarehouseModel::append(Warehouse* warehouse)
{
    prependRow(warehouse);
}

qint64 WarehouseModel::totalAmountByPointId(int pointId) const
{
    qint64 total = 0;
    for (const Warehouse* warehouse : rows()) {
        if (warehouse->pointId == pointId)
            addSaturating(total, warehouse->totalAmount);
    }
    return total;
}

int WarehouseModel::countByPointId(int pointId) const
{
    return int(std::count_if(rows().cbegin(), rows().cend(),
                             [pointId](const Warehouse* w) { return w->pointId == pointId; }));
}

/*
 * Holds the order statuses as a flat list for views and for colour lookups by name. An update
 * rebuilds the whole list from one answer, with a built-in "all" row first and the active statuses
 * after it in answer order. Order counts arrive separately through updateStatusCount and are lost
 * at the next rebuild, so they have to be set again after each update.
 */
#include "models/orders/orderstatusesmodel.h"

#include <QJsonArray>

OrderStatusesModel::OrderStatusesModel(QObject* parent)
    : QAbstractListModel(parent)
{}

int OrderStatusesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_statuses.size());
}

QVariant OrderStatusesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_statuses.size())
        return {};
    const OrderStatus& status = m_statuses.at(index.row());
    switch (role) {
    case nameRole:
        return status.name;
    case titleRole:
        return status.title;
    case colorRole:
        return status.color;
    case isActiveRole:
        return status.isActive;
    case createdAtRole:
        return status.createdAt;
    case updatedAtRole:
        return status.updatedAt;
    case ordersCountRole:
        return status.ordersCount;
    default:
        return {};
    }
}

QHash<int, QByteArray> OrderStatusesModel::roleNames() const
{
    return {
            {nameRole, "nameRole"},
            {titleRole, "titleRole"},
            {colorRole, "colorRole"},
            {isActiveRole, "isActiveRole"},
            {createdAtRole, "createdAtRole"},
            {updatedAtRole, "updatedAtRole"},
            {ordersCountRole, "ordersCountRole"},
    };
}

void OrderStatusesModel::update(const QJsonObject& object)
{
    beginResetModel();
    m_statuses.clear();
    // This row is made here, not read from the answer, so it is present even when "statuses" is
    // missing or empty. Its colour is in Qt's #AARRGGBB form: alpha 00 makes it fully transparent.
    OrderStatus all;
    all.name = QStringLiteral("all");
    all.title = QStringLiteral("Все");
    all.color = QStringLiteral("#00000000");
    all.isActive = true;
    m_statuses.append(all);
    const QJsonArray statuses = object.value(QLatin1String("statuses")).toArray();
    for (const QJsonValue& value : statuses) {
        // A status without "is_active" reads as inactive and is dropped, so a colour lookup for
        // its name gives an empty string.
        OrderStatus status = OrderStatus::fromJSON(value.toObject());
        if (status.isActive)
            m_statuses.append(std::move(status));
    }
    endResetModel();
}

QString OrderStatusesModel::colorByName(const QString& name) const
{
    const int row = rowOf(name);
    return row < 0 ? QString() : m_statuses.at(row).color;
}

QHash<QString, QString> OrderStatusesModel::colorsByName() const
{
    QHash<QString, QString> colors;
    colors.reserve(m_statuses.size());
    // The first of two statuses of one name is the one rowOf finds.
    for (const OrderStatus& status : m_statuses) {
        // With two rows named "new", first red and then blue, the map keeps red, just as
        // colorByName would answer.
        if (!colors.contains(status.name))
            colors.insert(status.name, status.color);
    }
    return colors;
}

void OrderStatusesModel::clearModel()
{
    beginResetModel();
    m_statuses.clear();
    endResetModel();
}

// A name that has no row is ignored. Only the count role is announced, so views need not read the
// other roles again.
void OrderStatusesModel::updateStatusCount(const QString& name, int count)
{
    const int row = rowOf(name);
    if (row < 0)
        return;
    m_statuses[row].ordersCount = count;
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed, {ordersCountRole});
}

int OrderStatusesModel::rowOf(const QString& name) const
{
    for (int row = 0; row < m_statuses.size(); ++row) {
        if (m_statuses.at(row).name == name)
            return row;
    }
    return -1;
}

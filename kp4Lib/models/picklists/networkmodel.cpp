/*
 * Keeps the list of networks for views, filled from the "networks" array of an answer. Both update
 * and clearModel go through resetRows, which swaps the whole list, so there is no merging with
 * earlier rows. Views read the values through roleValue, by the names that roleNames gives.
 */
#include "models/picklists/networkmodel.h"

NetworkModel::NetworkModel(QObject* parent)
    : EntityListModel(parent)
{}

// QML delegates use these strings, so renaming one breaks its bindings without a compile error. A
// new role needs an entry here and a case in roleValue.
QHash<int, QByteArray> NetworkModel::roleNames() const
{
    return {{idRole, "idRole"},
            {nameRole, "nameRole"},
            {addressRole, "addressRole"},
            {logoBase64Role, "logoBase64Role"},
            {posTypeRole, "posTypeRole"},
            {countPointsRole, "countPointsRole"},
            {lastRevenueRole, "lastRevenueRole"},
            {lastProfitRole, "lastProfitRole"},
            {revenueRole, "revenueRole"},
            {profitRole, "profitRole"}};
}

QVariant NetworkModel::roleValue(const Network& row, int role) const
{
    switch (role) {
    case idRole:
        return row.id();
    case nameRole:
        return row.name();
    case addressRole:
        return row.address();
    case logoBase64Role:
        return row.logoBase64();
    case posTypeRole:
        return row.posType();
    case countPointsRole:
        return row.countPoints();
    case lastRevenueRole:
        return row.lastRevenueSum();
    case lastProfitRole:
        return row.lastProfitSum();
    case revenueRole:
        return row.revenueSum();
    case profitRole:
        return row.profitSum();
    default:
        return {};
    }
}

// A missing or non-array "networks" reads as an empty array, so such an answer empties the list.
void NetworkModel::update(const QJsonObject& data)
{
    QList<Network*> networks;
    const QJsonArray elements = data.value(QStringLiteral("networks")).toArray();
    for (const QJsonValue& element : elements)
        networks.append(Network::parse(element.toObject()));
    resetRows(std::move(networks));
}

void NetworkModel::clearModel()
{
    resetRows({});
}

// Scans from the first row and gives nullptr for an unknown id. Look the network up again after
// update or clearModel, as both replace the rows.
Network* NetworkModel::byId(int id) const
{
    for (Network* network : rows()) {
        if (network->id() == id)
            return network;
    }
    return nullptr;
}

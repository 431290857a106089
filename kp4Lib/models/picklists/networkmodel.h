/*
 * Declares the list model of networks, whose roles and row values are defined here while the row
 * storage comes from the base template.
 */
#pragma once

#include "entities/network.h"
#include "models/base/entitylistmodel.h"

// Networks (chains of points of sale).
class NetworkModel : public EntityListModel<Network>
{
    Q_OBJECT

public:
    // Numbering starts just above Qt::UserRole, clear of Qt's built-in roles.
    enum Roles {
        idRole = Qt::UserRole + 1,
        nameRole,
        addressRole,
        logoBase64Role,
        posTypeRole,
        countPointsRole,
        lastRevenueRole,
        lastProfitRole,
        revenueRole,
        profitRole,
    };
    Q_ENUM(Roles)

    explicit NetworkModel(QObject* parent = nullptr);

    QHash<int, QByteArray> roleNames() const override;
    void clearModel();
    Network* byId(int id) const;

public slots:
    void update(const QJsonObject& data);

protected:
    QVariant roleValue(const Network& row, int role) const override;
};

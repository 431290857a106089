#pragma once

#include "entities/warehouse.h"
#include "models/base/entitylistmodel.h"

// The active warehouses of the account, always headed by a synthetic all-warehouses row
// ("Все", id 0) whose stock value is the sum of the others.
class WarehouseModel : public EntityListModel<Warehouse>
{
    Q_OBJECT

public:
    enum Roles {
        idRole = Qt::UserRole + 1,
        uuidRole,
        pointIdRole,
        isActiveRole,
        nameRole,
        totalAmountRole,
        pointUuidRole,
    };
    Q_ENUM(Roles)

    explicit WarehouseModel(QObject* parent = nullptr);

    QHash<int, QByteArray> roleNames() const override;

    void clearModel();
    void append(Warehouse* warehouse);
    qint64 totalAmountByPointId(int pointId) const;
    int countByPointId(int pointId) const;

public slots:
    void update(const QJsonObject& data);
    QJsonObject byId(int id) const;

protected:
    QVariant roleValue(const Warehouse& row, int role) const override;

private:
    Warehouse* makeAllWarehousesRow(const QList<Warehouse*>& warehouses) const;
};

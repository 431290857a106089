#pragma once

#include "models/orders/orderstatus.h"

#include <QAbstractListModel>
#include <QHash>
#include <QJsonObject>
#include <QList>

// The active order statuses of the account, led by an "all" row. The order flattening asks it
// for the colour of each order's status.
class OrderStatusesModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Roles {
        nameRole = Qt::UserRole + 1,
        titleRole,
        colorRole,
        isActiveRole,
        createdAtRole,
        updatedAtRole,
        ordersCountRole,
    };
    Q_ENUM(Roles)

    explicit OrderStatusesModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString colorByName(const QString& name) const;
    // Every status's colour by its name, as colorByName gives them: a copy that another thread
    // may read while the model changes.
    QHash<QString, QString> colorsByName() const;
    void updateStatusCount(const QString& name, int count);

public slots:
    void update(const QJsonObject& object);
    // No statuses, not even "Все": as before the first answer.
    void clearModel();

private:
    int rowOf(const QString& name) const;

    QList<OrderStatus> m_statuses;
};

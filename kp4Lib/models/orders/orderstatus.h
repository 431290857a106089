#pragma once

#include <QJsonObject>
#include <QString>

// One order status of the owner API, as the order list shows its name and colour.
struct OrderStatus
{
    QString name;
    QString title;
    QString color;
    bool isActive = false;
    qint64 createdAt = 0;
    qint64 updatedAt = 0;
    int ordersCount = 0;

    static OrderStatus fromJSON(const QJsonObject& object);
};

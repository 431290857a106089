#pragma once

#include <QJsonObject>
#include <QString>

// One receipt line of an order: the items of one dish added up.
struct OrderItem
{
    QString uuid;
    QString menu_uuid;
    bool is_deleted = false;
    double quantity = 0;
    qint64 total_amount = 0;
    int menu_price = 0;
    QString menu_name;

    QJsonObject toJson() const;
};

/*
 * Writes one receipt line out as a JSON object whose keys repeat the field names, each present
 * even when its field holds the default.
 */
#include "analytics/orderitem.h"

QJsonObject OrderItem::toJson() const
{
    return QJsonObject{
            {QLatin1String("uuid"), uuid},
            {QLatin1String("menu_uuid"), menu_uuid},
            {QLatin1String("is_deleted"), is_deleted},
            {QLatin1String("quantity"), quantity},
            {QLatin1String("total_amount"), total_amount},
            {QLatin1String("menu_price"), menu_price},
            {QLatin1String("menu_name"), menu_name},
    };
}

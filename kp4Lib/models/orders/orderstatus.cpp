/*
 * Turns one JSON status object into an OrderStatus value, falling back to empty text, false or
 * zero where a field is missing.
 */
#include "models/orders/orderstatus.h"

#include "entities/jsonread.h"

namespace {

// Time stamps come as JSON numbers; text or anything else means "unknown".
qint64 epochSeconds(const QJsonValue& value)
{
    return JsonRead::toTruncatedInt64(value);
}

} // namespace

// The order count is not read from the JSON: it stays 0 until
// OrderStatusesModel::updateStatusCount sets it.
OrderStatus OrderStatus::fromJSON(const QJsonObject& object)
{
    OrderStatus status;
    status.name = object.value(QLatin1String("name")).toString();
    status.title = object.value(QLatin1String("title")).toString();
    status.color = object.value(QLatin1String("color")).toString();
    status.isActive = object.value(QLatin1String("is_active")).toBool();
    status.createdAt = epochSeconds(object.value(QLatin1String("created_at")));
    status.updatedAt = epochSeconds(object.value(QLatin1String("updated_at")));
    return status;
}

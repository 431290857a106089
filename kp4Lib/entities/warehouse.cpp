/*
 * Copies a warehouse between JSON and plain fields, one key at a time. The two directions differ
 * in shape: fromJson takes the point's uuid from the nested "point" object, toJson writes it flat
 * as "point_uuid".
 */
#include "entities/warehouse.h"

#include "entities/jsonread.h"

Warehouse::Warehouse(QObject* parent)
    : QObject(parent)
{}

Warehouse::~Warehouse() = default;

void Warehouse::fromJson(const QJsonObject& json)
{
    using namespace JsonRead;
    id = toInt(json.value(QLatin1String("id")));
    uuid = toText(json.value(QLatin1String("uuid")));
    pointId = toInt(json.value(QLatin1String("point_id")));
    isActive = toBool(json.value(QLatin1String("is_active")));
    name = toText(json.value(QLatin1String("name")));
    totalAmount = toInt64(json.value(QLatin1String("total_amount")));
    pointUuid = toText(at(json, {"point", "uuid"}));
}

QJsonObject Warehouse::toJson() const
{
    // The stock's value goes out as a double, which holds whole kopecks exactly up to 2^53.
    return QJsonObject{
            {QStringLiteral("id"), id},
            {QStringLiteral("uuid"), uuid},
            {QStringLiteral("point_id"), pointId},
            {QStringLiteral("is_active"), isActive},
            {QStringLiteral("name"), name},
            {QStringLiteral("total_amount"), double(totalAmount)},
            {QStringLiteral("point_uuid"), pointUuid},
    };
}

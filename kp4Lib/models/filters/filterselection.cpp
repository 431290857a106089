/*
 * Converts a filter chip between its JSON form and the struct, so that toJson writes the same
 * three keys fromJson reads. The key lives inside data and is looked up on each call.
 */
#include "models/filters/filterselection.h"

FilterSelection FilterSelection::fromJson(const QJsonObject& object)
{
    FilterSelection chip;
    chip.data = object.value(QLatin1String("data")).toObject();
    chip.type = object.value(QLatin1String("type")).toString();
    chip.title = object.value(QLatin1String("title")).toString();
    return chip;
}

QJsonObject FilterSelection::toJson() const
{
    return {{QStringLiteral("data"), data},
            {QStringLiteral("type"), type},
            {QStringLiteral("title"), title}};
}

QString FilterSelection::key() const
{
    return data.value(QLatin1String("key")).toString();
}

#include "pushroutes.h"

#include <QVariantMap>

namespace {

QString textOf(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

} // namespace

bool PushRoutes::isEmptyPayload(const QVariant& payload)
{
    return payload.typeId() != QMetaType::QVariantMap || payload.toMap().isEmpty();
}

QVariant PushRoutes::routeOf(const QVariant& payload)
{
    if (isEmptyPayload(payload))
        return QVariant::fromValue(nullptr);
    const QVariantMap map = payload.toMap();
    const QString type = textOf(map.value(QStringLiteral("routeType"))).trimmed().toLower();
    QString uuid = textOf(map.value(QStringLiteral("routeUuid")));
    if (uuid.isEmpty())
        uuid = textOf(map.value(QStringLiteral("uuid")));
    uuid = uuid.trimmed();
    if (type.isEmpty() || uuid.isEmpty())
        return QVariant::fromValue(nullptr);
    return QVariantMap{{QStringLiteral("type"), type}, {QStringLiteral("uuid"), uuid}};
}

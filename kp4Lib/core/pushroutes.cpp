/*
 * Reduces a payload from QML or C++ to a type and a uuid. Both public methods unwrap it
 * themselves, so either can be called first.
 */
#include "core/pushroutes.h"

#include <QJSValue>
#include <QVariantMap>

namespace {

// A script object handed to a variant parameter arrives wrapped as a script value.
QVariant unwrapped(const QVariant& payload)
{
    if (payload.metaType() == QMetaType::fromType<QJSValue>())
        return payload.value<QJSValue>().toVariant();
    return payload;
}

QString textOf(const QVariant& value)
{
    // A key missing from the map gives a null variant, which thus reads the same as empty text.
    return value.isNull() ? QString() : value.toString();
}

} // namespace

bool PushRoutes::isEmptyPayload(const QVariant& payload)
{
    const QVariant value = unwrapped(payload);
    return value.typeId() != QMetaType::QVariantMap || value.toMap().isEmpty();
}

QVariant PushRoutes::routeOf(const QVariant& payload)
{
    // The null pointer variant reaches a script as null, not undefined.
    if (isEmptyPayload(payload))
        return QVariant::fromValue(nullptr);
    const QVariantMap map = unwrapped(payload).toMap();
    // Lower-casing makes " Order " and "order" one type; the uuid keeps its case.
    const QString type = textOf(map.value(QStringLiteral("routeType"))).trimmed().toLower();
    QString uuid = textOf(map.value(QStringLiteral("routeUuid")));
    if (uuid.isEmpty())
        uuid = textOf(map.value(QStringLiteral("uuid")));
    uuid = uuid.trimmed();
    if (type.isEmpty() || uuid.isEmpty())
        return QVariant::fromValue(nullptr);
    return QVariantMap{{QStringLiteral("type"), type}, {QStringLiteral("uuid"), uuid}};
}

#pragma once

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// Where an opened notification leads. The payload comes from outside (the notification
// service), so every value is read as text whatever its type, and a payload that names no
// route type or no uuid leads nowhere.
class PushRoutes : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // No payload at all: not a map, or a map without keys.
    Q_INVOKABLE static bool isEmptyPayload(const QVariant& payload);
    // {"type": trimmed lower-case text, "uuid": trimmed text}, or null when there is no route.
    // The uuid is "routeUuid", or "uuid" when that is empty.
    Q_INVOKABLE static QVariant routeOf(const QVariant& payload);
};

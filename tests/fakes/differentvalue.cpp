/*
 * Derives a changed value by switching on the held value's type: text and arrays grow, a flag
 * flips, a number goes up by one.
 */
#include "differentvalue.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

QVariant differentValue(const QVariant& held)
{
    switch (held.metaType().id()) {
    case QMetaType::QString:
        return held.toString() + QStringLiteral("·");
    case QMetaType::Bool:
        return !held.toBool();
    case QMetaType::Int:
        return held.toInt() + 1;
    case QMetaType::QDateTime:
        // Adding a day to an invalid moment leaves it invalid, hence equal, so a fixed valid
        // moment is given instead.
        return held.toDateTime().isValid() ? held.toDateTime().addDays(1)
                                           : QDateTime(QDate(2024, 3, 1), QTime(9, 0));
    case QMetaType::QJsonArray: {
        QJsonArray array = held.toJsonArray();
        array.append(QJsonObject{{"name", "Латте"}});
        return array;
    }
    case QMetaType::QJsonObject: {
        QJsonObject object = held.toJsonObject();
        object.insert("added", 1);
        return object;
    }
    default:
        return {};
    }
}

#pragma once

#include <QJsonObject>
#include <QString>

// One filter chip {"type", "title", "data"} as the chips model keeps it.
struct FilterSelection
{
    QJsonObject data;
    QString type;
    QString title;

    // Values of the wrong JSON type read as empty; other keys are dropped.
    static FilterSelection fromJson(const QJsonObject& object);
    QJsonObject toJson() const;
    // "data"."key" as text; empty when missing or not a string.
    QString key() const;
};

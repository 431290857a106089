#pragma once

#include <QJsonObject>
#include <QString>

// One cash-register shift as the shifts list holds it.
struct Shift
{
    int id = 0;
    int pointId = 0;
    QString uuid;
    int number = 0;
    qint64 createdAt = 0; // epoch seconds
    qint64 closedAt = 0;  // epoch seconds; 0 while open
    QString createdByName;
    bool isClosed = false;
    QString pointUuid;
    QString pointName;
    bool isSelected = false;
    int revenue = 0; // kopecks

    // Fills every field but the selection from one shift object of the owner API; a missing or
    // mistyped value gives 0 or an empty text.
    void fromJson(const QJsonObject& shift);
};

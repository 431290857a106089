#pragma once

#include <QDateTime>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// A period handed over by a page or a drawer counts by whole local days, whatever times of day
// the sender put in.
class PeriodDays : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // 00:00:00.000 of the moment's local day.
    Q_INVOKABLE static QDateTime dayStart(const QDateTime& moment);
    // 23:59:59.999 of the moment's local day.
    Q_INVOKABLE static QDateTime dayEnd(const QDateTime& moment);
    // The name a period chosen in the calendar shows: "dd.MM.yy-dd.MM.yy" of its local days.
    Q_INVOKABLE static QString customName(const QDateTime& start, const QDateTime& end);
};

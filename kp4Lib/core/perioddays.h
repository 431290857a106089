#pragma once

#include <QDateTime>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The app's one day arithmetic. A period handed over by a page or a drawer counts by whole local
// days, whatever times of day the sender put in, and every day the interface makes, compares or
// shows comes from here: the script engine's own local dates are a day early where a clock change
// skips midnight. A local day starts at its first existing instant (01:00 where midnight is
// skipped) and ends the millisecond before the next day's start.
class PeriodDays : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    static QDateTime startOf(QDate day);
    static QDateTime endOf(QDate day);

    // The first instant of the moment's local day.
    Q_INVOKABLE static QDateTime dayStart(const QDateTime& moment);
    // The last millisecond of the moment's local day (23:59:59.999 on most days).
    Q_INVOKABLE static QDateTime dayEnd(const QDateTime& moment);
    // The first instant of the local day `days` calendar days after the moment's (before, when
    // negative); months and years roll over.
    Q_INVOKABLE static QDateTime shiftedDay(const QDateTime& moment, int days);
    // The first instant of a local calendar day, month 1 to 12; invalid for a day that does not
    // exist.
    Q_INVOKABLE static QDateTime day(int year, int month, int day);
    // The instant a local wall time reads as (month 1 to 12): one a clock change skips reads as
    // the first instant after the gap, one it repeats as its first occurrence.
    Q_INVOKABLE static QDateTime moment(int year, int month, int day, int hours, int minutes,
                                        int seconds, int msecs);
    // Whether two moments fall on the same local day; never for an invalid one.
    Q_INVOKABLE static bool sameDay(const QDateTime& first, const QDateTime& second);
    // Where the 1st of a month sits in a week from Monday (0) to Sunday (6), month 1 to 12.
    Q_INVOKABLE static int firstDayColumn(int year, int month);
    Q_INVOKABLE static int daysInMonth(int year, int month);
    // The name a period chosen in the calendar shows: "dd.MM.yy-dd.MM.yy" of its local days.
    Q_INVOKABLE static QString customName(const QDateTime& start, const QDateTime& end);
};

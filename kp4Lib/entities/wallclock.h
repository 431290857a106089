#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QTime>

// In entities: a value type of the order records, beside them.
//
// A moment as the owner API writes it: a local wall-clock date and time. The figures compare
// wall clocks rather than QDateTime so that loops over many orders need no time-zone look-up.
struct WallClock
{
    QDate date;
    QTime time;

    bool isValid() const { return date.isValid() && time.isValid(); }
    bool operator<(const WallClock& other) const
    {
        return date != other.date ? date < other.date : time < other.time;
    }
    bool operator>(const WallClock& other) const { return other < *this; }

    // "yyyy-MM-dd hh:mm:ss", local time; invalid when the text does not match exactly.
    static WallClock fromPattern(QStringView text);
    // The pattern above, failing that ISO 8601 with milliseconds, failing that ISO 8601; a
    // time with UTC or an offset is moved to local time.
    static WallClock fromText(const QString& text);
    static WallClock of(const QDateTime& moment);
};

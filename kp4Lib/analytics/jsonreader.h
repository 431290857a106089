#pragma once

#include <QDate>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringView>
#include <QTime>

// A moment as the owner API writes it: local wall-clock date and time. Comparing wall clocks
// instead of QDateTime keeps the hot loops free of time-zone look-ups.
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
};

// How the analytics read owner-API JSON: a member of the wrong type reads as the empty value.
class JsonReader
{
public:
    // A JSON number that is a whole number a double holds exactly (|n| <= 2^53), else 0. Money
    // is read this wide so that sums of large chains never pass through a 32-bit value.
    static qint64 whole(const QJsonValue& value);
    // A JSON number that is a whole number within the int range, else 0 (ids, counters).
    static int int32(const QJsonValue& value);
    static QString text(const QJsonValue& value) { return value.toString(); }
    // "deleted_at" read as text and non-empty: the object no longer counts anywhere.
    static bool isDeleted(const QJsonObject& object);

    // "yyyy-MM-dd hh:mm:ss" as local time; invalid when the text does not match.
    static WallClock wallClock(QStringView text);
    // The pattern above, failing that ISO 8601 with milliseconds, failing that ISO 8601; a time
    // with UTC or an offset is moved to local time.
    static WallClock localWallClock(const QString& text);
    static WallClock wallClockOf(const QDateTime& moment);
};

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
// Every conversion between wall time and instant goes through the zone's cached spans
// (ZoneOffsets): a wall time is converted once, and within a learned span no conversion reads
// the system's time-zone setting.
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
    // time with UTC or an offset is moved to local time (by the zone's spans, as `of`).
    static WallClock fromText(const QString& text);
    static WallClock of(const QDateTime& moment);

    // The local instant this wall time reads as. A time a clock change skips reads as the first
    // instant after the gap, a time it repeats as its first occurrence; Qt leaves the one
    // invalid and picks either for the other. Invalid for an invalid wall time. The instant comes
    // from the zone's spans (ZoneOffsets); making the local-time QDateTime is Qt's one
    // conversion.
    QDateTime moment() const;
    // The same instant, held with the offset in force there (Qt::OffsetFromUTC, or UTC where the
    // offset is 0): its date, its time and its instant read, compare and reach QML with no
    // look-up of the zone at all. The dates of rows read in bulk are held so.
    QDateTime fixedMoment() const;
    // The present local moment: the system clock, or the moment a test has set.
    static QDateTime now();
    // Makes `now` read the given moment until set again; an invalid one gives back the system
    // clock. Only for tests, which drive the days with it.
    static void setNow(const QDateTime& moment);

    // The first instant of a local day: its midnight, or the end of a gap that skips it.
    static QDateTime dayStart(QDate day);
    // The last millisecond of a local day, just before the next day's first instant.
    static QDateTime dayEnd(QDate day);
};

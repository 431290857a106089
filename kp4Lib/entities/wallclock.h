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
    // The one reader of the owner API's date texts, which it sends in that pattern alone: every
    // other text (ISO 8601 with a "T", a zone or an offset, fractions, no seconds, a date
    // alone, "24:00:00") is invalid, for every reader of them, so no order counts in a figure
    // that its list shows without a time.
    static WallClock fromText(QStringView text) { return fromPattern(text); }
    static WallClock of(const QDateTime& moment);

    // The local instant this wall time reads as. A time a clock change skips reads as the first
    // instant after the gap, a time it repeats as its first occurrence; Qt leaves the one
    // invalid and picks either for the other. Invalid for an invalid wall time. The instant comes
    // from the zone's spans (ZoneOffsets) and is held with the offset in force there
    // (Qt::OffsetFromUTC): its date, its time and its instant read, compare and reach QML with
    // no look-up of the zone. A Qt::LocalTime value would not keep it: Qt 6.4 turns one back
    // into an instant on each use, and in an hour repeated with standard time on both sides it
    // may pick the other occurrence.
    QDateTime moment() const;
    // An instant held with the offset in force there, as `moment` holds it.
    static QDateTime fixedAt(qint64 msecs);
    // The present moment, held with its offset: the system clock, or the moment a test has set.
    // Asking the time is also when a change of the system's zone is looked for
    // (ZoneOffsets::followSystemZone).
    static QDateTime now();
    // Makes `now` read the given moment until set again; an invalid one gives back the system
    // clock. Only for tests, which drive the days with it.
    static void setNow(const QDateTime& moment);

    // The first instant of a local day: its midnight, or the end of a gap that skips it.
    static QDateTime dayStart(QDate day);
    // The last millisecond of a local day, just before the next day's first instant.
    static QDateTime dayEnd(QDate day);
};

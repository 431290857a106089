#include "entities/wallclock.h"

#include "entities/zoneoffsets.h"

#include <algorithm>

namespace {

constexpr qint64 kDayMs = 24 * 3600 * 1000;

// The moment a test has set; invalid while the system clock tells the time. Read and written on
// the GUI thread only.
QDateTime& setMoment()
{
    static QDateTime moment;
    return moment;
}

// The Julian day of 1970-01-01.
constexpr qint64 kEpochDay = 2440588;

// A wall time's milliseconds as if it were UTC.
qint64 wallMsecs(QDate date, QTime time)
{
    return (date.toJulianDay() - kEpochDay) * kDayMs + time.msecsSinceStartOfDay();
}

// The first instant of a skipped stretch's end, between the last instant before it (with the
// offset in force before the change) and an instant after it.
qint64 gapEnd(qint64 before, qint64 after, int offsetBefore, ZoneOffsets& zone)
{
    while (after - before > 1) {
        const qint64 middle = before + (after - before) / 2;
        if (zone.offsetAt(middle) == offsetBefore)
            before = middle;
        else
            after = middle;
    }
    return after;
}

// An instant and the offset from UTC in force there.
struct Reading
{
    qint64 instant = 0;
    int offset = 0;
};

// The instant a wall time (as wallMsecs gives it) reads as, by the rule of WallClock::moment.
Reading readingOf(qint64 wall, ZoneOffsets& zone)
{
    // The offsets in force a day either side are the ones a reading of this wall time can have.
    const int earlier = zone.offsetAt(wall - kDayMs);
    const int later = zone.offsetAt(wall + kDayMs);
    if (earlier == later)
        return {wall - qint64(earlier) * 1000, earlier};
    // A change within a day of it. The larger offset gives the earlier instant: in a repeated hour,
    // the first occurrence.
    for (const int offset : {std::max(earlier, later), std::min(earlier, later)}) {
        const qint64 instant = wall - qint64(offset) * 1000;
        if (zone.offsetAt(instant) == offset)
            return {instant, offset};
    }
    // Neither reading holds: the clock jumps over this wall time, from `earlier` to `later`.
    return {gapEnd(wall - qint64(later) * 1000, wall - qint64(earlier) * 1000, earlier, zone),
            later};
}

int digits(QStringView text, qsizetype from, qsizetype count, bool* ok)
{
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9') {
            *ok = false;
            return 0;
        }
        value = value * 10 + (c - u'0');
    }
    return value;
}

} // namespace

WallClock WallClock::fromPattern(QStringView text)
{
    if (text.size() != 19 || text.at(4) != u'-' || text.at(7) != u'-' || text.at(10) != u' '
        || text.at(13) != u':' || text.at(16) != u':')
        return {};
    bool ok = true;
    const int year = digits(text, 0, 4, &ok);
    const int month = digits(text, 5, 2, &ok);
    const int day = digits(text, 8, 2, &ok);
    const int hour = digits(text, 11, 2, &ok);
    const int minute = digits(text, 14, 2, &ok);
    const int second = digits(text, 17, 2, &ok);
    if (!ok)
        return {};
    const WallClock clock{QDate(year, month, day), QTime(hour, minute, second)};
    return clock.isValid() ? clock : WallClock{};
}

WallClock WallClock::of(const QDateTime& moment)
{
    if (!moment.isValid())
        return {};
    const qint64 instant = moment.toMSecsSinceEpoch();
    const qint64 offset = ZoneOffsets::current().offsetAt(instant);
    const QDateTime wall = QDateTime::fromMSecsSinceEpoch(instant + offset * 1000, Qt::UTC);
    return {wall.date(), wall.time()};
}

QDateTime WallClock::moment() const
{
    if (!isValid())
        return {};
    const Reading reading = readingOf(wallMsecs(date, time), ZoneOffsets::current());
    return QDateTime::fromMSecsSinceEpoch(reading.instant, Qt::OffsetFromUTC, reading.offset);
}

QDateTime WallClock::fixedAt(qint64 msecs)
{
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::OffsetFromUTC,
                                          ZoneOffsets::current().offsetAt(msecs));
}

QDateTime WallClock::now()
{
    ZoneOffsets::followSystemZone();
    const QDateTime& set = setMoment();
    return fixedAt(set.isValid() ? set.toMSecsSinceEpoch() : QDateTime::currentMSecsSinceEpoch());
}

void WallClock::setNow(const QDateTime& moment)
{
    setMoment() = moment;
}

QDateTime WallClock::dayStart(QDate day)
{
    return WallClock{day, QTime(0, 0)}.moment();
}

QDateTime WallClock::dayEnd(QDate day)
{
    // The millisecond before the next day's first instant, with the offset in force at it: a
    // change at that first instant is not the day's.
    const QDateTime next = dayStart(day.addDays(1));
    return next.isValid() ? fixedAt(next.toMSecsSinceEpoch() - 1) : QDateTime();
}

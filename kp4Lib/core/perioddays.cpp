/*
 * Turns moments into local dates through WallClock, counts on the dates alone and turns the result
 * back into an instant. No step adds hours, so a day made shorter or longer by a clock change
 * counts as one day.
 */
#include "core/perioddays.h"

#include "entities/wallclock.h"

QDateTime PeriodDays::startOf(QDate day)
{
    return WallClock::dayStart(day);
}

QDateTime PeriodDays::endOf(QDate day)
{
    return WallClock::dayEnd(day);
}

QDateTime PeriodDays::dayStart(const QDateTime& moment)
{
    return startOf(WallClock::of(moment).date);
}

QDateTime PeriodDays::dayEnd(const QDateTime& moment)
{
    return endOf(WallClock::of(moment).date);
}

QDateTime PeriodDays::shiftedDay(const QDateTime& moment, int days)
{
    // The time of day is dropped before counting: 31 January 15:00 with days = 1 gives the start
    // of 1 February.
    return startOf(WallClock::of(moment).date.addDays(days));
}

QDateTime PeriodDays::day(int year, int month, int day)
{
    return startOf(QDate(year, month, day));
}

QDateTime PeriodDays::moment(int year, int month, int day, int hours, int minutes, int seconds,
                             int msecs)
{
    return WallClock{QDate(year, month, day), QTime(hours, minutes, seconds, msecs)}.moment();
}

bool PeriodDays::sameDay(const QDateTime& first, const QDateTime& second)
{
    return first.isValid() && second.isValid()
           && WallClock::of(first).date == WallClock::of(second).date;
}

int PeriodDays::firstDayColumn(int year, int month)
{
    const QDate first(year, month, 1);
    // QDate numbers Monday 1 to Sunday 7, so a 1st on a Wednesday gives 3 - 1 = 2; a month such as
    // 13 gives 0.
    return first.isValid() ? first.dayOfWeek() - 1 : 0;
}

int PeriodDays::daysInMonth(int year, int month)
{
    const QDate first(year, month, 1);
    return first.isValid() ? first.daysInMonth() : 0;
}

QString PeriodDays::customName(const QDateTime& start, const QDateTime& end)
{
    const QString format = QStringLiteral("dd.MM.yy");
    return WallClock::of(start).date.toString(format) + QLatin1Char('-')
           + WallClock::of(end).date.toString(format);
}

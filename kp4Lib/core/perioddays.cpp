#include "core/perioddays.h"

QDateTime PeriodDays::dayStart(const QDateTime& moment)
{
    return moment.toLocalTime().date().startOfDay();
}

QDateTime PeriodDays::dayEnd(const QDateTime& moment)
{
    return QDateTime(moment.toLocalTime().date(), QTime(23, 59, 59, 999));
}

QString PeriodDays::customName(const QDateTime& start, const QDateTime& end)
{
    const QString format = QStringLiteral("dd.MM.yy");
    return start.toLocalTime().date().toString(format) + QLatin1Char('-')
           + end.toLocalTime().date().toString(format);
}

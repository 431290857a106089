#include "assistant/servicetime.h"

#include "entities/wallclock.h"

namespace ServiceTime {

QDateTime localMoment(const QString& text)
{
    QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!moment.isValid())
        moment = QDateTime::fromString(text, Qt::ISODate);
    // A local time is read from its wall time (also where a clock change skips or repeats it),
    // any other at its instant; either is held with the local offset in force there.
    if (moment.timeSpec() == Qt::LocalTime)
        return WallClock{moment.date(), moment.time()}.moment();
    return moment.isValid() ? WallClock::fixedAt(moment.toMSecsSinceEpoch()) : QDateTime();
}

} // namespace ServiceTime

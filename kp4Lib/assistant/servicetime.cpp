#include "assistant/servicetime.h"

#include "entities/wallclock.h"

namespace ServiceTime {

QDateTime localMoment(const QString& text)
{
    QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!moment.isValid())
        moment = QDateTime::fromString(text, Qt::ISODate);
    if (moment.isValid())
        return moment.toLocalTime();
    // A local time a clock change skips or repeats: Qt keeps the wall time, and WallClock reads
    // it as every other service time.
    return moment.timeSpec() == Qt::LocalTime ? WallClock{moment.date(), moment.time()}.moment()
                                              : QDateTime();
}

} // namespace ServiceTime

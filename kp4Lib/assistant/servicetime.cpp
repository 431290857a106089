#include "assistant/servicetime.h"

namespace ServiceTime {

QDateTime localMoment(const QString& text)
{
    QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!moment.isValid())
        moment = QDateTime::fromString(text, Qt::ISODate);
    return moment.isValid() ? moment.toLocalTime() : QDateTime();
}

} // namespace ServiceTime

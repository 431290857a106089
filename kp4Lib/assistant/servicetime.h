#pragma once

#include <QDateTime>
#include <QString>

// Date-times as the AI service writes them (ISO 8601): with a zone designator or an offset
// the text names that instant, without one it is the owner's local time. Every list of the
// assistant reads its times here, so the rows, their day groups and their times agree.
namespace ServiceTime {

// The moment in local time; invalid when the text is not such a date-time.
QDateTime localMoment(const QString& text);

} // namespace ServiceTime

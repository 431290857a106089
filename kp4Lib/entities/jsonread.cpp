#include "entities/jsonread.h"

#include "entities/wallclock.h"

#include <cmath>
#include <limits>

namespace JsonRead {

namespace {

template<typename Int>
Int wholeNumber(const QJsonValue& value)
{
    if (!value.isDouble())
        return 0;
    const double number = value.toDouble();
    if (!std::isfinite(number) || std::trunc(number) != number)
        return 0;
    // The upper bound of the 64-bit range is not representable as a double: compare with the
    // power of two just above it, exclusively.
    constexpr double low = static_cast<double>(std::numeric_limits<Int>::min());
    constexpr double high = -low;
    if (number < low || number >= high)
        return 0;
    return static_cast<Int>(number);
}

} // namespace

int toInt(const QJsonValue& value)
{
    return wholeNumber<qint32>(value);
}

qint64 toInt64(const QJsonValue& value)
{
    return wholeNumber<qint64>(value);
}

qint64 toTruncatedInt64(const QJsonValue& value)
{
    // Only a number the 64-bit range holds converts: any other is no amount (and converting it
    // would be undefined).
    constexpr double bound = 9223372036854775808.0;
    const double number = value.isDouble() ? value.toDouble() : 0.0;
    if (!std::isfinite(number) || number >= bound || number < -bound)
        return 0;
    return static_cast<qint64>(number);
}

double toDouble(const QJsonValue& value)
{
    return value.isDouble() ? value.toDouble() : 0.0;
}

QString toText(const QJsonValue& value)
{
    return value.isString() ? value.toString() : QString();
}

bool toBool(const QJsonValue& value)
{
    return value.isBool() && value.toBool();
}

QJsonArray toArray(const QJsonValue& value)
{
    return value.isArray() ? value.toArray() : QJsonArray();
}

QJsonObject toObject(const QJsonValue& value)
{
    return value.isObject() ? value.toObject() : QJsonObject();
}

QJsonValue at(const QJsonObject& object, std::initializer_list<const char*> path)
{
    QJsonValue current = object;
    for (const char* key : path)
        current = toObject(current).value(QLatin1String(key));
    return current;
}

bool isDeleted(const QJsonObject& object)
{
    return !toText(object.value(QLatin1String("deleted_at"))).isEmpty();
}

QDateTime toDateTime(const QJsonValue& value, const QString& pattern)
{
    const QString text = toText(value);
    if (text.isEmpty())
        return {};
    // The owner API's own form is read by hand: Qt's pattern parser takes tens of microseconds
    // a date, and the orders lists read two dates per order on the GUI thread. Its wall time
    // also reads right in the hours a clock change skips or repeats.
    if (pattern == dateTimePattern()) {
        const QDateTime read = WallClock::fromPattern(text).moment();
        if (read.isValid())
            return read;
    }
    // fromString with a pattern reads local time.
    const QDateTime parsed = QDateTime::fromString(text, pattern);
    return parsed.isValid() ? parsed : QDateTime();
}

double roundHalfAway(double value)
{
    return std::round(value);
}

} // namespace JsonRead

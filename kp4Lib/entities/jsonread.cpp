#include "entities/jsonread.h"

#include "entities/saturating.h"
#include "entities/wallclock.h"

#include <cmath>
#include <limits>

namespace JsonRead {

int toInt(const QJsonValue& value)
{
    const qint64 whole = toInt64(value);
    return whole >= std::numeric_limits<int>::min() && whole <= std::numeric_limits<int>::max()
                   ? int(whole)
                   : 0;
}

qint64 toInt64(const QJsonValue& value)
{
    // Exact over the whole range: Qt holds a whole number of the range as an integer (every one
    // a text gives, and every sum written back, the largest included), which a double would
    // round; one held as a double counts when it is whole and within the range.
    return value.isDouble() ? value.toInteger(0) : 0;
}

int toIntFigure(const QJsonValue& value)
{
    return narrowSaturating<int>(toInt64(value));
}

qint64 toTruncatedInt64(const QJsonValue& value)
{
    if (const qint64 whole = toInt64(value))
        return whole;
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

QDateTime toDateTime(const QJsonValue& value)
{
    // Read by hand (WallClock::fromPattern), not by Qt's pattern parser: the orders lists read
    // two dates per order on the GUI thread.
    return WallClock::fromText(toText(value)).moment();
}

double roundHalfAway(double value)
{
    // The money rule of wholeKopecks, kept a double: an amount past every number stays one, so
    // the total it joins says so.
    return std::round(value);
}

} // namespace JsonRead

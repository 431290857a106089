#include "entities/jsonread.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>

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

// The digits of text[from, from + count), or -1 when any of them is not an ASCII digit.
int digitsAt(const QString& text, int from, int count)
{
    int number = 0;
    for (int i = from; i < from + count; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        number = number * 10 + (c - u'0');
    }
    return number;
}

// The owner API's own form, read by hand: Qt's pattern parser takes tens of microseconds a date,
// and the orders lists read two dates per order on the GUI thread. Anything else, and a time
// local time does not have, is left to Qt's parser.
std::optional<QDateTime> serviceDateTime(const QString& text)
{
    constexpr int kLength = 19; // "yyyy-MM-dd hh:mm:ss"
    if (text.size() != kLength || text.at(4) != u'-' || text.at(7) != u'-' || text.at(10) != u' '
        || text.at(13) != u':' || text.at(16) != u':')
        return std::nullopt;
    const int fields[] = {digitsAt(text, 0, 4),  digitsAt(text, 5, 2),  digitsAt(text, 8, 2),
                          digitsAt(text, 11, 2), digitsAt(text, 14, 2), digitsAt(text, 17, 2)};
    // A year of -1 would make a valid date.
    if (std::any_of(std::begin(fields), std::end(fields), [](int field) { return field < 0; }))
        return std::nullopt;
    const QDate date(fields[0], fields[1], fields[2]);
    const QTime time(fields[3], fields[4], fields[5]);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    const QDateTime local(date, time);
    if (!local.isValid())
        return std::nullopt;
    return local;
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
    if (pattern == dateTimePattern()) {
        if (const std::optional<QDateTime> read = serviceDateTime(text))
            return *read;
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

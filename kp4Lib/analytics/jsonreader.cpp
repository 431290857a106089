/*
 * Turns loosely typed JSON values and time texts into plain values without reporting errors: what
 * does not fit comes back as 0 or as an invalid clock. int32() narrows the result of whole(), and
 * localWallClock() tries the strict pattern before the ISO forms, which reach local time through
 * wallClockOf().
 */
#include "jsonreader.h"

#include <QDateTime>

#include <cmath>
#include <limits>

namespace {

constexpr double kLargestExactWhole = 9007199254740992.0; // 2^53

// The flag is cleared on failure but never set, so one flag can cover several calls. The caller
// checks the length of the text first.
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

qint64 JsonReader::whole(const QJsonValue& value)
{
    if (!value.isDouble())
        return 0;
    const double number = value.toDouble();
    // A fraction such as 2.5 gives 0 rather than 2. The range test comes before the cast because
    // casting a double outside the qint64 range is undefined.
    if (!std::isfinite(number) || std::fabs(number) > kLargestExactWhole
        || std::trunc(number) != number)
        return 0;
    return static_cast<qint64>(number);
}

int JsonReader::int32(const QJsonValue& value)
{
    const qint64 number = whole(value);
    return number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max()
            ? static_cast<int>(number)
            : 0;
}

bool JsonReader::isDeleted(const QJsonObject& object)
{
    return !object.value(QLatin1String("deleted_at")).toString().isEmpty();
}

WallClock JsonReader::wallClock(QStringView text)
{
    // yyyy-MM-dd hh:mm:ss, exactly 19 characters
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
    WallClock clock{QDate(year, month, day), QTime(hour, minute, second)};
    // Digits alone do not make a date: 30 February gets this far and is refused here. The empty
    // clock replaces one of which only half is valid.
    return clock.isValid() ? clock : WallClock{};
}

WallClock JsonReader::localWallClock(const QString& text)
{
    const WallClock clock = wallClock(text);
    if (clock.isValid())
        return clock;
    QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!moment.isValid())
        moment = QDateTime::fromString(text, Qt::ISODate);
    return wallClockOf(moment);
}

WallClock JsonReader::wallClockOf(const QDateTime& moment)
{
    if (!moment.isValid())
        return {};
    const QDateTime local = moment.toLocalTime();
    return {local.date(), local.time()};
}

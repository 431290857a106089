#include "entities/wallclock.h"

namespace {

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

WallClock WallClock::fromPattern(QStringView text)
{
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
    const WallClock clock{QDate(year, month, day), QTime(hour, minute, second)};
    return clock.isValid() ? clock : WallClock{};
}

WallClock WallClock::fromText(const QString& text)
{
    const WallClock clock = fromPattern(text);
    if (clock.isValid() || text.isEmpty())
        return clock;
    QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!moment.isValid())
        moment = QDateTime::fromString(text, Qt::ISODate);
    return of(moment);
}

WallClock WallClock::of(const QDateTime& moment)
{
    if (!moment.isValid())
        return {};
    const QDateTime local = moment.toLocalTime();
    return {local.date(), local.time()};
}

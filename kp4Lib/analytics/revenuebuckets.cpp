/*
 * Lays paid amounts into columns of hours, days, weeks or calendar months. The constructor picks
 * the kind from the period's length, or takes it from a given shape, and then fixes the number of
 * columns. aggregate() filters orders by the selection, finds each one's column through
 * bucketFor() and hands the sums to toJson(); a caller that keeps its own sums can use those two
 * directly. Outside the hourly kind, indexes and labels both count from m_start, so bucketOf(),
 * labelOf() and columnCount() have to change together.
 */
#include "analytics/revenuebuckets.h"

#include "analytics/orderflattener.h"
#include "entities/saturating.h"

#include <QJsonObject>
#include <QLocale>

namespace {

const QString kHour = QStringLiteral("hour");
const QString kDay = QStringLiteral("day");
const QString kWeek = QStringLiteral("week");
const QString kMonth = QStringLiteral("month");

int monthIndex(const QDate& date)
{
    // Months on one running scale, so differences hold across a year's end: December 2023 gives
    // 24287 and January 2024 gives 24288.
    return date.year() * 12 + date.month() - 1;
}

} // namespace

RevenueBuckets::RevenueBuckets(const QDateTime& start, const QDateTime& end, bool fixed)
    : m_fixed(fixed && start.isValid() && end.isValid())
    , m_start(WallClock::of(start))
    , m_end(WallClock::of(end))
{
    // Both end dates count, so 1 to 7 March is 7 days. A period that ends before it starts is held
    // at 1 and gets hours.
    const qint64 days = m_fixed ? qMax<qint64>(1, m_start.date.daysTo(m_end.date) + 1) : 1;
    if (days <= 1) {
        m_type = kHour;
    } else if (days <= 31) {
        m_type = kDay;
    } else if (days <= 180) {
        m_type = kWeek;
        m_step = 7;
    } else {
        // Calendar months, so that each month is one column whatever its length.
        m_type = kMonth;
    }
    m_count = columnCount();
}

RevenueBuckets::RevenueBuckets(const QDateTime& start, const QDateTime& end, bool fixed,
                               const Shape& shape)
    : RevenueBuckets(start, end, fixed)
{
    if (!m_fixed)
        return;
    m_type = shape.type;
    // columnCount() and bucketOf() divide by the step, so zero or less is raised to 1.
    m_step = qMax(1, shape.step);
    // Counted again, because the first constructor counted for the kind it chose itself.
    m_count = columnCount();
}

int RevenueBuckets::columnCount() const
{
    if (m_type == kHour)
        return 24;
    if (m_type == kMonth)
        return qMax(1, monthIndex(m_end.date) - monthIndex(m_start.date) + 1);
    const qint64 days = qMax<qint64>(1, m_start.date.daysTo(m_end.date) + 1);
    // Rounded up, so leftover days get a column too: 32 days by 7 give (32 + 6) / 7 = 5 columns,
    // the last with 4 days.
    return int((days + m_step - 1) / m_step);
}

void RevenueBuckets::setSelection(const QList<QString>& pointUuids,
                                  const QList<QString>& shiftUuids)
{
    m_points = QSet<QString>(pointUuids.cbegin(), pointUuids.cend());
    m_shifts = QSet<QString>(shiftUuids.cbegin(), shiftUuids.cend());
}

QJsonArray RevenueBuckets::aggregate(const QJsonArray& flatOrders) const
{
    QList<qint64> sums(m_count, 0);
    for (const QJsonValue& value : flatOrders) {
        const QJsonObject order = value.toObject();
        const qint64 paid = OrderFlattener::paidAmount(order);
        if (paid == 0)
            continue;
        if (!m_points.isEmpty()
            && !m_points.contains(order.value(QLatin1String("point_uuid")).toString()))
            continue;
        if (!m_shifts.isEmpty()
            && !m_shifts.contains(order.value(QLatin1String("shift_uuid")).toString()))
            continue;
        QString time = order.value(QLatin1String("close_date")).toString();
        if (time.isEmpty())
            time = order.value(QLatin1String("open_date")).toString();
        const int bucket = bucketFor(WallClock::fromText(time));
        if (bucket >= 0)
            addSaturating(sums[bucket], paid);
    }
    return toJson(sums);
}

int RevenueBuckets::bucketFor(const WallClock& moment) const
{
    if (!moment.isValid())
        return -1;
    // Both ends belong to the period. One that is not fixed skips this check, so a moment of any
    // date goes on to its hour.
    if (m_fixed && (moment < m_start || moment > m_end))
        return -1;
    const int bucket = bucketOf(moment);
    // Callers use a result of 0 or more as an index into bucketCount() sums without checking it
    // again.
    return bucket >= 0 && bucket < m_count ? bucket : -1;
}

QJsonArray RevenueBuckets::toJson(const QList<qint64>& sums) const
{
    // Keys made once, and each column a copy of one made with them, its values replaced: a long
    // period has a column per month.
    static const QString typeKey = QStringLiteral("bucketType");
    static const QString keyKey = QStringLiteral("bucketKey");
    static const QString labelKey = QStringLiteral("label");
    static const QString revenueKey = QStringLiteral("revenue");
    const QJsonObject blank{
            {typeKey, m_type}, {keyKey, QString()}, {labelKey, QString()}, {revenueKey, 0}};
    QJsonArray buckets;
    for (int i = 0; i < m_count; ++i) {
        QJsonObject bucket = blank;
        // The key is the column's position, not its date, so the first columns of two periods
        // share the key "0".
        bucket[keyKey] = QString::number(i);
        bucket[labelKey] = labelOf(i);
        // value() gives 0 past the end, so a list shorter than m_count still yields all the
        // columns.
        bucket[revenueKey] = sums.value(i);
        buckets.append(bucket);
    }
    return buckets;
}

int RevenueBuckets::bucketOf(const WallClock& moment) const
{
    if (m_type == kHour)
        return moment.time.hour();
    if (m_type == kMonth)
        return qMax(0, monthIndex(moment.date) - monthIndex(m_start.date));
    // Weeks run from the period's first day, not from Monday: the tenth day is 9 days after the
    // start, and 9 / 7 puts it in column 1.
    return int(qMax<qint64>(0, m_start.date.daysTo(moment.date)) / m_step);
}

QString RevenueBuckets::labelOf(int bucket) const
{
    if (m_type == kHour)
        return QStringLiteral("%1:00").arg(bucket, 2, 10, QLatin1Char('0'));
    // Made once: a long period has a column per month, and every column would make its own.
    static const QLocale russian(QLocale::Russian, QLocale::Russia);
    if (m_type == kMonth) {
        // The label names the month only, so twelve cover every period.
        static const QList<QString> months = [] {
            QList<QString> names;
            for (int month = 1; month <= 12; ++month)
                names.append(russian.toString(QDate(2000, month, 1), QStringLiteral("MMM"))
                                     .remove(u'.'));
            return names;
        }();
        const QDate first(m_start.date.year(), m_start.date.month(), 1);
        const QDate date = first.addMonths(bucket);
        // An invalid date has month 0, which would read the list at -1. Names repeat after twelve
        // columns, so a label alone does not identify one.
        if (date.isValid())
            return months.at(date.month() - 1);
        return russian.toString(date, QStringLiteral("MMM")).remove(u'.');
    }
    // The label is the column's first day: column 2 with a step of 7 starts 14 days after m_start.
    return russian.toString(m_start.date.addDays(qint64(bucket) * m_step), QStringLiteral("d MMM"))
            .remove(u'.');
}

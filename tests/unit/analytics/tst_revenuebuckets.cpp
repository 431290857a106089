/*
 * Checks how the money of orders is spread over the columns of a revenue chart. RevenueBuckets
 * takes a start, an end and whether the period is fixed, and picks hours, days, weeks or months
 * from its length. Its aggregate() then adds each order that fits the period and the selection to
 * the column of its closing time. The columns follow local time, which makes the TZ variable
 * shared state: one test changes it, and cleanup() puts it back.
 */
#include "analytics/revenuebuckets.h"
#include "analytics_fixtures.h"
#include "testenvironment.h"

#include <QCoreApplication>
#include <QTest>

#include <ctime>
#include <numeric>

using namespace AnalyticsFixtures;

namespace {

// A QDateTime built this way is in local time, so the instant depends on the zone in force when it
// is called.
QDateTime dayStart(const QDate& date)
{
    return QDateTime(date, QTime(0, 0));
}

// Periods include their last day, so they end at its last millisecond and an order closed at
// 23:59:59 still counts.
QDateTime dayEnd(const QDate& date)
{
    return QDateTime(date, QTime(23, 59, 59, 999));
}

// A flat order as the flattening writes it, paid in cash.
QJsonObject paidOrder(const QString& closeDate, qint64 cash, const QString& openDate = {})
{
    // Point and shift are the same for all orders; selectionFilters overwrites them where it needs
    // others. An empty closing date makes an order that is still open.
    return QJsonObject{{"close_date", closeDate},   {"open_date", openDate},
                       {"total_cash_amount", cash}, {"total_cashless_amount", 0},
                       {"point_uuid", "p1"},        {"shift_uuid", "s1"}};
}

// Keeps the sequence of the columns, so an index in the list is the index of the column: for
// hours, the hour itself.
QList<qint64> revenuesOf(const QJsonArray& buckets)
{
    QList<qint64> revenues;
    for (const QJsonValue& bucket : buckets)
        revenues.append(bucket.toObject().value("revenue").toInteger());
    return revenues;
}

void useTimeZone(const QByteArray& zone)
{
    // Setting the variable is not enough: tzset() makes the C library read it again, and local
    // times follow the new zone from then on.
    qputenv("TZ", zone);
    tzset();
}

} // namespace

class TestRevenueBuckets : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls cleanup() after each test function and each data row, failed ones too, so a
    // zone set by timeZones does not leak into later tests.
    void cleanup() { useTimeZone(m_zone); }

    void periodLength_data();
    void periodLength();
    void hourLabels();
    void noFixedPeriodUsesHours();
    void ordersOutsidePeriodSkipped();
    void calendarMonths();
    void selectionFilters();
    void timeZones_data();
    void timeZones();

private:
    // Read once, when the test object is built, and so before a test has changed the zone.
    QByteArray m_zone = qgetenv("TZ");
};

void TestRevenueBuckets::periodLength_data()
{
    // The rows stand on both sides of each limit: 1 day gives hours, 2 to 31 days give days, 32 to
    // 180 give weeks, and 181 gives months.
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("firstLabel");
    QTest::addColumn<QString>("lastLabel");
    // Every period starts on 1 March 2024.
    QTest::newRow("1 day") << 1 << "hour" << 24 << "00:00"
                           << "23:00";
    QTest::newRow("2 days") << 2 << "day" << 2 << "1 мар"
                            << "2 мар";
    QTest::newRow("31 days") << 31 << "day" << 31 << "1 мар"
                             << "31 мар";
    // Weeks are counted from the first day of the period, not from Monday. 32 days make four full
    // weeks and a rest of four days, so the fifth column starts on 29 March.
    QTest::newRow("32 days") << 32 << "week" << 5 << "1 мар"
                             << "29 мар";
    // 25 full weeks are 175 days, so the 26th column starts 175 days after 1 March, on 23 August,
    // and holds the last five days.
    QTest::newRow("180 days") << 180 << "week" << 26 << "1 мар"
                              << "23 авг";
    // 181 days end on 28 August: March to August.
    QTest::newRow("181 days") << 181 << "month" << 6 << "мар"
                              << "авг";
}

void TestRevenueBuckets::periodLength()
{
    QFETCH(int, days);
    QFETCH(QString, type);
    QFETCH(int, count);
    QFETCH(QString, firstLabel);
    QFETCH(QString, lastLabel);
    const QDate start(2024, 3, 1);
    // The last day belongs to the period, hence days - 1: one day starts and ends on 1 March.
    const RevenueBuckets buckets(dayStart(start), dayEnd(start.addDays(days - 1)), true);
    // Without orders the columns must still all be there, with zero revenue, so the chart keeps
    // its full width.
    const QJsonArray result = buckets.aggregate({});
    QCOMPARE(result.size(), count);
    QCOMPARE(valuesOf(result, "bucketType"), QStringList(count, type));
    QCOMPARE(result.first().toObject().value("label").toString(), firstLabel);
    QCOMPARE(result.last().toObject().value("label").toString(), lastLabel);
    // The key is the position of the column counted from zero, written as text.
    QCOMPARE(result.last().toObject().value("bucketKey").toString(), QString::number(count - 1));
    QCOMPARE(revenuesOf(result), QList<qint64>(count, 0));
}

void TestRevenueBuckets::hourLabels()
{
    const QDate day(2024, 5, 1);
    // The orders are not sorted by time, and two fall into the same hour: 200 + 300 = 500 at nine.
    // The order with no money leaves hour 12 at zero.
    const QJsonArray orders{
            paidOrder("2024-05-01 00:10:00", 100), paidOrder("2024-05-01 09:59:59", 200),
            paidOrder("2024-05-01 09:00:00", 300), paidOrder("", 50, "2024-05-01 23:30:00"),
            paidOrder("2024-05-01 12:00:00", 0)};
    const QJsonArray result = RevenueBuckets(dayStart(day), dayEnd(day), true).aggregate(orders);
    QStringList labels;
    // Hours are padded to two digits, as in "09:00", but the key checked below is a plain "9".
    for (int hour = 0; hour < 24; ++hour)
        labels.append(QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0')));
    QCOMPARE(valuesOf(result, "label"), labels);
    QCOMPARE(result.at(9).toObject().value("bucketKey").toString(), "9");
    QList<qint64> expected(24, 0);
    expected[0] = 100;
    expected[9] = 500;
    expected[23] = 50; // an open order counts at its opening time
    QCOMPARE(revenuesOf(result), expected);
}

void TestRevenueBuckets::noFixedPeriodUsesHours()
{
    // Without a period every order falls into its hour, whatever the day.
    const QJsonArray orders{paidOrder("2023-01-01 08:15:00", 100),
                            paidOrder("2025-07-09 08:45:00", 20)};
    const RevenueBuckets buckets(dayStart(QDate(2024, 1, 1)), dayEnd(QDate(2024, 3, 1)), false);
    // The dates passed span two months and would give weeks if the last argument were true; with
    // false they do not matter. Both orders lie outside them and still add up to 100 + 20 at eight
    // o'clock.
    QCOMPARE(buckets.bucketType(), "hour");
    QCOMPARE(revenuesOf(buckets.aggregate(orders)).at(8), 120);
}

void TestRevenueBuckets::ordersOutsidePeriodSkipped()
{
    const QDate start(2024, 5, 1);
    // Each amount is another power of ten, so a wrong sum tells which order was let in. Both edges
    // are tried a second outside and a second inside, and an order whose time is unreadable or
    // absent is left out without an error.
    const QJsonArray orders{
            paidOrder("2024-04-30 23:59:59", 1),   paidOrder("2024-05-01 00:00:00", 10),
            paidOrder("2024-05-03 23:59:59", 100), paidOrder("2024-05-04 00:00:00", 1000),
            paidOrder("not a time", 10000),        paidOrder("", 100000)};
    const QJsonArray result =
            RevenueBuckets(dayStart(start), dayEnd(start.addDays(2)), true).aggregate(orders);
    QCOMPARE(revenuesOf(result), (QList<qint64>{10, 0, 100}));
}

void TestRevenueBuckets::calendarMonths()
{
    // 31 January to 15 August: every month once, February included.
    const RevenueBuckets buckets(dayStart(QDate(2024, 1, 31)), dayEnd(QDate(2024, 8, 15)), true);
    // Steps of 31 days from 31 January would land on 2 March and skip February; the order of 29
    // February catches that. The first and last months are partial but get a column each.
    const QJsonArray orders{
            paidOrder("2024-01-31 12:00:00", 1), paidOrder("2024-02-29 12:00:00", 20),
            paidOrder("2024-03-01 12:00:00", 300), paidOrder("2024-08-15 12:00:00", 4000)};
    const QJsonArray result = buckets.aggregate(orders);
    QCOMPARE(valuesOf(result, "label"),
             (QStringList{"янв", "февр", "мар", "апр", "мая", "июн", "июл", "авг"}));
    QCOMPARE(revenuesOf(result), (QList<qint64>{1, 20, 300, 0, 0, 0, 0, 4000}));
    QCOMPARE(valuesOf(result, "bucketType"), QStringList(8, "month"));
}

void TestRevenueBuckets::selectionFilters()
{
    const QDate day(2024, 5, 1);
    QJsonObject otherPoint = paidOrder("2024-05-01 10:00:00", 1);
    otherPoint.insert("point_uuid", "p2");
    QJsonObject otherShift = paidOrder("2024-05-01 10:00:00", 10);
    otherShift.insert("shift_uuid", "s2");
    // The amounts 1, 10 and 100 show in the sum which orders passed the filters.
    const QJsonArray orders{otherPoint, otherShift, paidOrder("2024-05-01 10:00:00", 100)};
    RevenueBuckets buckets(dayStart(day), dayEnd(day), true);
    // Nothing is selected yet, which means no filter: 1 + 10 + 100 = 111.
    QCOMPARE(revenuesOf(buckets.aggregate(orders)).at(10), 111);
    // Points come first, shifts second, and the empty list of shifts filters nothing. The same
    // object is used again, so aggregate() must start from zero; carried over, the sum would be
    // 221 and not 110.
    buckets.setSelection({"p1"}, {});
    QCOMPARE(revenuesOf(buckets.aggregate(orders)).at(10), 110);
    buckets.setSelection({"p1"}, {"s1"});
    QCOMPARE(revenuesOf(buckets.aggregate(orders)).at(10), 100);
}

void TestRevenueBuckets::timeZones_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<int>("utcOrderHour");         // where 21:30 UTC on 1 May falls
    QTest::addColumn<qint64>("localOrderRevenue"); // hour 10: the order sent in local time
    // In Moscow 21:30 UTC is already 00:30 on 2 May, the day shown.
    QTest::newRow("Moscow") << QByteArray("Europe/Moscow") << QDate(2024, 5, 2) << 0 << 0LL;
    // New York is four hours behind UTC in May, so 21:30 would be 17:30 on the day shown. The
    // local order at 10:15 falls on that day and counts, while in Moscow it belongs to the day
    // before.
    QTest::newRow("New York") << QByteArray("America/New_York") << QDate(2024, 5, 1) << 17 << 3LL;
}

void TestRevenueBuckets::timeZones()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDate, day);
    QFETCH(int, utcOrderHour);
    QFETCH(qint64, localOrderRevenue);
    // Has to come before dayStart and dayEnd, which build their limits in the zone in force.
    useTimeZone(zone);
    // The service's own pattern is local time in every zone; a time with a zone or an offset is
    // none of its texts, refused as by every other reader of them (the orders list too), so it
    // counts in no column, wherever the instant would fall.
    const QJsonArray orders{paidOrder("2024-05-01T21:30:00Z", 100),
                            paidOrder("2024-05-01T21:30:00.250Z", 20),
                            paidOrder("2024-05-01 10:15:00", 3)};
    const QList<qint64> revenues =
            revenuesOf(RevenueBuckets(dayStart(day), dayEnd(day), true).aggregate(orders));
    // The hour where the two UTC orders would fall must stay empty. The condition covers a zone
    // where that hour is 10, the column of the local order.
    QCOMPARE(revenues.at(utcOrderHour), utcOrderHour == 10 ? localOrderRevenue : 0);
    QCOMPARE(revenues.at(10), localOrderRevenue);
    // The whole day is added up, so an order counted in some other hour is caught as well. The
    // start value is a qint64 because accumulate adds in the type of that value.
    QCOMPARE(std::accumulate(revenues.cbegin(), revenues.cend(), qint64(0)), localOrderRevenue);
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QCoreApplication app(argc, argv);
    // Built after prepare(), so the zone it remembers is the one in force once the environment is
    // set up.
    TestRevenueBuckets test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_revenuebuckets.moc"

// Local times through the zone's cached spans, against Qt's own conversion in zones whose clocks
// skip or repeat an hour (midnight included), and the system's setting read only to learn a day.
#include "entities/jsonread.h"
#include "entities/wallclock.h"
#include "entities/zoneoffsets.h"
#include "testenvironment.h"

#include <QCoreApplication>
#include <QTest>

namespace {

constexpr qint64 kMinuteMs = 60 * 1000;
constexpr qint64 kHourMs = 60 * kMinuteMs;

// Qt's own local reading of an instant, as milliseconds of a UTC clock showing the same.
qint64 qtWallAt(qint64 instant)
{
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(instant, Qt::LocalTime);
    return QDateTime(local.date(), local.time(), Qt::UTC).toMSecsSinceEpoch();
}

// The instant a whole-minute wall time reads as, found by walking Qt's own conversion a minute
// at a time: its first occurrence, or the first instant past the gap that skips it. Every
// change of these zones falls on a whole minute.
qint64 qtInstantOf(QDate date, QTime time)
{
    const qint64 wall = QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch();
    for (qint64 instant = wall - 15 * kHourMs; instant <= wall + 15 * kHourMs;
         instant += kMinuteMs) {
        if (qtWallAt(instant) >= wall)
            return instant;
    }
    return 0;
}

QString patternText(QDate date, QTime time)
{
    return QDateTime(date, time, Qt::UTC).toString(JsonRead::dateTimePattern());
}

} // namespace

class TestZoneOffsets : public QObject
{
    Q_OBJECT

private slots:
    void readsAsQtReads_data();
    void readsAsQtReads();
    void followsAChangeOfZone();
    void readsTheSettingOnlyToLearnADay();
};

void TestZoneOffsets::readsAsQtReads_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QTime>("time");
    const auto row = [](const char* name, const char* zone, QDate date, QTime time) {
        QTest::newRow(name) << QByteArray(zone) << date << time;
    };
    // The rows take turns in the zones, so each row also reads after a change of zone.
    row("Moscow: a plain afternoon", "Europe/Moscow", {2024, 3, 1}, {12, 0});
    row("Sao Paulo: the midnight skipped", "America/Sao_Paulo", {2018, 11, 4}, {0, 0});
    row("Moscow: the hour skipped in 2011", "Europe/Moscow", {2011, 3, 27}, {2, 30});
    row("Sao Paulo: within the skipped hour", "America/Sao_Paulo", {2018, 11, 4}, {0, 30});
    row("Moscow: the hour passed twice in 2014", "Europe/Moscow", {2014, 10, 26}, {1, 30});
    row("Sao Paulo: the hour before midnight passed twice", "America/Sao_Paulo", {2018, 2, 17},
        {23, 30});
    row("Moscow: the midnight before the change", "Europe/Moscow", {2014, 10, 26}, {0, 0});
    row("Sao Paulo: the last minute before the gap", "America/Sao_Paulo", {2018, 11, 3}, {23, 59});
    row("Santiago: the midnight skipped", "America/Santiago", {2018, 8, 12}, {0, 0});
    row("Santiago: the hour before midnight passed twice", "America/Santiago", {2018, 5, 12},
        {23, 30});
    row("Santiago: the midnight after the hour passed twice", "America/Santiago", {2018, 5, 13},
        {0, 0});
    row("Beirut: the midnight skipped", "Asia/Beirut", {2018, 3, 25}, {0, 0});
    row("Beirut: the hour before midnight passed twice", "Asia/Beirut", {2018, 10, 27}, {23, 30});
    row("Berlin: the hour skipped", "Europe/Berlin", {2024, 3, 31}, {2, 30});
    row("Berlin: the hour passed twice", "Europe/Berlin", {2024, 10, 27}, {2, 30});
    row("Berlin: the first minute after the hour passed twice", "Europe/Berlin", {2024, 10, 27},
        {3, 0});
    row("Berlin: the midnight of the change", "Europe/Berlin", {2024, 10, 27}, {0, 0});
    row("Lord Howe: the half hour passed twice", "Australia/Lord_Howe", {2018, 4, 1}, {1, 45});
    row("Lord Howe: the half hour skipped", "Australia/Lord_Howe", {2018, 10, 7}, {2, 15});
    row("New York: the hour skipped", "America/New_York", {2026, 3, 8}, {2, 30});
    row("New York: the hour passed twice", "America/New_York", {2026, 11, 1}, {1, 30});
    row("UTC", "UTC", {2024, 3, 1}, {0, 0});
    row("TZ empty, UTC to the system", "", {2024, 2, 29}, {23, 59});
    row("a fixed offset as a rule", "<+03>-3", {2024, 3, 1}, {0, 0});
    row("Tokyo: the last minute of a year", "Asia/Tokyo", {2024, 12, 31}, {23, 59});
}

void TestZoneOffsets::readsAsQtReads()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDate, date);
    QFETCH(QTime, time);
    TestEnvironment::LocalZone local(zone);
    const qint64 expected = qtInstantOf(date, time);
    const qint64 midnight = qtInstantOf(date, QTime(0, 0));
    const QDateTime qtReading = QDateTime::fromMSecsSinceEpoch(expected, Qt::LocalTime);
    // Qt's wall time at the instant, and the offset it gives there.
    const QDateTime qtWall = QDateTime::fromMSecsSinceEpoch(qtWallAt(expected), Qt::UTC);
    const int qtOffset = int((qtWallAt(expected) - expected) / 1000);
    QVERIFY(expected != 0 && midnight != 0);

    const auto check = [&] {
        const WallClock clock{date, time};
        // Qt's local-time value of the instant (one that cannot tell a repeated hour's first
        // occurrence from its second where both are standard time, as Moscow's in 2014).
        const QDateTime moment = clock.moment();
        QCOMPARE(moment, qtReading);
        QCOMPARE(moment.timeSpec(), Qt::LocalTime);
        // The fixed moment: the same instant, wall time and offset as Qt's reading of it.
        const QDateTime fixed = clock.fixedMoment();
        QCOMPARE(fixed.toMSecsSinceEpoch(), expected);
        QCOMPARE(fixed.date(), qtWall.date());
        QCOMPARE(fixed.time(), qtWall.time());
        QCOMPARE(fixed.offsetFromUtc(), qtOffset);
        const QDateTime read =
                JsonRead::toDateTime(patternText(date, time), JsonRead::dateTimePattern());
        QCOMPARE(read.toMSecsSinceEpoch(), expected);
        QCOMPARE(read.offsetFromUtc(), qtOffset);
        // From the instant back to the wall time.
        const WallClock back = WallClock::of(fixed);
        QCOMPARE(back.date, qtWall.date());
        QCOMPARE(back.time, qtWall.time());
        // The day code: the day's first instant and the last millisecond before the next's.
        QCOMPARE(WallClock::dayStart(date).toMSecsSinceEpoch(), midnight);
        QCOMPARE(WallClock::dayEnd(date.addDays(-1)).toMSecsSinceEpoch(), midnight - 1);
    };
    check();
    if (QTest::currentTestFailed())
        return;
    // Read again, every conversion falls within the spans learned.
    const qint64 reads = ZoneOffsets::systemReads();
    check();
    QCOMPARE(ZoneOffsets::systemReads(), reads);
}

// The spans are the zone's that TZ names now: the same wall time reads anew after a change.
void TestZoneOffsets::followsAChangeOfZone()
{
    const WallClock clock{QDate(2024, 10, 27), QTime(2, 30)};
    const QList<QByteArray> zones{"Europe/Berlin", "Europe/Moscow",    "Europe/Berlin",
                                  "UTC",           "America/Santiago", "Europe/Berlin"};
    for (const QByteArray& zone : zones) {
        TestEnvironment::LocalZone local(zone);
        const qint64 expected = qtInstantOf(clock.date, clock.time);
        QCOMPARE(clock.fixedMoment().toMSecsSinceEpoch(), expected);
        QCOMPARE(clock.fixedMoment().offsetFromUtc(), int((qtWallAt(expected) - expected) / 1000));
    }
}

// Ten thousand times over three days around a change read the setting only for the days they
// learn, and not at all once learned.
void TestZoneOffsets::readsTheSettingOnlyToLearnADay()
{
    TestEnvironment::LocalZone local("Europe/Berlin");
    const QDateTime first(QDate(2024, 10, 26), QTime(0, 0), Qt::UTC);
    QList<QString> texts;
    for (int i = 0; i < 10000; ++i)
        texts.append(
                first.addSecs(qint64(i) * 3 * 86400 / 10000).toString(JsonRead::dateTimePattern()));
    const auto readAll = [&texts] {
        qint64 last = 0;
        for (const QString& text : texts) {
            const QDateTime read = JsonRead::toDateTime(text, JsonRead::dateTimePattern());
            QVERIFY(read.isValid());
            QVERIFY(read.toMSecsSinceEpoch() >= last);
            last = read.toMSecsSinceEpoch();
        }
    };
    const qint64 before = ZoneOffsets::systemReads();
    readAll();
    // Five days learned (the three and one each side), one of them with its change sought.
    QVERIFY2(ZoneOffsets::systemReads() - before <= 5 * 2 + 20,
             qPrintable(QString::number(ZoneOffsets::systemReads() - before)));
    const qint64 learned = ZoneOffsets::systemReads();
    readAll();
    QCOMPARE(ZoneOffsets::systemReads(), learned);
}

QTEST_GUILESS_MAIN(TestZoneOffsets)
#include "tst_zoneoffsets.moc"

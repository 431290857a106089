// Local times through the zone's cached spans, against Qt's own conversion in zones whose clocks
// skip or repeat an hour (midnight included), and the system's setting read only to learn a day.
#include "api/ownerquery.h"
#include "core/perioddays.h"
#include "entities/jsonread.h"
#include "entities/wallclock.h"
#include "entities/zoneoffsets.h"
#include "testenvironment.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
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
    void repeatedMidnightsAsZoneinfo_data();
    void repeatedMidnightsAsZoneinfo();
    void twoChangesInOneDay_data();
    void twoChangesInOneDay();
    void followsTheSystemZoneFile();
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
    // Qt's wall time at the instant, and the offset it gives there.
    const QDateTime qtWall = QDateTime::fromMSecsSinceEpoch(qtWallAt(expected), Qt::UTC);
    const int qtOffset = int((qtWallAt(expected) - expected) / 1000);
    QVERIFY(expected != 0 && midnight != 0);

    const auto check = [&] {
        const WallClock clock{date, time};
        // The same instant, wall time and offset as Qt's reading of it, held with the offset
        // (a local-time value cannot tell a repeated hour's first occurrence from its second
        // where both are standard time, as Moscow's in 2014).
        const QDateTime fixed = clock.moment();
        QVERIFY(fixed.timeSpec() != Qt::LocalTime);
        QCOMPARE(fixed.toMSecsSinceEpoch(), expected);
        QCOMPARE(fixed.date(), qtWall.date());
        QCOMPARE(fixed.time(), qtWall.time());
        QCOMPARE(fixed.offsetFromUtc(), qtOffset);
        const QDateTime read = JsonRead::toDateTime(patternText(date, time));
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
        QCOMPARE(clock.moment().toMSecsSinceEpoch(), expected);
        QCOMPARE(clock.moment().offsetFromUtc(), int((qtWallAt(expected) - expected) / 1000));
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
            const QDateTime read = JsonRead::toDateTime(text);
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

// Days whose midnight a change to another standard time repeats (or whose last hours it does),
// where Qt 6.4 cannot tell the two occurrences of a local time apart. The expected instants
// and offsets are Python's zoneinfo's (the first occurrence, fold 0):
//   datetime(y, m, d, tzinfo=ZoneInfo(zone), fold=0).timestamp() and its utcoffset().
void TestZoneOffsets::repeatedMidnightsAsZoneinfo_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<int>("startOffset");
    QTest::addColumn<qint64>("end");
    QTest::addColumn<int>("endOffset");
    QTest::addColumn<QString>("lastText");
    const auto row = [](const char* zone, QDate day, qint64 start, int startOffset, qint64 end,
                        int endOffset, const char* lastText) {
        QTest::newRow(zone) << QByteArray(zone) << day << start << startOffset << end << endOffset
                            << QString::fromLatin1(lastText);
    };
    // The day whose midnight repeats: its first instant, its last millisecond, and the last
    // second of the day before as a period's end is written.
    row("Asia/Magadan", {2014, 10, 26}, 1414238400000, 43200, 1414331999999, 36000,
        "2014-10-25+23:59:59");
    row("Asia/Chita", {2014, 10, 26}, 1414245600000, 36000, 1414339199999, 28800,
        "2014-10-25+23:59:59");
    row("Asia/Colombo", {2006, 4, 15}, 1145037600000, 21600, 1145125799999, 19800,
        "2006-04-14+23:59:59");
    row("Europe/Lisbon", {1976, 9, 26}, 212540400000, 3600, 212630399999, 0, "1976-09-25+23:59:59");
    row("America/Guyana", {1992, 3, 29}, 701838000000, -10800, 701927999999, -14400,
        "1992-03-28+23:59:59");
    row("Antarctica/Casey", {2023, 3, 9}, 1678280400000, 39600, 1678377599999, 28800,
        "2023-03-08+23:59:59");
}

void TestZoneOffsets::repeatedMidnightsAsZoneinfo()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDate, day);
    QFETCH(qint64, start);
    QFETCH(int, startOffset);
    QFETCH(qint64, end);
    QFETCH(int, endOffset);
    QFETCH(QString, lastText);
    TestEnvironment::LocalZone local(zone);
    // The system's conversion picks an occurrence by the offset it used last: each order of
    // readings is tried, after a reading on either side of the change.
    for (const qint64 before : {start - 3 * 3600 * 1000, end, start + 3600 * 1000}) {
        (void)QDateTime::fromMSecsSinceEpoch(before, Qt::LocalTime).toString();
        const QDateTime first = WallClock::dayStart(day);
        const QDateTime last = WallClock::dayEnd(day);
        const QDateTime lastBefore = PeriodDays::endOf(day.addDays(-1));
        QCOMPARE(first.toMSecsSinceEpoch(), start);
        QCOMPARE(first.offsetFromUtc(), startOffset);
        QCOMPARE(first.time(), QTime(0, 0));
        QCOMPARE(last.toMSecsSinceEpoch(), end);
        QCOMPARE(last.offsetFromUtc(), endOffset);
        QCOMPARE(last.time(), QTime(23, 59, 59, 999));
        QCOMPARE(lastBefore.toMSecsSinceEpoch(), start - 1);
        QCOMPARE(OwnerQuery::dateTime(lastBefore), lastText);
        QCOMPARE(OwnerQuery::dateTime(first),
                 day.toString(u"yyyy-MM-dd") + QStringLiteral("+00:00:00"));
        // An instant kept, used again after other readings, stays itself.
        (void)QDateTime::fromMSecsSinceEpoch(end, Qt::LocalTime).toString();
        QCOMPARE(first.addSecs(60).toMSecsSinceEpoch(), start + 60000);
        QCOMPARE(WallClock::of(first).date, day);
        QCOMPARE(WallClock::of(lastBefore).date, day.addDays(-1));
        QVERIFY(PeriodDays::sameDay(first, last));
        QVERIFY(!PeriodDays::sameDay(first, lastBefore));
    }
}

// A rule whose summer time begins and ends within one UTC day: both ends of the day read the
// same offset, the hours between another.
void TestZoneOffsets::twoChangesInOneDay_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDateTime>("inside");
    QTest::addColumn<int>("offset");
    // Julian day 100 is 10 April: an hour ahead from 02:00 to 20:00 UTC.
    const QByteArray rule("AAA-1BBB,J100/3,J100/22");
    QTest::newRow("the day's summer time")
            << rule << QDateTime({2024, 4, 10}, {12, 0}, Qt::UTC) << 7200;
    QTest::newRow("its last hour") << rule << QDateTime({2024, 4, 10}, {19, 30}, Qt::UTC) << 7200;
    QTest::newRow("after it") << rule << QDateTime({2024, 4, 10}, {20, 30}, Qt::UTC) << 3600;
    QTest::newRow("before it") << rule << QDateTime({2024, 4, 10}, {1, 59}, Qt::UTC) << 3600;
}

void TestZoneOffsets::twoChangesInOneDay()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, inside);
    QFETCH(int, offset);
    TestEnvironment::LocalZone local(zone);
    const qint64 at = inside.toMSecsSinceEpoch();
    QCOMPARE(int((qtWallAt(at) - at) / 1000), offset);
    // The day's ends read first, so the day is learned from them.
    const qint64 dayStart = QDateTime(inside.date(), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    QCOMPARE(ZoneOffsets::current().offsetAt(dayStart), 3600);
    QCOMPARE(ZoneOffsets::current().offsetAt(at), offset);
    QCOMPARE(WallClock::fixedAt(at).offsetFromUtc(), offset);
}

namespace {

// Run in a private mount namespace of its own, with TZ unset: a zone file bound over the
// system's, read, another bound over it, the time asked, read again.
int followInNamespace()
{
    const auto bind = [](const char* zone) {
        return QProcess::execute(QStringLiteral("mount"),
                                 {QStringLiteral("--bind"),
                                  QStringLiteral("/usr/share/zoneinfo/") + QLatin1String(zone),
                                  QStringLiteral("/etc/localtime")})
               == 0;
    };
    qunsetenv("TZ");
    const WallClock clock{QDate(2024, 3, 5), QTime(10, 0)};
    if (!bind("Europe/Moscow") || clock.moment().offsetFromUtc() != 10800)
        return 2;
    if (!bind("Asia/Tokyo"))
        return 3;
    // Within the learned spans nothing looks at the file; asking the time does.
    (void)WallClock::now();
    const QDateTime read = clock.moment();
    const QDateTime other = WallClock{QDate(2024, 3, 9), QTime(10, 0)}.moment();
    if (read.offsetFromUtc() != 32400 || other.offsetFromUtc() != 32400)
        return 4;
    if (read.toMSecsSinceEpoch()
        != QDateTime(clock.date, clock.time, Qt::OffsetFromUTC, 32400).toMSecsSinceEpoch())
        return 5;
    return 0;
}

} // namespace

void TestZoneOffsets::followsTheSystemZoneFile()
{
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (unshare.isEmpty())
        QSKIP("no unshare here to make a private mount namespace");
    QProcess probe;
    probe.start(unshare, {QStringLiteral("-rm"), QStringLiteral("true")});
    if (!probe.waitForFinished(-1) || probe.exitCode() != 0)
        QSKIP("this machine lets the test make no private mount namespace");
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(unshare, {QStringLiteral("-rm"), QCoreApplication::applicationFilePath(),
                          QStringLiteral("--follow-zone-file")});
    QVERIFY(child.waitForFinished(-1));
    QCOMPARE(child.exitCode(), 0);
}

int main(int argc, char** argv)
{
    if (argc == 2 && qstrcmp(argv[1], "--follow-zone-file") == 0) {
        QCoreApplication app(argc, argv);
        return followInNamespace();
    }
    QCoreApplication app(argc, argv);
    TestZoneOffsets test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_zoneoffsets.moc"

/*
 * Checks the day arithmetic of PeriodDays, and the reading of owner-API times by JsonRead and
 * WallClock, above all where a clock change makes a local day shorter or longer than 24 hours.
 * Each test takes its rows from the slot of the same name ending in _data. The zone is shared
 * process state: initTestCase sets one for the whole run, and the clock-change tests take another
 * from their row before they make a moment. Those tests compare instants as text that carries the
 * offset, so two moments with one wall time stay distinct.
 */
#include "core/perioddays.h"
#include "entities/jsonread.h"
#include "entities/wallclock.h"
#include "testenvironment.h"

#include <QCoreApplication>
#include <QJsonValue>
#include <QTest>

#include <ctime>

// The local days a chosen period covers, and the name a calendar period shows.
class TestPeriodDays : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void dayRange_data();
    void dayRange();
    void customName_data();
    void customName();
    void daysOverClockChanges_data();
    void daysOverClockChanges();
    void shiftedDays_data();
    void shiftedDays();
    void serviceTimesOverClockChanges_data();
    void serviceTimesOverClockChanges();

private:
    // What TZ held before the run, kept from initTestCase to cleanupTestCase because the variable
    // belongs to the whole process.
    QByteArray previousZone;
};

void TestPeriodDays::initTestCase()
{
    // A zone with a day-light saving change, so a local day is not always 24 hours.
    previousZone = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    // The C library keeps the zone it has already read, so a changed TZ counts only after this
    // call.
    tzset();
}

void TestPeriodDays::cleanupTestCase()
{
    qputenv("TZ", previousZone);
    tzset();
}

// The moments without a spec are local times. QtTest calls initTestCase before any data slot, so
// they are built in Berlin's zone.
void TestPeriodDays::dayRange_data()
{
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QDate>("day");
    QTest::newRow("midnight") << QDateTime(QDate(2024, 3, 4), QTime(0, 0)) << QDate(2024, 3, 4);
    QTest::newRow("afternoon") << QDateTime(QDate(2024, 3, 5), QTime(14, 37, 12, 345))
                               << QDate(2024, 3, 5);
    QTest::newRow("last millisecond")
            << QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59, 999)) << QDate(2024, 3, 5);
    // Midnight still has offset +01:00 while noon has +02:00, so a start that took over the offset
    // of the given moment would fail here.
    QTest::newRow("the day the clocks go forward")
            << QDateTime(QDate(2024, 3, 31), QTime(12, 0)) << QDate(2024, 3, 31);
    // A moment handed in UTC still counts by the local day: 23:30 UTC is the next day here.
    QTest::newRow("UTC late evening")
            << QDateTime(QDate(2024, 3, 5), QTime(23, 30), Qt::UTC) << QDate(2024, 3, 6);
}

// Both bounds are derived from one moment and compared with what Qt says of the expected date.
// Comparing QDateTime values compares instants only, so the way the start is held needs checks of
// its own.
void TestPeriodDays::dayRange()
{
    QFETCH(QDateTime, moment);
    QFETCH(QDate, day);
    const QDateTime start = PeriodDays::dayStart(moment);
    const QDateTime end = PeriodDays::dayEnd(moment);
    QCOMPARE(start, day.startOfDay());
    QCOMPARE(end, QDateTime(day, QTime(23, 59, 59, 999)));
    // Held with the offset in force, as every instant the day code makes.
    QCOMPARE(start.timeSpec(), Qt::OffsetFromUTC);
    QCOMPARE(start.offsetFromUtc(), day.startOfDay().offsetFromUtc());
    QCOMPARE(start.time(), QTime(0, 0));
}

// The name is made of the two dates alone: the rows vary the time of day without effect, and a
// period of one day still shows its date twice.
void TestPeriodDays::customName_data()
{
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("end");
    QTest::addColumn<QString>("name");
    QTest::newRow("week") << QDateTime(QDate(2024, 3, 1), QTime(10, 0))
                          << QDateTime(QDate(2024, 3, 7), QTime(0, 0)) << "01.03.24-07.03.24";
    QTest::newRow("one day") << QDateTime(QDate(2024, 3, 5), QTime(0, 0))
                             << QDateTime(QDate(2024, 3, 5), QTime(23, 0)) << "05.03.24-05.03.24";
    QTest::newRow("across the year")
            << QDateTime(QDate(2024, 12, 30), QTime(0, 0))
            << QDateTime(QDate(2025, 1, 2), QTime(0, 0)) << "30.12.24-02.01.25";
}

void TestPeriodDays::customName()
{
    QFETCH(QDateTime, start);
    QFETCH(QDateTime, end);
    QTEST(PeriodDays::customName(start, end), "name");
}

namespace {

// A moment as its local wall time with the offset in force then: "2024-09-08T01:00:00.000-03:00".
QString stamp(const QDateTime& moment)
{
    // An invalid moment gets a word of its own, which lets a row expect a refused time like any
    // other result.
    if (!moment.isValid())
        return QStringLiteral("invalid");
    // Qt writes the offset into ISO text only for a moment that isn't held as local time, hence
    // the conversion. Without it, the two passes of a repeated hour would read the same.
    return moment.toOffsetFromUtc(moment.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

} // namespace

// Days whose midnight a clock change skips or repeats, and the days around them: a day starts at
// its first existing instant and ends the millisecond before the next one starts.
void TestPeriodDays::daysOverClockChanges_data()
{
    // Start and end are given as text because the row's zone is not yet in force while the rows
    // are built; a QDateTime made here would be read in the wrong one.
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::newRow("Santiago, midnight skipped")
            << QByteArray("America/Santiago") << QDate(2024, 9, 8)
            << "2024-09-08T01:00:00.000-03:00"
            << "2024-09-08T23:59:59.999-03:00";
    QTest::newRow("Santiago, the day before the skip")
            << QByteArray("America/Santiago") << QDate(2024, 9, 7)
            << "2024-09-07T00:00:00.000-04:00"
            << "2024-09-07T23:59:59.999-04:00";
    // At midnight the clocks go back to 23:00, so this day lasts 25 hours and its last millisecond
    // belongs to the second pass, at -04:00.
    QTest::newRow("Santiago, the last hour repeated")
            << QByteArray("America/Santiago") << QDate(2024, 4, 6)
            << "2024-04-06T00:00:00.000-03:00"
            << "2024-04-06T23:59:59.999-04:00";
    QTest::newRow("Havana, midnight skipped")
            << QByteArray("America/Havana") << QDate(2024, 3, 10) << "2024-03-10T01:00:00.000-04:00"
            << "2024-03-10T23:59:59.999-04:00";
    // The clocks go back from 01:00 to 00:00. The day starts at the first midnight, at -04:00, and
    // ends at -05:00, 25 hours later.
    QTest::newRow("Havana, midnight repeated: the first one")
            << QByteArray("America/Havana") << QDate(2024, 11, 3) << "2024-11-03T00:00:00.000-04:00"
            << "2024-11-03T23:59:59.999-05:00";
    QTest::newRow("Beirut, midnight skipped")
            << QByteArray("Asia/Beirut") << QDate(2024, 3, 31) << "2024-03-31T01:00:00.000+03:00"
            << "2024-03-31T23:59:59.999+03:00";
    QTest::newRow("New York, a change at 02:00")
            << QByteArray("America/New_York") << QDate(2024, 3, 10)
            << "2024-03-10T00:00:00.000-05:00"
            << "2024-03-10T23:59:59.999-04:00";
    QTest::newRow("Moscow, no change")
            << QByteArray("Europe/Moscow") << QDate(2024, 3, 31) << "2024-03-31T00:00:00.000+03:00"
            << "2024-03-31T23:59:59.999+03:00";
}

void TestPeriodDays::daysOverClockChanges()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDate, day);
    // Must come before any moment is made: the same wall time is another instant in another zone.
    const TestEnvironment::LocalZone local(zone);
    // Any moment of the day gives its bounds; so do both bounds themselves.
    const QDateTime noon = WallClock{day, QTime(12, 0)}.moment();
    QTEST(stamp(PeriodDays::dayStart(noon)), "start");
    QTEST(stamp(PeriodDays::dayEnd(noon)), "end");
    QTEST(stamp(PeriodDays::dayStart(PeriodDays::dayEnd(noon))), "start");
    QTEST(stamp(PeriodDays::dayEnd(PeriodDays::dayStart(noon))), "end");
    // The ways in that take a date instead of a moment must find the same first instant, even
    // where 00:00 doesn't exist.
    QTEST(stamp(PeriodDays::day(day.year(), day.month(), day.day())), "start");
    QTEST(stamp(PeriodDays::startOf(day)), "start");
    // Nothing of the day lies before its start, nothing of the next day before its end.
    QCOMPARE(PeriodDays::dayStart(noon).addMSecs(-1).toLocalTime().date(), day.addDays(-1));
    QCOMPARE(PeriodDays::dayEnd(noon).addMSecs(1).toLocalTime().date(), day.addDays(1));
    QVERIFY(PeriodDays::sameDay(PeriodDays::dayStart(noon), PeriodDays::dayEnd(noon)));
    // One millisecond past the end is already another day, so the two bounds leave no gap between
    // days.
    QVERIFY(!PeriodDays::sameDay(PeriodDays::dayStart(noon), PeriodDays::dayEnd(noon).addMSecs(1)));
    const QString name = day.toString(QStringLiteral("dd.MM.yy"));
    QCOMPARE(PeriodDays::customName(PeriodDays::dayStart(noon), PeriodDays::dayEnd(noon)),
             name + QLatin1Char('-') + name);
}

// The presets' arithmetic: whole calendar days from a moment, landing on day starts.
void TestPeriodDays::shiftedDays_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("start");
    const QByteArray santiago("America/Santiago");
    // Only the date and time of this value are used; the test reads them again in the row's zone.
    const QDateTime sept9(QDate(2024, 9, 9), QTime(9, 15));
    QTest::newRow("yesterday onto a skipped midnight")
            << santiago << sept9 << -1 << "2024-09-08T01:00:00.000-03:00";
    QTest::newRow("a week back over a skipped midnight")
            << santiago << sept9 << -7 << "2024-09-02T00:00:00.000-04:00";
    QTest::newRow("today, on the skipped midnight's day")
            << santiago << QDateTime(QDate(2024, 9, 8), QTime(1, 0)) << 0
            << "2024-09-08T01:00:00.000-03:00";
    // Adding 24 hours would fail here: the 8th lasts only 23, so 23:59:59.999 on the 7th would
    // land at 00:59:59.999 on the 9th.
    QTest::newRow("tomorrow from the day before")
            << santiago << QDateTime(QDate(2024, 9, 7), QTime(23, 59, 59, 999)) << 1
            << "2024-09-08T01:00:00.000-03:00";
    QTest::newRow("a month back from the day of the skip")
            << santiago << QDateTime(QDate(2024, 9, 8), QTime(18, 0)) << -31
            << "2024-08-08T00:00:00.000-04:00";
    // Taking 24 hours from 00:30 on the 11th would give 23:30 on the 9th, as the 10th is an hour
    // short. Counting calendar days gives the 10th.
    QTest::newRow("New York, back over a change at 02:00")
            << QByteArray("America/New_York") << QDateTime(QDate(2024, 3, 11), QTime(0, 30)) << -1
            << "2024-03-10T00:00:00.000-05:00";
    // 03:30 UTC is 23:30 on the 7th in Santiago, at -04:00, so the 7th is the day expected.
    QTest::newRow("a moment in UTC counts by its local day")
            << santiago << QDateTime(QDate(2024, 9, 8), QTime(3, 30), Qt::UTC) << 0
            << "2024-09-07T00:00:00.000-04:00";
}

void TestPeriodDays::shiftedDays()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, moment);
    QFETCH(int, days);
    const TestEnvironment::LocalZone local(zone);
    // The moment's wall time is read in the zone under test.
    const QDateTime read = moment.timeSpec() == Qt::UTC
                                   ? moment
                                   : WallClock{moment.date(), moment.time()}.moment();
    // QTEST compares with the row's column of that name, which therefore needs no QFETCH.
    QTEST(stamp(PeriodDays::shiftedDay(read, days)), "start");
}

// Owner-API times in the hours a clock change skips or repeats, read in the device's zone:
// a skipped one is the first instant after the gap, a repeated one its first occurrence.
void TestPeriodDays::serviceTimesOverClockChanges_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("moment");
    const QByteArray newYork("America/New_York");
    const QByteArray santiago("America/Santiago");
    QTest::newRow("New York, before the gap") << newYork << "2024-03-10 01:59:59"
                                              << "2024-03-10T01:59:59.000-05:00";
    // 02:00 to 03:00 doesn't exist on this day. The result is 03:00, where the gap ends, and not
    // 03:30, which moving the time on by the gap's length would give.
    QTest::newRow("New York, in the gap") << newYork << "2024-03-10 02:30:00"
                                          << "2024-03-10T03:00:00.000-04:00";
    QTest::newRow("New York, after the gap") << newYork << "2024-03-10 03:30:00"
                                             << "2024-03-10T03:30:00.000-04:00";
    QTest::newRow("New York, the repeated hour") << newYork << "2024-11-03 01:30:00"
                                                 << "2024-11-03T01:30:00.000-04:00";
    QTest::newRow("New York, after the repeated hour") << newYork << "2024-11-03 02:00:00"
                                                       << "2024-11-03T02:00:00.000-05:00";
    QTest::newRow("Santiago, in the skipped midnight hour") << santiago << "2024-09-08 00:30:00"
                                                            << "2024-09-08T01:00:00.000-03:00";
    QTest::newRow("Santiago, the repeated last hour") << santiago << "2024-04-06 23:30:00"
                                                      << "2024-04-06T23:30:00.000-03:00";
    // The gap runs from 02:00 to 02:30 only, so a rule that assumed whole hours would miss its
    // end.
    QTest::newRow("Lord Howe, a half-hour gap")
            << QByteArray("Australia/Lord_Howe") << "2024-10-06 02:15:00"
            << "2024-10-06T02:30:00.000+11:00";
    QTest::newRow("Moscow, an ordinary time")
            << QByteArray("Europe/Moscow") << "2024-03-31 02:30:00"
            << "2024-03-31T02:30:00.000+03:00";
    QTest::newRow("not a time") << newYork << "2024-03-10 25:30:00"
                                << "invalid";
}

void TestPeriodDays::serviceTimesOverClockChanges()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, text);
    QFETCH(QString, moment);
    const TestEnvironment::LocalZone local(zone);
    QTEST(stamp(JsonRead::toDateTime(QJsonValue(text))), "moment");
    // The JSON reader and the plain text reader must agree on every row, the refused one included.
    QTEST(stamp(WallClock::fromText(text).moment()), "moment");
    // The same wall time written as ISO 8601 is none of the owner API's texts: refused.
    QString iso = text;
    // Index 10 is the blank after the ten characters of the date, so the separator is the only
    // thing that changes.
    iso[10] = u'T';
    QVERIFY(!WallClock::fromText(iso).isValid());
    QVERIFY(JsonRead::toDateTime(QJsonValue(iso)).isNull());
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TestEnvironment::prepare();
    TestPeriodDays test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_perioddays.moc"

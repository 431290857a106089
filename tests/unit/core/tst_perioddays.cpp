#include "core/perioddays.h"
#include "testenvironment.h"

#include <QCoreApplication>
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

private:
    QByteArray previousZone;
};

void TestPeriodDays::initTestCase()
{
    // A zone with a day-light saving change, so a local day is not always 24 hours.
    previousZone = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    tzset();
}

void TestPeriodDays::cleanupTestCase()
{
    qputenv("TZ", previousZone);
    tzset();
}

void TestPeriodDays::dayRange_data()
{
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QDate>("day");
    QTest::newRow("midnight") << QDateTime(QDate(2024, 3, 4), QTime(0, 0)) << QDate(2024, 3, 4);
    QTest::newRow("afternoon") << QDateTime(QDate(2024, 3, 5), QTime(14, 37, 12, 345))
                               << QDate(2024, 3, 5);
    QTest::newRow("last millisecond")
            << QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59, 999)) << QDate(2024, 3, 5);
    QTest::newRow("the day the clocks go forward")
            << QDateTime(QDate(2024, 3, 31), QTime(12, 0)) << QDate(2024, 3, 31);
    // A moment handed in UTC still counts by the local day: 23:30 UTC is the next day here.
    QTest::newRow("UTC late evening")
            << QDateTime(QDate(2024, 3, 5), QTime(23, 30), Qt::UTC) << QDate(2024, 3, 6);
}

void TestPeriodDays::dayRange()
{
    QFETCH(QDateTime, moment);
    QFETCH(QDate, day);
    const QDateTime start = PeriodDays::dayStart(moment);
    const QDateTime end = PeriodDays::dayEnd(moment);
    QCOMPARE(start, day.startOfDay());
    QCOMPARE(end, QDateTime(day, QTime(23, 59, 59, 999)));
    QCOMPARE(start.timeSpec(), Qt::LocalTime);
}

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

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TestEnvironment::prepare();
    TestPeriodDays test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_perioddays.moc"

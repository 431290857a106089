/*
 * Checks the shift list model: how an answer's JSON becomes rows and role values, how the
 * selection changes by role, by uuid and in bulk, and which signals each way sends. It also covers
 * what is derived from the shifts, such as titles, captions, filter chips, period bounds and
 * whether a day has shifts. Many tests start from the three shifts of fillThree(), through a
 * fixture that also keeps a record of the model's signals. Times are read as local, so the zone is
 * set to UTC+3 at the start and again after each test, because one test changes it.
 */
#include "filledpicklist.h"
#include "models/picklists/shiftmodel.h"
#include "testenvironment.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include <ctime>

namespace {

// Setting the variable alone is not enough: tzset() makes the C library read it again. The sign
// follows POSIX, so "<+03>-3" lies three hours east of Greenwich.
void setTimeZone(const QByteArray& tz)
{
    qputenv("TZ", tz);
    tzset();
}

// The id is ten times the number, so a mix-up of the two would show: shift 7 has id 70. With the
// default argument the closing key is left out altogether, which stands for an open shift.
QJsonObject shiftJson(const QString& uuid, int number, const QString& createdAt,
                      const QJsonValue& closedAt = QJsonValue::Undefined)
{
    QJsonObject shift{{"id", number * 10},
                      {"point_id", 3},
                      {"uuid", uuid},
                      {"number", number},
                      {"created_at", createdAt},
                      {"point", QJsonObject{{"uuid", "p-1"}, {"name", "Кофейня"}}},
                      {"createdBy",
                       QJsonObject{{"userGeneral",
                                    QJsonObject{{"firstname", "Анна"}, {"lastname", "Котова"}}}}},
                      {"revenueAndProfit", QJsonObject{{"revenue", 125000}}}};
    if (!closedAt.isUndefined())
        shift.insert("closed_at", closedAt);
    return shift;
}

QJsonObject answer(const QJsonArray& shifts)
{
    return {{"shifts", shifts}};
}

// The text carries no zone and is read in the one in force at the time of the call, so the result
// changes after setTimeZone().
qint64 localEpoch(const QString& text)
{
    return QDateTime::fromString(text, "yyyy-MM-dd hh:mm:ss").toSecsSinceEpoch();
}

// Three shifts: 7 open, 8 closed, 9 closed; uuids s7, s8, s9.
void fillThree(ShiftModel& model)
{
    model.update(answer({shiftJson("s7", 7, "2025-03-01 09:00:00"),
                         shiftJson("s8", 8, "2025-02-27 08:00:00", "2025-02-27 22:00:00"),
                         shiftJson("s9", 9, "2025-02-28 08:00:00", "2025-02-28 23:30:00")}));
}

using ThreeShifts = FilledPickList<ShiftModel, fillThree>;

QVariant roleOf(const ShiftModel& model, int row, int role)
{
    return model.index(row, 0).data(role);
}

} // namespace

class TestShiftModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void rowsFromTheAnswer();
    void deletedShiftsAreLeftOut_data();
    void deletedShiftsAreLeftOut();
    void titles_data();
    void titles();
    void captions_data();
    void captions();
    void writingTheSelectionRole();
    void writingTheHeldValueCountsNothing();
    void selectingOneShiftByUuid();
    void bulkSelectionAlwaysAnnouncesTheCount();
    void chipsOfTheSelectedShifts();
    void periodOfChosenShifts();
    void periodOfUnknownShiftsIsInvalid();
    void hasShiftsOnTheLocalDay_data();
    void hasShiftsOnTheLocalDay();
    void lastShiftDate();
    void updateDropsTheOldSelection();

private:
    QByteArray m_savedTz;
};

void TestShiftModel::initTestCase()
{
    m_savedTz = qgetenv("TZ");
    setTimeZone("<+03>-3");
}

void TestShiftModel::cleanup()
{
    // QtTest runs this after each data row too, so the UTC-5 rows of hasShiftsOnTheLocalDay() do
    // not leak into later tests.
    setTimeZone("<+03>-3");
}

void TestShiftModel::rowsFromTheAnswer()
{
    ShiftModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.roleNames().size(), 13);
    QCOMPARE(model.roleNames().value(ShiftModel::NameStringRole), QByteArray("nameStringRole"));
    // Thirteen roles run without a gap from 257, one above Qt::UserRole, to 269. Pinning both ends
    // catches a role inserted or removed in between.
    QCOMPARE(int(ShiftModel::IdRole), 257);
    QCOMPARE(int(ShiftModel::RevenueRole), 269);
    fillThree(model);
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(roleOf(model, 0, ShiftModel::IdRole).toInt(), 70);
    QCOMPARE(roleOf(model, 0, ShiftModel::PointIdRole).toInt(), 3);
    QCOMPARE(roleOf(model, 0, ShiftModel::UuidRole).toString(), QStringLiteral("s7"));
    QCOMPARE(roleOf(model, 0, ShiftModel::NumberRole).toInt(), 7);
    QCOMPARE(roleOf(model, 0, ShiftModel::CreatedAtRole).toLongLong(),
             localEpoch("2025-03-01 09:00:00"));
    // An open shift has no closing time and reports 0 for it.
    QCOMPARE(roleOf(model, 0, ShiftModel::ClosedAtRole).toLongLong(), 0);
    QCOMPARE(roleOf(model, 0, ShiftModel::IsClosedRole).toBool(), false);
    QCOMPARE(roleOf(model, 1, ShiftModel::IsClosedRole).toBool(), true);
    QCOMPARE(roleOf(model, 0, ShiftModel::CreatedByNameRole).toString(),
             QStringLiteral("Анна Котова"));
    QCOMPARE(roleOf(model, 0, ShiftModel::PointUuidRole).toString(), QStringLiteral("p-1"));
    QCOMPARE(roleOf(model, 0, ShiftModel::PointNameRole).toString(), QStringLiteral("Кофейня"));
    QCOMPARE(roleOf(model, 0, ShiftModel::RevenueRole).toInt(), 125000);
    QCOMPARE(roleOf(model, 0, ShiftModel::IsSelectedRole).toBool(), false);
    QVERIFY(!roleOf(model, 0, Qt::DisplayRole).isValid());

    // Values of the wrong kind fall back instead of failing: a number sent as text and a fraction
    // both give 0, as does a date that can't be parsed. With both names missing, only the space
    // that joins them remains.
    Shift sparse;
    sparse.fromJson(QJsonObject{{"id", "12"}, {"number", 4.5}, {"created_at", "вчера"}});
    QCOMPARE(sparse.id, 0);
    QCOMPARE(sparse.number, 0);
    QCOMPARE(sparse.createdAt, 0);
    QCOMPARE(sparse.createdByName, QStringLiteral(" "));
}

void TestShiftModel::deletedShiftsAreLeftOut_data()
{
    QTest::addColumn<QJsonValue>("deletedAt");
    QTest::addColumn<int>("rows");
    // Only a non-empty deletion time removes the shift. Empty text, null and a missing key all
    // keep it.
    QTest::newRow("deleted") << QJsonValue("2025-03-01 10:00:00") << 0;
    QTest::newRow("empty text") << QJsonValue("") << 1;
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << 1;
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << 1;
}

void TestShiftModel::deletedShiftsAreLeftOut()
{
    QFETCH(QJsonValue, deletedAt);
    QFETCH(int, rows);
    QJsonObject shift = shiftJson("s1", 1, "2025-03-01 09:00:00");
    // An undefined value stands for the missing key, so nothing is inserted for it.
    if (!deletedAt.isUndefined())
        shift.insert("deleted_at", deletedAt);
    ShiftModel model;
    model.update(answer({shift}));
    QCOMPARE(model.rowCount(), rows);
}

void TestShiftModel::titles_data()
{
    QTest::addColumn<QJsonValue>("closedAt");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("closed");
    QTest::newRow("open") << QJsonValue(QJsonValue::Undefined) << "№12 • 01.03.2025" << false;
    // Closing at 01:15 in UTC+3 is 22:15 UTC on the day before, so the second date comes out as
    // 02.03 only if the title uses local time.
    QTest::newRow("closed next day")
            << QJsonValue("2025-03-02 01:15:00") << "№12 • 01.03.2025 - 02.03.2025" << true;
    // Being closed depends on a closing value being present, not on its being readable. The title,
    // which needs a real date, then shows the opening day alone.
    QTest::newRow("unparsable closing") << QJsonValue("скоро") << "№12 • 01.03.2025" << true;
}

void TestShiftModel::titles()
{
    QFETCH(QJsonValue, closedAt);
    QFETCH(QString, title);
    QFETCH(bool, closed);
    ShiftModel model;
    model.update(answer({shiftJson("s12", 12, "2025-03-01 23:40:00", closedAt)}));
    QCOMPARE(roleOf(model, 0, ShiftModel::NameStringRole).toString(), title);
    QCOMPARE(roleOf(model, 0, ShiftModel::IsClosedRole).toBool(), closed);
}

void TestShiftModel::captions_data()
{
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<QString>("caption");
    QTest::newRow("none") << QStringList{} << QString();
    QTest::newRow("one") << QStringList{"s7"} << QStringLiteral("Смена №7");
    QTest::newRow("five") << QStringList{"a", "b", "c", "d", "e"} << QStringLiteral("5 смены");
}

void TestShiftModel::captions()
{
    QFETCH(QStringList, chosen);
    QFETCH(QString, caption);
    ShiftModel model;
    // Six shifts serve all the data rows: s7 supplies the number for the caption of a single
    // choice, and a to e only make up a count of five.
    QJsonArray shifts{shiftJson("s7", 7, "2025-03-01 09:00:00")};
    for (const char* uuid : {"a", "b", "c", "d", "e"})
        shifts.append(shiftJson(uuid, 1, "2025-03-01 09:00:00"));
    model.update(answer(shifts));
    model.syncSelectionByUuids(chosen);
    QCOMPARE(model.getSelectedShiftsName(), caption);
    QCOMPARE(model.selectedShiftsCount(), chosen.size());
}

void TestShiftModel::writingTheSelectionRole()
{
    ThreeShifts model;
    QStringList order;
    // Both signals write into one list, so the test checks their order as well as their number.
    connect(&model, &ShiftModel::selectedCountChanged, this, [&] { order << "count"; });
    connect(&model, &QAbstractItemModel::dataChanged, this,
            [&](const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) {
                QCOMPARE(from, to);
                QCOMPARE(roles, QList<int>{ShiftModel::IsSelectedRole});
                order << "data";
            });
    QVERIFY(model.setData(model.index(1, 0), true, ShiftModel::IsSelectedRole));
    // Writing through the role announces the count before the row. setShiftSelected() does it the
    // other way round, as selectingOneShiftByUuid() shows.
    QCOMPARE(order, (QStringList{"count", "data"}));
    QCOMPARE(model.getSelectedCount(), 1);
    QCOMPARE(model.property("selectedCount").toInt(), 1);
    // Only the selection role can be written; other roles are refused, and so is an invalid index
    // below.
    QVERIFY(!model.setData(model.index(1, 0), 5, ShiftModel::NumberRole));
    // An unset value reads as "not selected".
    QVERIFY(model.setData(model.index(1, 0), QVariant(), ShiftModel::IsSelectedRole));
    QCOMPARE(model.getSelectedCount(), 0);
    QVERIFY(!model.setData(QModelIndex(), true, ShiftModel::IsSelectedRole));
}

void TestShiftModel::writingTheHeldValueCountsNothing()
{
    ThreeShifts model;
    model.setData(model.index(0, 0), true, ShiftModel::IsSelectedRole);
    // Drops the signals of the first, real change, so the zero counts below speak only for the
    // writes that change nothing.
    model.forgetSignals();
    // Writing the value already held returns false and sends no signal. The same silence is
    // expected from setShiftSelected() and from clearing a row that was never selected.
    QVERIFY(!model.setData(model.index(0, 0), true, ShiftModel::IsSelectedRole));
    model.setShiftSelected("s7", true);
    QVERIFY(!model.setData(model.index(2, 0), false, ShiftModel::IsSelectedRole));
    QCOMPARE(model.counts.count(), 0);
    QCOMPARE(model.changes.count(), 0);
    QCOMPARE(model.getSelectedCount(), 1);
}

void TestShiftModel::selectingOneShiftByUuid()
{
    ThreeShifts model;
    QStringList order;
    connect(&model, &ShiftModel::selectedCountChanged, this, [&] { order << "count"; });
    connect(&model, &QAbstractItemModel::dataChanged, this, [&] { order << "data"; });
    // The match respects case, so "S9" is as unknown as "nope", and an unknown uuid sends no
    // signal at all.
    model.setShiftSelected("S9", true);
    model.setShiftSelected("nope", true);
    QCOMPARE(order, QStringList());
    model.setShiftSelected("s9", true);
    QCOMPARE(order, (QStringList{"data", "count"}));
    QCOMPARE(model.getSelectedShiftUuids(), QList<QString>{"s9"});
    model.setShiftSelected("s9", false);
    QCOMPARE(model.getSelectedCount(), 0);
}

void TestShiftModel::bulkSelectionAlwaysAnnouncesTheCount()
{
    ThreeShifts model;
    // "S8" differs in case and is skipped, which leaves two selected. They are returned in row
    // order, s7 before s9, not in the order asked for.
    model.syncSelectionByUuids({"s9", "S8", "s7"});
    QCOMPARE(model.getSelectedShiftUuids(), (QList<QString>{"s7", "s9"}));
    QCOMPARE(model.getSelectedCount(), 2);
    model.setSelectedByUuids({"s9", "s7"});
    model.clearSelectedShifts();
    model.clearSelectedShifts();
    // Each of the four bulk calls sends one count signal and one reset, even though
    // setSelectedByUuids() picks the same two shifts again and the second clearing finds nothing
    // selected.
    QCOMPARE(model.counts.count(), 4);
    QCOMPARE(model.resets.count(), 4);
    QCOMPARE(model.getSelectedCount(), 0);
}

void TestShiftModel::chipsOfTheSelectedShifts()
{
    ThreeShifts model;
    QCOMPARE(model.buildFilterSelections(), QJsonArray());
    // Asked for as s9, s7, but the chips are expected in row order. Each chip holds the uuid
    // twice, as "uuid" and as "key".
    model.syncSelectionByUuids({"s9", "s7"});
    const QJsonArray expected{QJsonObject{{"type", "shift"},
                                          {"title", "Смена №7"},
                                          {"data", QJsonObject{{"uuid", "s7"}, {"key", "s7"}}}},
                              QJsonObject{{"type", "shift"},
                                          {"title", "Смена №9"},
                                          {"data", QJsonObject{{"uuid", "s9"}, {"key", "s9"}}}}};
    QCOMPARE(model.buildFilterSelections(), expected);
}

void TestShiftModel::periodOfChosenShifts()
{
    ThreeShifts model;
    // The bounds are the earliest opening and the latest closing, here taken from different
    // shifts: s8 opened first, s9 closed last. The order of the uuids does not matter.
    const auto closedOnes = model.periodBoundsByUuids({"s9", "s8"});
    QCOMPARE(closedOnes.first, QDateTime::fromString("2025-02-27 08:00:00", "yyyy-MM-dd hh:mm:ss"));
    QCOMPARE(closedOnes.second,
             QDateTime::fromString("2025-02-28 23:30:00", "yyyy-MM-dd hh:mm:ss"));

    // s7 is still open, so the period should end at the current moment. That can't be predicted,
    // so it is held between two clock readings; the unknown uuid is ignored.
    const QDateTime before = QDateTime::currentDateTime();
    const auto withOpen = model.periodBoundsByUuids({"s7", "s8", "unknown"});
    const QDateTime after = QDateTime::currentDateTime();
    QCOMPARE(withOpen.first, QDateTime::fromString("2025-02-27 08:00:00", "yyyy-MM-dd hh:mm:ss"));
    // The second of slack allows for an end kept in whole seconds: a call at 12:00:05.7 may give
    // 12:00:05, slightly before the first reading.
    QVERIFY(withOpen.second >= before.addSecs(-1) && withOpen.second <= after);
}

void TestShiftModel::periodOfUnknownShiftsIsInvalid()
{
    ThreeShifts model;
    // Replaces the three shifts of the fixture. s0 has an opening that can't be parsed and x does
    // not exist, so neither offers a start, and s8 must not step in because it was not asked for.
    model.update(
            answer({shiftJson("s0", 1, "not a time"), shiftJson("s8", 8, "2025-02-27 08:00:00")}));
    const auto bounds = model.periodBoundsByUuids({"s0", "x"});
    QVERIFY(!bounds.first.isValid());
    QVERIFY(!bounds.second.isValid());
}

void TestShiftModel::hasShiftsOnTheLocalDay_data()
{
    // In UTC+3, 00:30 on 1 March is 21:30 UTC on 28 February; in UTC-5, 23:30 on 1 March is 04:30
    // UTC on 2 March. Comparing UTC days would therefore give the wrong answer for both "true"
    // rows.
    QTest::addColumn<QByteArray>("tz");
    QTest::addColumn<QString>("openedAt");
    QTest::addColumn<QString>("askedAt");
    QTest::addColumn<bool>("expected");
    // Shortly after local midnight east of Greenwich is still the previous UTC day, shortly
    // before it west of Greenwich is already the next: both belong to the local day.
    QTest::newRow("east, just after midnight") << QByteArray("<+03>-3") << "2025-03-01 00:30:00"
                                               << "2025-03-01 12:00:00" << true;
    QTest::newRow("east, the day before") << QByteArray("<+03>-3") << "2025-02-28 23:30:00"
                                          << "2025-03-01 12:00:00" << false;
    QTest::newRow("west, just before midnight") << QByteArray("<-05>5") << "2025-03-01 23:30:00"
                                                << "2025-03-01 08:00:00" << true;
    QTest::newRow("west, the next day") << QByteArray("<-05>5") << "2025-03-02 00:10:00"
                                        << "2025-03-01 08:00:00" << false;
}

void TestShiftModel::hasShiftsOnTheLocalDay()
{
    QFETCH(QByteArray, tz);
    QFETCH(QString, openedAt);
    QFETCH(QString, askedAt);
    QFETCH(bool, expected);
    // Must come before any use of localEpoch() and before update(), since both read their texts in
    // the current zone.
    setTimeZone(tz);
    // Confirms that Qt has taken up the new zone. Without this check, a row could pass or fail for
    // reasons unrelated to the model.
    QCOMPARE(QDateTime::fromSecsSinceEpoch(localEpoch(askedAt)).offsetFromUtc(),
             tz.startsWith("<+") ? 3 * 3600 : -5 * 3600);
    ShiftModel model;
    QVERIFY(!model.hasShifts(localEpoch(askedAt)));
    model.update(answer({shiftJson("s1", 1, openedAt)}));
    QCOMPARE(model.hasShifts(localEpoch(askedAt)), expected);
}

void TestShiftModel::lastShiftDate()
{
    ShiftModel model;
    // With no shifts, the answer is number 0 and the current time, so the date is compared with a
    // clock reading taken just before.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    const QJsonObject empty = model.getLastShiftDate();
    QCOMPARE(empty.value("number").toInt(), 0);
    QVERIFY(empty.value("date").toInteger() >= before);
    fillThree(model);
    const QJsonObject last = model.getLastShiftDate();
    // The last shift is not the one with the highest number: 7 wins over 8 and 9, and it is the
    // one opened latest.
    QCOMPARE(last.value("number").toInt(), 7);
    QCOMPARE(last.value("date").toInteger(), localEpoch("2025-03-01 09:00:00"));
}

void TestShiftModel::updateDropsTheOldSelection()
{
    ThreeShifts model;
    model.syncSelectionByUuids({"s7", "s8"});
    // Forgets the signals of the selection above, so the single count signal expected below comes
    // from the refill alone.
    model.forgetSignals();
    // The same uuids come back, yet the selection is not carried over to them: a new answer starts
    // with nothing chosen.
    fillThree(model);
    QCOMPARE(model.getSelectedCount(), 0);
    QCOMPARE(model.counts.count(), 1);
    QCOMPARE(model.buildFilterSelections(), QJsonArray());
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QCoreApplication app(argc, argv);
    TestShiftModel test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_shiftmodel.moc"

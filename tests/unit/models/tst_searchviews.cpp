/*
 * Checks the search and filter views laid over the points list and the shifts list: which rows
 * stay visible, when the filter runs again, and how a tick made in a view reaches the source
 * model. Small source models are filled from JSON, and a model tester on each fixture's view
 * reports inconsistent signals as test failures. The data-driven tests pair a search text with the
 * uuids that should remain, in source order. The time zone is fixed first because shift times are
 * read as local time.
 */
#include "entities/point.h"
#include "modelcolumn.h"
#include "models/picklists/filteredpointsmodel.h"
#include "models/picklists/filtershiftmodel.h"
#include "models/picklists/pointmodel.h"
#include "models/picklists/shiftmodel.h"
#include "testenvironment.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include <ctime>

namespace {

// The id is the same for all points, so tests tell them apart by uuid.
QJsonObject pointJson(const QString& uuid, const QString& name, const QString& address)
{
    return {{"id", 1}, {"uuid", uuid}, {"name", name}, {"address", address}};
}

void fillPoints(PointModel& model)
{
    model.update({{"points", QJsonArray{pointJson("p1", "Кафе (Центр)", "ул. Ленина, 5"),
                                        pointJson("p2", "Бар «Вокзал»", "пр. Мира, 12"),
                                        pointJson("p3", "Столовая", "ул. Садовая+1")}}});
}

// The point's name is built from its uuid and no address is included. A search by address can
// therefore succeed only through the points list.
QJsonObject shiftJson(const QString& uuid, int number, const QString& point,
                      const QString& createdAt, const QString& opener)
{
    return {{"uuid", uuid},
            {"number", number},
            {"created_at", createdAt},
            {"point", QJsonObject{{"uuid", point}, {"name", "Точка " + point}}},
            {"createdBy", QJsonObject{{"userGeneral", QJsonObject{{"firstname", opener},
                                                                  {"lastname", "Иванова"}}}}}};
}

void fillShifts(ShiftModel& model)
{
    model.update(
            {{"shifts", QJsonArray{shiftJson("a", 101, "p1", "2025-03-01 09:00:00", "Ольга"),
                                   shiftJson("b", 102, "p2", "2025-03-01 10:00:00", "Пётр"),
                                   shiftJson("c", 103, "p1", "2025-03-02 09:00:00", "Ольга"),
                                   shiftJson("d", 204, "p3", "2025-02-11 09:00:00", "Анна")}}});
}

QDateTime local(const QString& text)
{
    return QDateTime::fromString(text, "yyyy-MM-dd hh:mm:ss");
}

// The three points of fillPoints() behind the search view under test.
struct PointsView
{
    // Runs after all members exist, so the view and the tester also witness the loading of the
    // data.
    PointsView() { fillPoints(points); }

    // The order of the members matters: the view takes the address of the model, and the tester
    // that of the view. Reverse destruction then removes the tester and the view before the model
    // they watch.
    PointModel points;
    FilteredPointsModel view{&points};
    QAbstractItemModelTester tester{&view, QAbstractItemModelTester::FailureReportingMode::QtTest};
};

// The four shifts of fillShifts() behind the view under test, no points list.
struct ShiftsView
{
    ShiftsView() { fillShifts(shifts); }

    ShiftModel shifts;
    FilterShiftModel view{&shifts, nullptr};
    QAbstractItemModelTester tester{&view, QAbstractItemModelTester::FailureReportingMode::QtTest};
};

} // namespace

class TestSearchViews : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pointSearch_data();
    void pointSearch();
    void pointTickDoesNotRefilter();
    void pointNameChangeRefilters();
    void shiftSearch_data();
    void shiftSearch();
    void shiftsOfChosenPoints();
    void shiftsOfAPeriodAndPoints();
    void shiftTickPassesToTheModel();
};

void TestSearchViews::initTestCase()
{
    // POSIX counts offsets west of Greenwich as positive, so "-3" here means UTC+3. tzset() makes
    // the C library take up the new value.
    qputenv("TZ", "<+03>-3");
    tzset();
}

void TestSearchViews::pointSearch_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("uuids");
    QTest::newRow("empty") << "" << QStringList{"p1", "p2", "p3"};
    QTest::newRow("other case, inside a word") << "ЦЕНТ" << QStringList{"p1"};
    QTest::newRow("address") << "мира" << QStringList{"p2"};
    QTest::newRow("both name and address") << "садов" << QStringList{"p3"};
    QTest::newRow("bracket taken literally") << "(центр)" << QStringList{"p1"};
    QTest::newRow("dot taken literally") << "ул." << QStringList{"p1", "p3"};
    // Read as a regular expression, this would look for "я1" and miss "Садовая+1".
    QTest::newRow("plus taken literally") << "я+1" << QStringList{"p3"};
    // As a regular expression this would match all three points; as plain text it occurs in none.
    QTest::newRow("pattern finds nothing") << ".*" << QStringList{};
    QTest::newRow("no match") << "Склад" << QStringList{};
}

void TestSearchViews::pointSearch()
{
    QFETCH(QString, search);
    QFETCH(QStringList, uuids);
    PointsView list;
    list.view.filterBySearch(search);
    QCOMPARE(column(list.view, PointModel::UuidRole), uuids);
    // The spy is attached after the first filtering, so it sees only the repeat. Setting the same
    // search text again must not lay the view out anew.
    QSignalSpy layouts(&list.view, &QAbstractItemModel::layoutChanged);
    list.view.filterBySearch(search);
    QCOMPARE(layouts.count(), 0);
}

void TestSearchViews::pointTickDoesNotRefilter()
{
    PointsView list;
    list.view.filterBySearch("ул.");
    QSignalSpy layouts(&list.view, &QAbstractItemModel::layoutChanged);
    QSignalSpy removed(&list.view, &QAbstractItemModel::rowsRemoved);
    // Under "ул." the view shows p1 and p3, so its row 1 is row 2 of the source. Finding p3
    // selected proves that the index was mapped, since an unmapped row 1 would have ticked p2.
    QVERIFY(list.view.setData(list.view.index(1, 0), true, PointModel::IsSelectedRole));
    QCOMPARE(list.points.getSelectedPointUuids(), QList<QString>{"p3"});
    QCOMPARE(list.view.index(1, 0).data(PointModel::IsSelectedRole).toBool(), true);
    QCOMPARE(layouts.count(), 0);
    QCOMPARE(removed.count(), 0);
}

void TestSearchViews::pointNameChangeRefilters()
{
    PointsView list;
    list.view.filterBySearch("столов");
    QCOMPARE(list.view.rowCount(), 1);
    // Writing to the entity directly bypasses the model, so the change has to be announced by
    // hand. The name role in the signal is what should make the view filter again and let p2 in.
    list.points.byUuid("p2")->name = "Столовая №2";
    emit list.points.dataChanged(list.points.index(1, 0), list.points.index(1, 0),
                                 {PointModel::NameRole});
    QCOMPARE(column(list.view, PointModel::UuidRole), (QStringList{"p2", "p3"}));
    // The search text outlives a reload: the new list is filtered by "столов" without another
    // call.
    list.points.update({{"points", QJsonArray{pointJson("p4", "Столовая у моря", "")}}});
    QCOMPARE(column(list.view, PointModel::UuidRole), QStringList{"p4"});
}

void TestSearchViews::shiftSearch_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("uuids");
    QTest::newRow("empty") << "" << QStringList{"a", "b", "c", "d"};
    QTest::newRow("day and month") << "01.03" << QStringList{"a", "b"};
    QTest::newRow("number") << "10" << QStringList{"a", "b", "c"};
    QTest::newRow("point name, other case") << "ТОЧКА P2" << QStringList{"b"};
    // Shifts carry no address. This text belongs to p1 in the points list, and p1 is the point of
    // shifts a and c.
    QTest::newRow("part of an address") << "ленина" << QStringList{"a", "c"};
    QTest::newRow("address with a plus") << "садовая+" << QStringList{"d"};
    // The text runs across the space between first and last name, so the two must be searched as
    // one string.
    QTest::newRow("opener") << "ольга иван" << QStringList{"a", "c"};
    // As a pattern this would match "01.03" and return a and b.
    QTest::newRow("dot is no wildcard") << "01.0." << QStringList{};
}

void TestSearchViews::shiftSearch()
{
    QFETCH(QString, search);
    QFETCH(QStringList, uuids);
    PointModel points;
    ShiftModel shifts;
    // The view is built over two empty models that are filled afterwards, so it must pick up
    // points and shifts that arrive later.
    FilterShiftModel view(&shifts, &points);
    QAbstractItemModelTester tester(&view, QAbstractItemModelTester::FailureReportingMode::QtTest);
    fillPoints(points);
    fillShifts(shifts);
    view.filterBySearch(search);
    QCOMPARE(column(view, ShiftModel::UuidRole), uuids);
}

void TestSearchViews::shiftsOfChosenPoints()
{
    ShiftsView list;
    list.view.filterByPoints({"p1", "p3"});
    QCOMPARE(column(list.view, ShiftModel::UuidRole), (QStringList{"a", "c", "d"}));
    // Uuids are compared with case: "P1" finds nothing, although p1 has two shifts.
    list.view.filterByPoints({"P1"});
    QCOMPARE(list.view.rowCount(), 0);
    list.view.filterByAllBusiness();
    QCOMPARE(list.view.rowCount(), 4);
}

void TestSearchViews::shiftsOfAPeriodAndPoints()
{
    ShiftsView list;
    // The start is included and the end is not: a opens exactly at the start and stays, c opens
    // exactly at the end and drops out.
    list.view.filterByPeriod(local("2025-03-01 09:00:00"), local("2025-03-02 09:00:00"));
    QCOMPARE(column(list.view, ShiftModel::UuidRole), (QStringList{"a", "b"}));
    // Both filters apply together: the period leaves a and b, the point leaves a and c, and only a
    // passes both.
    list.view.filterByPoints({"p1"});
    QCOMPARE(column(list.view, ShiftModel::UuidRole), QStringList{"a"});
    // An invalid start leaves the period open towards the past. Removing the points filter keeps
    // the period, so only d, from February, remains.
    list.view.filterByPeriod({}, local("2025-03-01 00:00:00"));
    list.view.filterByAllBusiness();
    QCOMPARE(column(list.view, ShiftModel::UuidRole), QStringList{"d"});
    // An invalid end is not open in the same way. With a valid start it lets nothing through,
    // although all four shifts opened after 1 February.
    list.view.filterByPeriod(local("2025-02-01 00:00:00"), {});
    QCOMPARE(list.view.rowCount(), 0);
    // Two invalid bounds switch the period filter off altogether.
    list.view.filterByPeriod({}, {});
    QCOMPARE(list.view.rowCount(), 4);
}

void TestSearchViews::shiftTickPassesToTheModel()
{
    ShiftsView list;
    list.view.filterByPoints({"p2"});
    // The only visible row is b, which is row 1 in the source, so the tick must be mapped on its
    // way down.
    QVERIFY(list.view.setData(list.view.index(0, 0), true, ShiftModel::IsSelectedRole));
    QCOMPARE(list.shifts.getSelectedShiftUuids(), QList<QString>{"b"});
    QCOMPARE(list.shifts.getSelectedCount(), 1);
    QCOMPARE(list.view.rowCount(), 1);
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QCoreApplication app(argc, argv);
    TestSearchViews test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_searchviews.moc"

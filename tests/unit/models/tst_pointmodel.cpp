/*
 * Checks the pick list of sales points: its roles, lookups, selection, the caption and chips built
 * from the selection, the summed figures and the current shift of a point. Most tests start from
 * the same three points and then look at two things, the resulting state and the exact signals
 * sent on the way. Selection can be changed through setData(), by one uuid or by a whole uuid
 * list, and these ways must agree on the selected count while staying silent when nothing changes.
 * Shift answers come in separately from the points and are matched to them by uuid.
 */
#include "entities/point.h"
#include "filledpicklist.h"
#include "models/picklists/pointmodel.h"
#include "testenvironment.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include <ctime>
#include <memory>

namespace {

// The shift object carries the money and table figures of the point. Left out, it is empty, and
// the figures are then expected to read as 0.
QJsonObject pointJson(int id, const QString& uuid, const QString& name,
                      const QJsonObject& shift = {})
{
    return {{"id", id},
            {"uuid", uuid},
            {"name", name},
            {"address", "ул. " + name},
            {"shift", shift}};
}

// Three points: 1 "p1" "Центр", 2 "p2" "Вокзал", 3 "p3" "Парк".
void fillThree(PointModel& model)
{
    model.update({{"points", QJsonArray{pointJson(1, "p1", "Центр"), pointJson(2, "p2", "Вокзал"),
                                        pointJson(3, "p3", "Парк")}}});
}

using ThreePoints = FilledPickList<PointModel, fillThree>;

// Such a shift counts as open because it has neither "closed_at" nor "deleted_at"; tests add one
// of these keys to make it count as ended.
QJsonObject openShift(const QString& point, const QString& createdAt)
{
    return {{"point", QJsonObject{{"uuid", point}}}, {"created_at", createdAt}};
}

qint64 localEpoch(const QString& text)
{
    // The text names no zone, so Qt reads it as local time. Under the zone set in initTestCase(),
    // "2025-03-01 08:00:00" is 05:00 UTC, which gives 1740805200.
    return QDateTime::fromString(text, "yyyy-MM-dd hh:mm:ss").toSecsSinceEpoch();
}

} // namespace

class TestPointModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void emptyModel();
    void rolesOfARow();
    void insertAndClear();
    void lookups();
    void writingTheSelectionRole();
    void writingTheHeldValueEmitsNothing();
    void selectingOnePointByUuid();
    void syncAnnouncesOnlyChanges();
    void resetSelectedPoints();
    void captions_data();
    void captions();
    void chipsOfTheSelectedPoints();
    void sumOfTheSelectedPoints();
    void sumWithoutReceipts();
    void currentShiftOpeningTimes();
    void answersWithoutAnOpenShiftChangeNothing();
    void reloadingRecountsTheSelection();
};

void TestPointModel::initTestCase()
{
    // POSIX counts the offset westwards, so "-3" means three hours ahead of UTC. The zone is fixed
    // so that the local times in the shift tests do not depend on the machine, and tzset() makes
    // the C library take up the new value.
    qputenv("TZ", "<+03>-3");
    tzset();
}

void TestPointModel::emptyModel()
{
    PointModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.firstPoint(), nullptr);
    QCOMPARE(model.getPointHeaderName(), QStringLiteral("Весь бизнес"));
    QCOMPARE(model.buildFilterSelections(), QJsonArray());
    QCOMPARE(model.idsByUuids({"p1"}), QList<int>());
    // Even with nothing to add up the caller gets a Point of its own and has to delete it. The
    // missing parent checked below matters for that, since a QObject parent would delete it a
    // second time.
    std::unique_ptr<Point> sum(model.resultPointBySelectedUuids({}));
    QCOMPARE(sum->revenue, 0);
    QCOMPARE(sum->avgReceipt, 0);
    QCOMPARE(sum->paymentTypes, QJsonArray());
    QCOMPARE(sum->parent(), nullptr);
}

void TestPointModel::rolesOfARow()
{
    PointModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.update({{"points", QJsonArray{pointJson(5, "p5", "Центр",
                                                  {{"revenue", 120000}, {"profit", 40000}})}}});
    const QModelIndex row = model.index(0, 0);
    QCOMPARE(row.data(PointModel::IdRole).toInt(), 5);
    QCOMPARE(row.data(PointModel::NameRole).toString(), QStringLiteral("Центр"));
    QCOMPARE(row.data(PointModel::AddressRole).toString(), QStringLiteral("ул. Центр"));
    QCOMPARE(row.data(PointModel::RevenueRole).toLongLong(), 120000);
    QCOMPARE(row.data(PointModel::ProfitRole).toLongLong(), 40000);
    QCOMPARE(row.data(PointModel::UuidRole).toString(), QStringLiteral("p5"));
    QCOMPARE(row.data(PointModel::IsSelectedRole).toBool(), false);
    QCOMPARE(row.data(PointModel::CurrentShiftUuidRole).toString(), QString());
    QCOMPARE(row.data(PointModel::ClosedShiftAmountRole).toInt(), 0);
    // The role numbers themselves are pinned, so a role added in the middle of the enum, which
    // would shift the later ones, fails here.
    QCOMPARE(int(PointModel::CurrentShiftUuidRole), 267);
    QCOMPARE(int(PointModel::IsSelectedRole), 273);

    const QHash<int, QByteArray> names = model.roleNames();
    QCOMPARE(names.size(), 16);
    // The shift uuid can be read through data() but is deliberately absent from the names, so a
    // view that binds by role name cannot reach it.
    QVERIFY(!names.contains(PointModel::CurrentShiftUuidRole));
    QCOMPARE(names.value(PointModel::CreatedShiftAmountRole), QByteArray("createdShiftAmount"));
    QCOMPARE(names.value(PointModel::ClosedShiftCommentRole), QByteArray("closedShiftComment"));
    QCOMPARE(names.value(PointModel::IsSelectedRole), QByteArray("isSelectedRole"));
    // There is no fallback text for the standard display role; a row answers through its own
    // roles.
    QVERIFY(!model.index(0, 0).data(Qt::DisplayRole).isValid());
}

void TestPointModel::insertAndClear()
{
    PointModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
    auto* point = new Point;
    point->uuid = "p9";
    point->name = "Новая";
    model.insertPoint(point);
    model.insertPoint(new Point);
    QCOMPARE(inserts.count(), 2);
    // The second point lands at row 1, which shows that insertPoint() appends.
    QCOMPARE(inserts.at(1).at(1).toInt(), 1);
    // The model keeps the very object it was given and not a copy. The pointer is not used again
    // after clearModel() below.
    QCOMPARE(model.firstPoint(), point);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    model.clearModel();
    QCOMPARE(resets.count(), 1);
    QCOMPARE(model.rowCount(), 0);
}

void TestPointModel::lookups()
{
    ThreePoints model;
    QCOMPARE(model.byId(2)->name, QStringLiteral("Вокзал"));
    QCOMPARE(model.byId(7), nullptr);
    QCOMPARE(model.byUuid("p3")->name, QStringLiteral("Парк"));
    // Uuids are compared with regard to letter case, so "P3" does not find "p3".
    QCOMPARE(model.byUuid("P3"), nullptr);
    QCOMPARE(model.listIds(), (QList<int>{1, 2, 3}));
    // The result follows the order of the rows and not that of the argument. The repeated "p3"
    // yields one id, while "P2" and "nope" match no row and are skipped, which leaves 1 and 3.
    QCOMPARE(model.idsByUuids({"p3", "p1", "p3", "P2", "nope"}), (QList<int>{1, 3}));
    QCOMPARE(model.idsByUuids({}), QList<int>());
}

void TestPointModel::writingTheSelectionRole()
{
    ThreePoints model;
    QStringList order;
    connect(&model, &PointModel::selectedCountChanged, this, [&] { order << "count"; });
    connect(&model, &QAbstractItemModel::dataChanged, this,
            [&](const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) {
                // A failed comparison returns from this lambda before "data" is noted, so the
                // order check further down fails too.
                QCOMPARE(from, model.index(1, 0));
                QCOMPARE(to, model.index(1, 0));
                QCOMPARE(roles, QList<int>{PointModel::IsSelectedRole});
                order << "data";
            });
    QVERIFY(model.setData(model.index(1, 0), true, PointModel::IsSelectedRole));
    // Through setData() the count is announced before the row, so a slot on dataChanged already
    // finds the new count. setPointSelected() announces them the other way round, as
    // selectingOnePointByUuid() shows.
    QCOMPARE(order, (QStringList{"count", "data"}));
    QCOMPARE(model.getSelectedCount(), 1);
    // Three writes have to be refused: a role other than the selection, a value that is not valid,
    // and an index that points to no row. None of them may alter the count.
    QVERIFY(!model.setData(model.index(1, 0), "Другое", PointModel::NameRole));
    QVERIFY(!model.setData(model.index(1, 0), QVariant(), PointModel::IsSelectedRole));
    QVERIFY(!model.setData(QModelIndex(), true, PointModel::IsSelectedRole));
    QCOMPARE(model.getSelectedCount(), 1);
}

void TestPointModel::writingTheHeldValueEmitsNothing()
{
    ThreePoints model;
    // False is returned here although row and role are fine, because the row is already unselected
    // and nothing was changed.
    QVERIFY(!model.setData(model.index(0, 0), false, PointModel::IsSelectedRole));
    model.setPointSelected("p1", false);
    model.resetSelectedPoints();
    model.syncSelectionByUuids({});
    QCOMPARE(model.counts.count(), 0);
    QCOMPARE(model.changes.count(), 0);
    QCOMPARE(model.getSelectedCount(), 0);
}

void TestPointModel::selectingOnePointByUuid()
{
    ThreePoints model;
    QStringList order;
    connect(&model, &PointModel::selectedCountChanged, this, [&] { order << "count"; });
    connect(&model, &QAbstractItemModel::dataChanged, this, [&] { order << "data"; });
    // An unknown uuid, here one that differs only in letter case, must pass without any signal.
    model.setPointSelected("P2", true);
    QCOMPARE(order, QStringList());
    model.setPointSelected("p2", true);
    QCOMPARE(order, (QStringList{"data", "count"}));
    QCOMPARE(model.getSelectedPointUuids(), QList<QString>{"p2"});
}

void TestPointModel::syncAnnouncesOnlyChanges()
{
    ThreePoints model;
    model.syncSelectionByUuids({"p3", "p1"});
    // Rows 0 and 2 change, and they are announced as one range from the first changed row to the
    // last. The range also covers row 1, which did not change, so a listener cannot take each row
    // in it as altered.
    QCOMPARE(model.changes.count(), 1);
    QCOMPARE(model.changes.at(0).at(0).toModelIndex(), model.index(0, 0));
    QCOMPARE(model.changes.at(0).at(1).toModelIndex(), model.index(2, 0));
    QCOMPARE(model.counts.count(), 1);
    QCOMPARE(model.getSelectedPointUuids(), (QList<QString>{"p1", "p3"}));

    // Selecting the set that is already selected sends neither signal, so both counters stay at 1.
    model.setIsSelectedByUuids({"p1", "p3"});
    QCOMPARE(model.changes.count(), 1);
    QCOMPARE(model.counts.count(), 1);
    // Another selection of the same size: the rows change, the count does not.
    model.syncSelectionByUuids({"p2", "p3"});
    // Here "p1" goes off and "p2" comes on while "p3" stays. Two points are selected before and
    // after, hence one more row change but no count change.
    QCOMPARE(model.changes.count(), 2);
    QCOMPARE(model.counts.count(), 1);
    QCOMPARE(model.resets.count(), 0);
}

void TestPointModel::resetSelectedPoints()
{
    ThreePoints model;
    model.syncSelectionByUuids({"p2"});
    // Dropping the signals sent by the selection above leaves only those of resetSelectedPoints()
    // to be counted.
    model.forgetSignals();
    model.resetSelectedPoints();
    QCOMPARE(model.changes.count(), 1);
    QCOMPARE(model.counts.count(), 1);
    QCOMPARE(model.getSelectedCount(), 0);
    QCOMPARE(model.getSelectedPointUuids(), QList<QString>());
}

void TestPointModel::captions_data()
{
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<QString>("caption");
    QTest::newRow("none") << QStringList{} << QStringLiteral("Весь бизнес");
    QTest::newRow("one") << QStringList{"p2"} << QStringLiteral("Вокзал");
    // From two points on the caption gives their number. Selecting all three still reads as a
    // number and not as the whole business, which is kept for an empty selection.
    QTest::newRow("two") << QStringList{"p1", "p3"} << QStringLiteral("Точек: 2");
    QTest::newRow("three") << QStringList{"p1", "p2", "p3"} << QStringLiteral("Точек: 3");
}

void TestPointModel::captions()
{
    QFETCH(QStringList, chosen);
    QFETCH(QString, caption);
    ThreePoints model;
    model.syncSelectionByUuids(chosen);
    QCOMPARE(model.getPointHeaderName(), caption);
}

void TestPointModel::chipsOfTheSelectedPoints()
{
    ThreePoints model;
    model.syncSelectionByUuids({"p3", "p2"});
    // The chips follow the row order, so "p2" comes before "p3" although the selection named them
    // the other way round. Each chip holds the uuid twice, under "uuid" and under "key".
    const QJsonArray expected{QJsonObject{{"type", "point"},
                                          {"title", "Вокзал"},
                                          {"data", QJsonObject{{"uuid", "p2"}, {"key", "p2"}}}},
                              QJsonObject{{"type", "point"},
                                          {"title", "Парк"},
                                          {"data", QJsonObject{{"uuid", "p3"}, {"key", "p3"}}}}};
    QCOMPARE(model.buildFilterSelections(), expected);
}

void TestPointModel::sumOfTheSelectedPoints()
{
    PointModel model;
    const QJsonObject first{
            {"table_all", 10},
            {"table_busy", 4},
            {"open_orders", 2},
            {"guests", 30},
            {"receipts", 3},
            {"discount_sum", 500},
            {"profit", 7000},
            {"revenue", 10000},
            {"replenishment_bonus", 11},
            {"expense_bonus", 5},
            {"awaiting_profit", 900},
            {"food_cost", 3000},
            {"payment_types",
             QJsonArray{QJsonObject{{"uuid", "cash"}, {"amount", 6000}, {"type", "cash"}},
                        QJsonObject{{"uuid", "card"}, {"amount", 4000}}}}};
    // Several figures are left out on purpose, such as "guests" and "discount_sum". They must add
    // 0, so the sum keeps the values of the first point, 30 and 500.
    const QJsonObject second{
            {"table_all", 5},
            {"receipts", 4},
            {"revenue", 20001},
            {"profit", 1},
            {"food_cost", 250},
            {"payment_types", QJsonArray{QJsonObject{{"uuid", "card"}, {"amount", 20001}},
                                         QJsonObject{{"uuid", "bonus"}, {"amount", 7}}}}};
    // The middle point is not selected. Its revenue of 99999 would stand out at once if it leaked
    // into the sum.
    model.update({{"points", QJsonArray{pointJson(1, "p1", "Центр", first),
                                        pointJson(2, "p2", "Вокзал", {{"revenue", 99999}}),
                                        pointJson(3, "p3", "Парк", second)}}});
    model.setIsSelectedByUuids({"p1", "p3"});
    std::unique_ptr<Point> sum(model.resultPointBySelectedUuids({"p1", "p3"}));
    QCOMPARE(sum->tableAll, 15);
    QCOMPARE(sum->tableBusy, 4);
    QCOMPARE(sum->openOrders, 2);
    QCOMPARE(sum->guests, 30);
    QCOMPARE(sum->receipts, 7);
    QCOMPARE(sum->discountSum, 500);
    QCOMPARE(sum->profit, 7001);
    QCOMPARE(sum->revenue, 30001);
    QCOMPARE(sum->replenishmentPointsSum, 11);
    QCOMPARE(sum->expensePointsSum, 5);
    QCOMPARE(sum->awaitingProfit, 900);
    // A percentage: the mean weighted by revenue, (3000 x 10000 + 250 x 20001) / 30001 rounded.
    QCOMPARE(sum->foodCost, 1167);
    QCOMPARE(sum->avgReceipt, 4285); // 30001 / 7, truncated
    // The sum stands for no single point, so it must not take over the uuid or name of one of its
    // parts.
    QCOMPARE(sum->uuid, QString());
    QCOMPARE(sum->name, QString());
    // Payment types are merged by uuid in the order they first appear. "card" occurs in both
    // points and becomes 4000 + 20001 = 24001, while "cash" and "bonus" occur once and pass
    // through with their own amounts.
    const QJsonArray merged{QJsonObject{{"uuid", "cash"}, {"amount", 6000}, {"type", "cash"}},
                            QJsonObject{{"uuid", "card"}, {"amount", 24001}},
                            QJsonObject{{"uuid", "bonus"}, {"amount", 7}}};
    QCOMPARE(sum->paymentTypes, merged);
}

void TestPointModel::sumWithoutReceipts()
{
    PointModel model;
    model.update({{"points", QJsonArray{pointJson(1, "p1", "Центр", {{"revenue", 500}})}}});
    model.setIsSelectedByUuids({"p1"});
    std::unique_ptr<Point> sum(model.resultPointBySelectedUuids({"p1"}));
    QCOMPARE(sum->revenue, 500);
    // With no receipts there is nothing to divide the 500 by, so the average has to be 0.
    QCOMPARE(sum->avgReceipt, 0);
}

void TestPointModel::currentShiftOpeningTimes()
{
    ThreePoints model;
    QJsonObject closed = openShift("p2", "2025-03-01 07:00:00");
    closed.insert("closed_at", "2025-03-01 20:00:00");
    QJsonObject deleted = openShift("p2", "2025-03-01 07:30:00");
    deleted.insert("deleted_at", "2025-03-01 08:00:00");
    closed.insert("number", 40);
    closed.insert("uuid", "s-closed");
    QJsonObject first = openShift("p1", "2025-03-01 08:00:00");
    first.insert("number", 41);
    first.insert("uuid", "s-41");
    QJsonObject second = openShift("p1", "2025-03-01 09:00:00");
    second.insert("number", 42);
    second.insert("uuid", "s-42");
    // Point "p1" has two open shifts and the first in the answer wins, number 41 over 42. Point
    // "p2" has only a closed and a deleted one, so it keeps 0 and an empty uuid. The opening time
    // of "p3" cannot be parsed and must also read as 0.
    model.updateLastGeneralShifts(
            {{"shifts", QJsonArray{closed, deleted, first, second, openShift("p3", "garbage")}}});
    QCOMPARE(model.resets.count(), 1);
    QCOMPARE(model.index(0, 0).data(PointModel::CurrentShiftCreatedAtRole).toLongLong(),
             localEpoch("2025-03-01 08:00:00"));
    QCOMPARE(model.index(1, 0).data(PointModel::CurrentShiftCreatedAtRole).toLongLong(), 0);
    QCOMPARE(model.index(2, 0).data(PointModel::CurrentShiftCreatedAtRole).toLongLong(), 0);
    // The cash journal's keys of the current shift come from that same open shift.
    QCOMPARE(model.index(0, 0).data(PointModel::CurrentShiftNumberRole).toInt(), 41);
    QCOMPARE(model.index(0, 0).data(PointModel::CurrentShiftUuidRole).toString(), "s-41");
    QCOMPARE(model.index(1, 0).data(PointModel::CurrentShiftNumberRole).toInt(), 0);
    QCOMPARE(model.index(1, 0).data(PointModel::CurrentShiftUuidRole).toString(), QString());
}

void TestPointModel::answersWithoutAnOpenShiftChangeNothing()
{
    ThreePoints model;
    model.updateLastGeneralShifts({{"shifts", QJsonArray()}});
    QJsonObject closed = openShift("p1", "2025-03-01 07:00:00");
    closed.insert("closed_at", "2025-03-01 20:00:00");
    model.updateLastGeneralShifts({{"shifts", QJsonArray{closed}}});
    // An answer without the "shifts" key is treated like one with an empty list. In all three
    // cases here the model must not reset, which would make views rebuild for nothing.
    model.updateLastGeneralShifts({});
    QCOMPARE(model.resets.count(), 0);
}

void TestPointModel::reloadingRecountsTheSelection()
{
    ThreePoints model;
    model.syncSelectionByUuids({"p1", "p2"});
    model.forgetSignals();
    // The reload replaces the points by unselected ones. The count drops from 2 to 0 and has to be
    // announced once, or listeners would go on showing the old number.
    fillThree(model);
    QCOMPARE(model.getSelectedCount(), 0);
    QCOMPARE(model.counts.count(), 1);
    model.syncSelectionByUuids({"p1"});
    // Clearing while a point is selected must drop the count as well, or the caption would still
    // speak of a selection.
    model.clearModel();
    QCOMPARE(model.getSelectedCount(), 0);
    QCOMPARE(model.getPointHeaderName(), QStringLiteral("Весь бизнес"));
}

int main(int argc, char** argv)
{
    // The environment is prepared before the application object exists, so that the object is
    // created under it.
    TestEnvironment::prepare();
    QCoreApplication app(argc, argv);
    TestPointModel test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_pointmodel.moc"

/*
 * Tests FiltersModel, the list of filter chips, against a real AppEnv whose pick lists and order
 * view are filled with small fixed JSON data. Chips are first pending in the model; applying them
 * copies the choice into AppEnv, which narrows the visible orders. The single tests check how
 * chips are grouped, replaced, collected and mirrored as marks in the pick lists. The table-driven
 * scenario runs a setup and an action on a fresh Fixture, then compares signal counts, visible
 * orders and AppEnv state. Expected values lean on the fixture's orders, so a change to that data
 * shifts the results of many rows.
 */
#include "core/appenv.h"
#include "core/filtersmodel.h"
#include "modelcolumn.h"
#include "models/orders/filteredordersmodel.h"
#include "models/orders/ordermodel.h"
#include "models/picklists/clientmodel.h"
#include "models/picklists/usermodel.h"
#include "platform/memorycredentialstore.h"
#include "testenvironment.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include <ctime>
#include <functional>
#include <memory>

using Step = std::function<void(FiltersModel&)>;
using Check = std::function<void(const AppEnv&, const FiltersModel&)>;
// Registers the function types so that QTest can keep them in data columns and QFETCH can read
// them back. The macro has to stand at global scope, outside the anonymous namespace. Both types
// return void because QVERIFY and QCOMPARE leave a failing function with a plain return.
Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(Check)

namespace {

QJsonObject chip(const QString& type, const QString& title, const QJsonObject& data)
{
    // The three keys are the shape that the tests compare whole, so an extra key here would break
    // each comparison with selectionJsonByRow.
    return {{"type", type}, {"title", title}, {"data", data}};
}

QJsonObject uuidChip(const QString& type, const QString& title, const QString& uuid)
{
    // The uuid is stored twice, as "uuid" and as the generic "key"; an empty one is used on
    // purpose to test that collection skips it.
    return chip(type, title, {{"uuid", uuid}, {"key", uuid}});
}

QJsonObject pointChip(const QString& uuid, const QString& name = {})
{
    // Without a name the uuid doubles as the title, so pointChip("A") is titled "A".
    return uuidChip("point", name.isEmpty() ? uuid : name, uuid);
}

QJsonObject userChip(int id, const QString& name)
{
    // The id goes in as a number and again as text: 7 gives id 7 and key "7".
    return chip("user", name, {{"id", id}, {"key", QString::number(id)}});
}

QJsonObject keyedChip(const QString& type, const QString& key, const QString& title)
{
    // "isSelected" stays false even for a chip in the list; outOfRangeRowsAndEmptyClear expects
    // exactly these two fields back through DataRole.
    return chip(type, title, {{"isSelected", false}, {"key", key}});
}

QJsonObject statusChip(const QString& key, const QString& title)
{
    return keyedChip("paymentStatus", key, title);
}

QJsonObject periodChip(const QString& title, const QString& start, const QString& end)
{
    // The bounds are ISO date-time strings. Their time of day may be arbitrary, since applying a
    // period widens it to whole days.
    return chip("period", title, {{"start", start}, {"end", end}});
}

QString today(const char* time = "00:00:00.000")
{
    // Gives text such as 2024-03-01T00:00:00.000 for the current local date, with midnight as the
    // default time.
    return QDate::currentDate().toString(Qt::ISODate) + "T" + QLatin1String(time);
}

QJsonObject todayChip()
{
    // Start and end are the same midnight. Once applied, the end is expected at 23:59:59.999 of
    // that day, so this still means a full day rather than an empty span.
    return periodChip("Сегодня", today(), today());
}

QJsonObject order(const QString& uuid, const QJsonObject& fields)
{
    // Works on a copy of the fields. The inserts come last, so the uuid and the opening time given
    // here replace any of the same name in the argument.
    QJsonObject json = fields;
    json.insert("uuid", uuid);
    json.insert("open_date", QDate::currentDate().toString("yyyy-MM-dd") + " 10:00:00");
    return json;
}

// Four orders opened today: o1 paid in cash at p1 in shift s1 by 7 for guest c1; o2 returned at
// p2 in s2 by 8 for c2; o3 paid by card at p1 in s1 by 9; o4 paid in cash at p3 in s3 by 7.
QJsonObject orders()
{
    // The totals are in hundredths of the unit the amount filter takes: a range of 100 to 5000
    // becomes 10000 to 500000, which lets in o1 (150000) and o3 (30000) but not o2 (5000) or o4
    // (900000). o2 is both paid and returned, and the "isPaid" filter leaves it out. o3 and o4
    // have no client.
    return {{"orders", QJsonArray{order("o1", {{"point_uuid", "p1"},
                                               {"is_paid", true},
                                               {"total_cash_amount", 150000},
                                               {"total_money", 150000},
                                               {"source_type", "self"},
                                               {"shift_uuid", "s1"},
                                               {"created_by", 7},
                                               {"client_uuid", "c1"}}),
                                  order("o2", {{"point_uuid", "p2"},
                                               {"is_paid", true},
                                               {"is_returned", true},
                                               {"total_cashless_amount", 5000},
                                               {"total_money", 5000},
                                               {"source_type", "delivery"},
                                               {"shift_uuid", "s2"},
                                               {"created_by", 8},
                                               {"client_uuid", "c2"}}),
                                  order("o3", {{"point_uuid", "p1"},
                                               {"is_paid", true},
                                               {"total_cashless_amount", 30000},
                                               {"total_money", 30000},
                                               {"source_type", "pickup"},
                                               {"shift_uuid", "s1"},
                                               {"created_by", 9}}),
                                  order("o4", {{"point_uuid", "p3"},
                                               {"is_paid", true},
                                               {"total_cash_amount", 900000},
                                               {"total_money", 900000},
                                               {"source_type", "self"},
                                               {"shift_uuid", "s3"},
                                               {"created_by", 7}})}}};
}

QJsonObject shift(const QString& uuid, int number, const QString& point)
{
    // The number serves as the id too, and the point's uuid as its name. Shifts open at 08:00, two
    // hours before the orders of the same day.
    return {{"id", number},
            {"uuid", uuid},
            {"number", number},
            {"created_at", QDate::currentDate().toString("yyyy-MM-dd") + " 08:00:00"},
            {"point", QJsonObject{{"uuid", point}, {"name", point}}}};
}

QJsonObject person(int id, const QString& lastname)
{
    // Staff are told apart by the numeric id alone; guest() adds a uuid because guests are chosen
    // by uuid.
    return {{"id", id}, {"lastname", lastname}, {"firstname", "И"}, {"patronymic", ""}};
}

QJsonObject guest(int id, const QString& uuid, const QString& lastname)
{
    // Starts from person() so that both kinds of record keep the same name fields.
    QJsonObject json = person(id, lastname);
    json.insert("uuid", uuid);
    return json;
}

// The real selection models and order views of one AppEnv, filled as after a refresh.
struct Fixture
{
    // Fills the pick lists first and the orders last, by the same update() calls with JSON for
    // each model. Nothing is selected or applied here, so a test starts with no chips and all four
    // orders visible.
    Fixture()
        : env(&credentials, nullptr)
        , chips(&env)
    {
        // Only p1, p2 and p3 exist; the points "A" and "B" of some tests are chips without a row
        // in this pick list.
        const QJsonArray points{QJsonObject{{"id", 1}, {"uuid", "p1"}, {"name", "Центр"}},
                                QJsonObject{{"id", 2}, {"uuid", "p2"}, {"name", "Вокзал"}},
                                QJsonObject{{"id", 3}, {"uuid", "p3"}, {"name", "Парк"}}};
        env.pointModel->update({{"points", points}});
        env.shiftModel->update({{"shifts", QJsonArray{shift("s1", 1, "p1"), shift("s2", 2, "p2"),
                                                      shift("s3", 3, "p3")}}});
        // Two pages are announced but one is delivered. That is what makes user 42 or guest c9 a
        // choice that is not loaded yet, rather than one that does not exist.
        env.userModel->update(
                {{"pagesCount", 2},
                 {"users", QJsonArray{person(7, "Орлов"), person(8, "Ким"), person(9, "Ли")}}});
        env.clientModel->update(
                {{"pagesCount", 2},
                 {"clients", QJsonArray{guest(1, "c1", "Петрова"), guest(2, "c2", "Сидоров")}}});
        env.orderModel->update(orders());
        // The tester checks the model's consistency now and again on its signals, and reports a
        // breach as a test failure. It is a child of chips, which deletes it, so the bare new does
        // not leak.
        new QAbstractItemModelTester(&chips, QAbstractItemModelTester::FailureReportingMode::QtTest,
                                     &chips);
    }

    QStringList visibleOrders() const
    {
        // Reads the uuids row by row from the filtered view, so comparisons with the result depend
        // on the row order as well as on the content.
        return column(*env.filteredOrdersModel, OrderModel::uuidRole);
    }

    // Titles in row order; a grouped chip shows up as one title with its count, such as "Точки:
    // 2".
    QStringList titles() const { return column(chips, FiltersModel::TitleRole); }

    // The order of these members matters: env takes a pointer to credentials and chips takes one
    // to env, so each must be built after the object it points to. Destruction runs the other way
    // round, so the pointers stay valid until the end.
    MemoryCredentialStore credentials;
    AppEnv env;
    FiltersModel chips;
};

// What the view shows when no filter narrows it, in the order in which orders() lists them.
const QStringList allOrders{"o1", "o2", "o3", "o4"};

} // namespace

// QTest finds the private slots through the meta-object and runs them in the order of declaration,
// after initTestCase. As the class is declared in a .cpp, its moc output has to be included at the
// end. The slots share no members: each builds its own Fixture, so they can be reordered or run
// alone.
class TestFiltersModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void normalizeMergesGroupsAfterTheOtherChips();
    void groupedChipsKeepAFixedOrder();
    void appendReplacesByType();
    void groupItemsAreTheSameByIdOrUuid();
    void collectionSkipsEmptyValues();
    void outOfRangeRowsAndEmptyClear();
    void replaceGroupsTheSelections();
    void syncMarksExactlyTheChips();
    void aNewPickKeepsChoicesNotLoadedYet();
    void resetPicksDropsChoicesNotLoadedYet();
    void periodPresetDropsPendingShifts();

    // The name with the _data suffix ties this slot to scenario(), which QTest then runs once for
    // each row added here.
    void scenario_data();
    void scenario();
};

void TestFiltersModel::initTestCase()
{
    // Dates in the fixture and in the expected bounds are local, so the zone is fixed before any
    // test builds one. tzset() makes the C library take up the changed variable.
    qputenv("TZ", "Europe/Moscow");
    tzset();
}

// Seven loose chips shrink to three: the status once, the first period, and one group for the
// points. The points go behind the other chips although A came first in the list.
void TestFiltersModel::normalizeMergesGroupsAfterTheOtherChips()
{
    Fixture f;
    const QJsonObject periodX = periodChip("X", today(), today());
    // A type of no chip appends the list as it stands, repeats included.
    f.chips.replaceFiltersOfType(
            "any", {pointChip("A"), statusChip("isPaid", "Оплачен"), pointChip("B"), pointChip("A"),
                    statusChip("isPaid", "Оплачен"), periodX, periodChip("Y", today(), today())});
    // Proves that the list went in ungrouped; otherwise the normalising below would have nothing
    // to do.
    QCOMPARE(f.chips.count(), 7);
    // Both spies start after the filling, so they count the signals of normalizeChipList() alone.
    QSignalSpy changed(&f.chips, &FiltersModel::changed);
    QSignalSpy resets(&f.chips, &QAbstractItemModel::modelReset);
    f.chips.normalizeChipList();

    QCOMPARE(f.chips.count(), 3);
    QCOMPARE(f.chips.selectionJsonByRow(0), statusChip("isPaid", "Оплачен"));
    QCOMPARE(f.chips.selectionJsonByRow(1), periodX);
    const QJsonObject group = f.chips.selectionJsonByRow(2);
    QCOMPARE(group.value("type").toString(), "point");
    QCOMPARE(group.value("title").toString(), "Точки: 2");
    // The group keeps the whole member chips in the order first seen, without the second A, and
    // its count matches the items: A, B, A gives 2.
    QCOMPARE(group.value("data").toObject(),
             (QJsonObject{{"items", QJsonArray{pointChip("A"), pointChip("B")}}, {"count", 2}}));
    // Of the two periods X and Y the earlier one survives, so only one period can be pending after
    // normalising.
    QCOMPARE(f.chips.pendingPeriodTitle(), "X");
    // All the merging has to arrive as a single reset and a single change, not as one signal for
    // each dropped chip.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(resets.count(), 1);
}

// The input lists guest, user, shift and point in the reverse of the expected order, so the result
// cannot come from the order of insertion. A type with one chip is grouped as well, with the count
// 1.
void TestFiltersModel::groupedChipsKeepAFixedOrder()
{
    Fixture f;
    f.chips.replaceFiltersOfType("any", {uuidChip("client", "Петрова", "c1"), userChip(7, "Орлов"),
                                         uuidChip("shift", "Смена №1", "s1"), pointChip("p1"),
                                         keyedChip("paymentMethod", "cash", "Наличные")});
    f.chips.normalizeChipList();
    QCOMPARE(f.titles(),
             (QStringList{"Наличные", "Точки: 1", "Смены: 1", "Официанты: 1", "Гости: 1"}));
    // Normalising again changes nothing.
    const QStringList once = f.titles();
    // Comparing the content as well as the titles catches a group being wrapped in another group
    // by the second pass.
    const QJsonObject group = f.chips.selectionJsonByRow(1);
    f.chips.normalizeChipList();
    QCOMPARE(f.titles(), once);
    QCOMPARE(f.chips.selectionJsonByRow(1), group);
}

// Shows what an append pushes out: a status only the chip with the same key, a period or a shift
// any chip of its type. The new chip goes to the end, not to the place of the old one.
void TestFiltersModel::appendReplacesByType()
{
    Fixture f;
    f.chips.appendSelectedFilter(uuidChip("shift", "Смена №1", "s1"));
    f.chips.appendSelectedFilter(statusChip("isPaid", "Оплачен"));
    f.chips.appendSelectedFilter(statusChip("isReturned", "Возврат"));
    f.chips.appendSelectedFilter(todayChip());
    QCOMPARE(f.titles(), (QStringList{"Смена №1", "Оплачен", "Возврат", "Сегодня"}));

    QSignalSpy changed(&f.chips, &FiltersModel::changed);
    f.chips.appendSelectedFilter(statusChip("isPaid", "Оплачен снова"));
    f.chips.appendSelectedFilter(periodChip("Вчера", today(), today()));
    f.chips.appendSelectedFilter(uuidChip("shift", "Смена №2", "s2"));
    // Traced: the new "isPaid" drops the old one, "Вчера" drops "Сегодня", and shift 2 drops shift
    // 1 in spite of its other uuid. "Возврат" has another key, stays and moves to the front.
    QCOMPARE(f.titles(), (QStringList{"Возврат", "Оплачен снова", "Вчера", "Смена №2"}));
    QCOMPARE(f.chips.pendingPeriodTitle(), "Вчера");
    // One signal for each append, even though each of them also removes a chip.
    QCOMPARE(changed.count(), 3);
    // Pending chips touch neither the applied selection nor the pick lists.
    QVERIFY(f.env.selectedPaymentStatusKeys.isEmpty());
    QCOMPARE(f.env.paymentStatusFilterModel->selectedCount(), 0);
}

// Members are matched by id for users and by uuid for guests, never by title. The loose chips
// added under "any" must join the group that is already there, and on a clash the chip that came
// first keeps its title.
void TestFiltersModel::groupItemsAreTheSameByIdOrUuid()
{
    Fixture f;
    f.chips.replaceFiltersOfType("user", {userChip(7, "Орлов"), userChip(7, "Орлов И.")});
    f.chips.appendSelectedFilter(uuidChip("client", "Петрова", "c1"));
    f.chips.replaceFiltersOfType("any",
                                 {uuidChip("client", "Петрова М.", "c1"), userChip(8, "Ким")});
    f.chips.normalizeChipList();
    QCOMPARE(f.titles(), (QStringList{"Официанты: 2", "Гости: 1"}));
    const QJsonArray users =
            f.chips.selectionJsonByRow(0).value("data").toObject().value("items").toArray();
    // "Орлов И." is gone because its id 7 was already taken, while 8 is new and goes to the end.
    QCOMPARE(users, (QJsonArray{userChip(7, "Орлов"), userChip(8, "Ким")}));
}

void TestFiltersModel::collectionSkipsEmptyValues()
{
    Fixture f;
    // Each bad entry has its own flaw: no id, id 0, an empty key, an empty uuid, an unknown type.
    // The good ones are user 9, given twice, and the source "self".
    f.chips.replaceFiltersOfType(
            "any", {chip("user", "Без id", {}), userChip(0, "Ноль"), userChip(9, "Ли"),
                    userChip(9, "Ли"), keyedChip("paymentMethod", "", "Без ключа"),
                    keyedChip("orderSourceType", "self", "В заведении"),
                    uuidChip("point", "Без uuid", ""), keyedChip("unknown", "k", "Чужой")});
    const CollectedChipSelections got = f.chips.collectChipSelections();
    // The repeated 9 is collected once, and neither the missing id nor the 0 gets in.
    QCOMPARE(got.userIds, QList<int>{9});
    QVERIFY(got.paymentMethodKeys.isEmpty());
    QCOMPARE(got.sourceTypeKeys, QStringList{"self"});
    QVERIFY(got.pointUuids.isEmpty());
    QVERIFY(got.paymentStatusKeys.isEmpty());
    QVERIFY(!got.hasPeriod);
}

void TestFiltersModel::outOfRangeRowsAndEmptyClear()
{
    Fixture f;
    QSignalSpy changed(&f.chips, &FiltersModel::changed);
    // Watches the signal before the reset, so a clear of an empty list is shown not even to begin
    // one.
    QSignalSpy resets(&f.chips, &QAbstractItemModel::modelAboutToBeReset);
    f.chips.clearAll();
    QCOMPARE(changed.count(), 0);
    QCOMPARE(resets.count(), 0);
    f.chips.appendSelectedFilter(statusChip("isPaid", "Оплачен"));
    // With one chip the valid row is 0. Both -1 and 1, the row just past the end, give an empty
    // object.
    QCOMPARE(f.chips.selectionJsonByRow(-1), QJsonObject());
    QCOMPARE(f.chips.selectionJsonByRow(1), QJsonObject());
    QCOMPARE(f.chips.data(f.chips.index(0), FiltersModel::DataRole).toJsonObject(),
             (QJsonObject{{"isSelected", false}, {"key", "isPaid"}}));
    f.chips.clearAll();
    QCOMPARE(f.chips.count(), 0);
    // One signal from the append and one from the clear that had something to remove; the first
    // clear adds none.
    QCOMPARE(changed.count(), 2);
}

void TestFiltersModel::replaceGroupsTheSelections()
{
    Fixture f;
    // Marks the points in the pick list and builds the chips from those marks, the way from a
    // picked list to chips that the later tests shorten by passing chips directly.
    f.env.pointModel->syncSelectionByUuids({"p1", "p2", "p3"});
    f.chips.replaceFiltersOfType("point", f.env.pointModel->buildFilterSelections());
    QCOMPARE(f.titles(), QStringList{"Точки: 3"});
    const QJsonObject data = f.chips.selectionJsonByRow(0).value("data").toObject();
    QCOMPARE(data["count"].toInt(), 3);
    // Building the chips again gives the same array, so taking them in has left the marks in the
    // pick list as they were.
    QCOMPARE(data["items"].toArray(), f.env.pointModel->buildFilterSelections());

    f.chips.appendSelectedFilter(todayChip());
    // Shifts and a period exclude each other here: picking a shift drops "Сегодня", and picking
    // the period below drops the shift. The points are left alone both times.
    f.chips.replaceFiltersOfType("shift", {uuidChip("shift", "Смена №1", "s1")});
    QCOMPARE(f.titles(), (QStringList{"Точки: 3", "Смены: 1"}));
    f.chips.replaceFiltersOfType("period", {todayChip()});
    QCOMPARE(f.titles(), (QStringList{"Точки: 3", "Сегодня"}));
    // An empty choice only drops the chips.
    f.env.selectedPointUuids = {"p1"};
    f.chips.replaceFiltersOfType("point", {});
    QCOMPARE(f.titles(), QStringList{"Сегодня"});
    // The applied choice is still p1, as only applying or an applying removal changes it, while
    // the marks in the pick list follow the chips at once.
    QCOMPARE(f.env.selectedPointUuids, QStringList{"p1"});
    QCOMPARE(f.env.pointModel->getSelectedCount(), 0);
}

void TestFiltersModel::syncMarksExactlyTheChips()
{
    Fixture f;
    // The marks are set to differ from the chips that follow: "bonus", "self", both shifts and the
    // guest have no chip and must be cleared, while "cash" has one and must stay.
    f.env.paymentMethodFilterModel->setIsSelectedByKeys({"cash", "bonus"});
    f.env.sourceTypeFilterModel->setIsSelectedByKeys({"self"});
    f.env.shiftModel->syncSelectionByUuids({"s1", "s2"});
    f.env.clientModel->syncSelectionByUuids({"c1"});
    f.chips.replaceFiltersOfType("any", {statusChip("isPaid", "Оплачен"),
                                         keyedChip("paymentMethod", "cash", "Наличные"),
                                         pointChip("p2"), userChip(8, "Ким")});
    // No explicit sync was called, so replaceFiltersOfType itself has to bring all the pick lists
    // in line, not just the one of the type it was given.
    QCOMPARE(f.env.paymentStatusFilterModel->getSelectedFilterKeys(), QStringList{"isPaid"});
    QCOMPARE(f.env.paymentMethodFilterModel->getSelectedFilterKeys(), QStringList{"cash"});
    QVERIFY(f.env.sourceTypeFilterModel->getSelectedFilterKeys().isEmpty());
    QCOMPARE(f.env.pointModel->getSelectedPointUuids(), QStringList{"p2"});
    QVERIFY(f.env.shiftModel->getSelectedShiftUuids().isEmpty());
    QCOMPARE(f.env.userModel->getSelectedUserIds(), QList<int>{8});
    QVERIFY(f.env.clientModel->getSelectedClientUuids().isEmpty());

    QSignalSpy envChanged(&f.env, &AppEnv::changed);
    // Remembers the entity to show that clearing chips and marks leaves AppEnv's applied state
    // alone and does not signal a change.
    const QString entity = f.env.selectEntity;
    f.chips.clearAll();
    f.chips.syncSelectionModels();
    QCOMPARE(f.env.paymentStatusFilterModel->selectedCount(), 0);
    QCOMPARE(f.env.paymentMethodFilterModel->selectedCount(), 0);
    QCOMPARE(f.env.pointModel->getSelectedCount(), 0);
    QCOMPARE(f.env.userModel->getSelectedCount(), 0);
    QCOMPARE(envChanged.count(), 0);
    QCOMPARE(f.env.selectEntity, entity);
}

void TestFiltersModel::aNewPickKeepsChoicesNotLoadedYet()
{
    Fixture f;
    // User 42 and guest c9 have no row in the pick lists, so the marks can show only 7 while the
    // chips hold the rest.
    f.chips.replaceFiltersOfType("user", {userChip(7, "Орлов"), userChip(42, "Нет")});
    f.chips.replaceFiltersOfType("client", {uuidChip("client", "Дальний", "c9")});
    QCOMPARE(f.env.userModel->getSelectedUserIds(), QList<int>{7});

    // The staff page unmarks 7 and marks 8; 42 is on a page not loaded yet.
    f.chips.replaceFiltersOfType("user", {userChip(8, "Ким")});
    f.chips.replaceFiltersOfType("client", {});
    QCOMPARE(f.titles(), (QStringList{"Официанты: 2", "Гости: 1"}));
    // 7 is loaded and missing from the new pick, so it was unmarked on purpose and goes. 42 could
    // not be shown to the user, so its absence says nothing and it is kept, behind the new 8. For
    // the same reason c9 survives an empty pick.
    QCOMPARE(f.chips.collectChipSelections().userIds, (QList<int>{8, 42}));
    QCOMPARE(f.chips.collectChipSelections().clientUuids, QStringList{"c9"});
    QCOMPARE(f.env.userModel->getSelectedUserIds(), QList<int>{8});
}

// "Сбросить" on the staff page and then "Выбрать": 42, on a page not loaded yet, goes with 7;
// a page that brings 42 afterwards does not mark it again.
void TestFiltersModel::resetPicksDropsChoicesNotLoadedYet()
{
    Fixture f;
    f.chips.replaceFiltersOfType("user", {userChip(7, "Орлов"), userChip(42, "Нет")});
    f.chips.replaceFiltersOfType("client", {uuidChip("client", "Дальний", "c9")});
    // Clears the marks of this one type and makes the next replaceFiltersOfType for it drop the
    // unloaded choices too. Guest c9 is of another type and stays.
    f.chips.resetPicks("user");
    QCOMPARE(f.env.userModel->getSelectedUserIds(), QList<int>());
    // The pick list has no marks left, so this passes an empty list. Without the reset before it,
    // 42 would have been kept here.
    f.chips.replaceFiltersOfType("user", f.env.userModel->buildFilterSelections());
    QCOMPARE(f.titles(), QStringList{"Гости: 1"});
    QVERIFY(f.chips.collectChipSelections().userIds.isEmpty());
    QCOMPARE(f.chips.collectChipSelections().clientUuids, QStringList{"c9"});

    // Once taken in, the next pick keeps the unloaded choices of its chips again.
    f.chips.replaceFiltersOfType("user", {userChip(7, "Орлов"), userChip(42, "Нет")});
    // The reset counted for one pick only: 42 is kept again when 8 replaces 7.
    f.chips.replaceFiltersOfType("user", {userChip(8, "Ким")});
    QCOMPARE(f.chips.collectChipSelections().userIds, (QList<int>{8, 42}));
}

// A preset tapped while a shift is picked is the period that applies; removing it leaves no
// shift behind.
void TestFiltersModel::periodPresetDropsPendingShifts()
{
    Fixture f;
    f.chips.replaceFiltersOfType("shift", {uuidChip("shift", "Смена №1", "s1")});
    // The toggle removes the shift chip as it adds the preset. Left in place, the shift would win
    // over the period when the chips are applied.
    f.chips.togglePeriodFilter(todayChip());
    QCOMPARE(f.titles(), QStringList{"Сегодня"});
    QCOMPARE(f.chips.pendingPeriodTitle(), QStringLiteral("Сегодня"));
    QVERIFY(f.chips.collectChipSelections().shiftUuids.isEmpty());
    // The same preset a second time switches it off, and the list ends up empty.
    f.chips.togglePeriodFilter(todayChip());
    QCOMPARE(f.titles(), QStringList());
}

void TestFiltersModel::scenario_data()
{
    // The columns must match the order and types of the values streamed into each row. The three
    // counts stand for needUpdateDependentOnFilters, FiltersModel::changed and AppEnv::changed
    // during the action alone; "visible" is the order view right after it.
    QTest::addColumn<Step>("setup");
    QTest::addColumn<Step>("action");
    QTest::addColumn<int>("dependentRefreshes");
    QTest::addColumn<int>("chipChanges");
    QTest::addColumn<int>("envChanges");
    QTest::addColumn<QStringList>("visible");
    QTest::addColumn<Check>("check");

    // For rows whose setup has nothing to prepare.
    const Step none = [](FiltersModel&) {
    };
    const Step apply = [](FiltersModel& m) {
        m.aplySelectedFilters();
    };
    // Builds a Step that runs later, after this method has returned, so it captures the chips by
    // value. With "applied" set, the chips are also in force before the action starts.
    const auto add = [](QList<QJsonObject> chips, bool applied = false) -> Step {
        return [chips, applied](FiltersModel& m) {
            // An append replaces by type, so two separate point chips would leave only the second.
            // Rows that need several points or users therefore pass one ready group chip.
            for (const QJsonObject& obj : chips)
                m.appendSelectedFilter(obj);
            m.normalizeChipList();
            if (applied)
                m.aplySelectedFilters();
        };
    };
    const QJsonObject paid = statusChip("isPaid", "Оплачен");
    const QJsonObject returned = statusChip("isReturned", "Возврат");
    // A group with one loaded user and one that is not, to tell the applied choice from the marks
    // in the pick list.
    const QJsonObject users =
            chip("user", "Официанты: 2",
                 {{"items", QJsonArray{userChip(7, "Орлов"), userChip(42, "Нет")}}, {"count", 2}});
    const QJsonObject twoPoints =
            chip("point", "Точки: 2",
                 {{"items", QJsonArray{pointChip("p1", "Центр"), pointChip("p2", "Вокзал")}},
                  {"count", 2}});
    // The start at 15:30 and the end at 01:00 are off the day bounds on purpose, to show that the
    // times are not used as they stand.
    const QJsonObject week =
            periodChip("Неделя", "2024-03-01T15:30:00.000", "2024-03-07T01:00:00.000");
    const QDateTime dayStart = QDate::currentDate().startOfDay();
    const QDateTime dayEnd(QDate::currentDate(), QTime(23, 59, 59, 999));
    // The state expected once a chosen period or shift is taken away: the current day in full,
    // with no shift applied or marked. A failed check here returns from this lambda only, but the
    // failure is still recorded.
    const auto isToday = [dayStart, dayEnd](const AppEnv& env) {
        QVERIFY(env.isUsePeriodFilter);
        QCOMPARE(env.periodStart, dayStart);
        QCOMPARE(env.periodEnd, dayEnd);
        QCOMPARE(env.selectedPeriodName, "Сегодня");
        QVERIFY(env.selectedShiftUuids.isEmpty());
        QCOMPARE(env.shiftModel->getSelectedCount(), 0);
    };

    // The chip is already in the list, so applying changes AppEnv but not the chips, and a status
    // needs no dependent refresh. o2 drops out as the returned order.
    QTest::newRow("apply a payment status")
            << add({paid}) << apply << 0 << 0 << 1 << QStringList{"o1", "o3", "o4"}
            << Check([](const AppEnv& env, const FiltersModel& m) {
                   QCOMPARE(env.selectEntity, "business");
                   QCOMPARE(env.selectedPaymentStatusKeys, QStringList{"isPaid"});
                   QCOMPARE(env.selectedOrderStatusName, "Оплачен");
                   QCOMPARE(env.paymentStatusFilterModel->selectedCount(), 1);
                   QCOMPARE(m.count(), 1);
               });
    // Points switch the entity from "business" to "point" and ask for a refresh, without
    // AppEnv::changed. o4 belongs to p3 and disappears at once.
    QTest::newRow("apply two points")
            << add({twoPoints}) << apply << 1 << 0 << 0 << QStringList{"o1", "o2", "o3"}
            << Check([](const AppEnv& env, const FiltersModel&) {
                   QCOMPARE(env.selectEntity, "point");
                   QCOMPARE(env.selectedPointUuids, (QStringList{"p1", "p2"}));
                   QCOMPARE(env.selectedPointsName, env.pointModel->getPointHeaderName());
                   QCOMPARE(env.pointModel->getSelectedCount(), 2);
               });
    // The bounds are given in whole roubles and stored a hundredfold: 100 becomes 10000 and 5000
    // becomes 500000.
    QTest::newRow("apply the amount in roubles")
            << none << Step([](FiltersModel& m) { m.aplySelectedFilters(100, 5000, true); }) << 0
            << 0 << 1 << QStringList{"o1", "o3"}
            << Check([](const AppEnv& env, const FiltersModel&) {
                   QVERIFY(env.orderAmountFilterEnabled);
                   QCOMPARE(env.orderAmountFilterMin, 10000);
                   QCOMPARE(env.orderAmountFilterMax, 500000);
               });
    // The same bounds are passed with the switch off; they must be stored as 0, not kept for
    // later.
    QTest::newRow("apply with the amount off")
            << Step([](FiltersModel& m) { m.aplySelectedFilters(100, 5000, true); })
            << Step([](FiltersModel& m) { m.aplySelectedFilters(100, 5000, false); }) << 0 << 0 << 1
            << allOrders << Check([](const AppEnv& env, const FiltersModel&) {
                   QVERIFY(!env.orderAmountFilterEnabled);
                   QCOMPARE(env.orderAmountFilterMin, 0);
                   QCOMPARE(env.orderAmountFilterMax, 0);
               });
    // Separate appends let both chips stand side by side, so the choice between them falls when
    // they are applied: shift s1 is used, and neither the week nor its name is.
    QTest::newRow("shift chips win over a period chip")
            << add({uuidChip("shift", "Смена №1", "s1"), week}) << apply << 1 << 0 << 0
            << QStringList{"o1", "o3"} << Check([](const AppEnv& env, const FiltersModel&) {
                   QVERIFY(!env.isUsePeriodFilter);
                   QCOMPARE(env.selectedShiftUuids, QStringList{"s1"});
                   QCOMPARE(env.selectedShiftName, "Смена №1");
                   QCOMPARE(env.selectedPeriodName, "Сегодня");
               });
    // The week becomes 1 March 00:00 to 7 March 23:59:59.999. Today's orders lie outside it but
    // are still visible, because the period waits for the refresh.
    QTest::newRow("apply a period by its days")
            << add({week}) << apply << 1 << 0 << 1 << allOrders
            << Check([](const AppEnv& env, const FiltersModel&) {
                   QVERIFY(env.isUsePeriodFilter);
                   QCOMPARE(env.periodStart, QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
                   QCOMPARE(env.periodEnd, QDateTime(QDate(2024, 3, 7), QTime(23, 59, 59, 999)));
                   QCOMPARE(env.selectedPeriodName, "Неделя");
               });
    // processShiftSelection sets the applied shift without a chip. Applying an empty chip list
    // must not read that as "no shift".
    QTest::newRow("apply keeps the shifts chosen in the drawer")
            << Step([](FiltersModel& m) { m.processShiftSelection({"s2"}); }) << apply << 0 << 0
            << 1 << QStringList{"o2"} << Check([](const AppEnv& env, const FiltersModel&) {
                   QVERIFY(!env.isUsePeriodFilter);
                   QCOMPARE(env.selectedShiftUuids, QStringList{"s2"});
               });
    // Passing false removes the chips and leaves the points applied. The apply that follows then
    // finds no point chip, returns to the whole business and shows all orders at once.
    QTest::newRow("apply without points after points refreshes")
            << Step([add, twoPoints](FiltersModel& m) {
                   add({twoPoints}, true)(m);
                   m.removeFiltersOfType("point", false);
               })
            << apply << 1 << 0 << 0 << allOrders
            << Check([](const AppEnv& env, const FiltersModel&) {
                   QCOMPARE(env.selectEntity, "business");
                   QVERIFY(env.selectedPointUuids.isEmpty());
                   QCOMPARE(env.pointModel->getSelectedCount(), 0);
               });
    // Both ids are applied, though only 7 can be marked in the pick list; o1 and o4 are the orders
    // that 7 created.
    QTest::newRow("a staff member not loaded yet stays chosen")
            << add({users}) << apply << 0 << 0 << 1 << QStringList{"o1", "o4"}
            << Check([](const AppEnv& env, const FiltersModel& m) {
                   QCOMPARE(env.selectedUserIds, (QList<int>{7, 42}));
                   QCOMPARE(env.userModel->getSelectedUserIds(), QList<int>{7});
                   QCOMPARE(m.collectChipSelections().userIds, (QList<int>{7, 42}));
               });
    // Removing the group chip takes out all its members, including 42, which has no mark to clear.
    QTest::newRow("remove the staff chip") << add({users}, true) << Step([](FiltersModel& m) {
        m.removeSelectedFilter(m.selectionJsonByRow(0));
    }) << 0 << 1 << 1 << allOrders << Check([](const AppEnv& env, const FiltersModel& m) {
        QVERIFY(env.selectedUserIds.isEmpty());
        QCOMPARE(env.userModel->getSelectedCount(), 0);
        QCOMPARE(m.count(), 0);
    });
    // Removal by row also changes the applied choice, just like removal by the chip's JSON.
    QTest::newRow("remove a guest chip by row")
            << add({uuidChip("client", "Петрова", "c1")}, true)
            << Step([](FiltersModel& m) { m.removeAtRow(0); }) << 0 << 1 << 1 << allOrders
            << Check([](const AppEnv& env, const FiltersModel&) {
                   QVERIFY(env.selectedClientUuids.isEmpty());
               });
    // The statuses left among the chips are applied again, so "isPaid" stays in force and o2,
    // visible through "isReturned" before, goes.
    QTest::newRow("remove one of two applied statuses")
            << add({paid, returned}, true)
            << Step([returned](FiltersModel& m) { m.removeSelectedFilter(returned); }) << 0 << 1
            << 1 << QStringList{"o1", "o3", "o4"}
            << Check([](const AppEnv& env, const FiltersModel&) {
                   QCOMPARE(env.selectedPaymentStatusKeys, QStringList{"isPaid"});
                   QCOMPARE(env.paymentStatusFilterModel->getSelectedFilterKeys(),
                            QStringList{"isPaid"});
               });
    // Removal re-applies the whole type from the chips that remain. The pending "isReturned"
    // therefore comes into force without an apply, and only o2 is left.
    QTest::newRow("removing a status applies the pending one")
            << Step([add, paid, returned](FiltersModel& m) {
                   add({paid}, true)(m);
                   m.appendSelectedFilter(returned);
               })
            << Step([paid](FiltersModel& m) { m.removeSelectedFilter(paid); }) << 0 << 1 << 1
            << QStringList{"o2"} << Check([](const AppEnv& env, const FiltersModel&) {
                   QCOMPARE(env.selectedPaymentStatusKeys, QStringList{"isReturned"});
                   QCOMPARE(env.selectedOrderStatusName, "Возврат");
               });
    // Without a period chip the current day takes over; there is no state without any period.
    QTest::newRow("remove the period chip")
            << add({week}, true) << Step([](FiltersModel& m) { m.removeAtRow(0); }) << 1 << 1 << 1
            << allOrders
            << Check([isToday](const AppEnv& env, const FiltersModel&) { isToday(env); });
    // The period goes back to today at once, but o4, the order of s3, stays the only visible one
    // until new orders arrive.
    QTest::newRow("remove the shift chips")
            << add({uuidChip("shift", "Смена №3", "s3")}, true)
            // The shift filter leaves the order view with the refresh's next orders page.
            << Step([](FiltersModel& m) { m.removeFiltersOfType("shift"); }) << 1 << 1 << 1
            << QStringList{"o4"}
            << Check([isToday](const AppEnv& env, const FiltersModel&) { isToday(env); });
    // The whole business reaches the order view with the refresh's orders page.
    QTest::newRow("remove the point chip")
            << add({twoPoints}, true)
            << Step([](FiltersModel& m) { m.removeSelectedFilter(m.selectionJsonByRow(0)); }) << 1
            << 1 << 0 << QStringList{"o1", "o2", "o3"}
            << Check([](const AppEnv& env, const FiltersModel&) {
                   QCOMPARE(env.selectEntity, "business");
                   QVERIFY(env.selectedPointUuids.isEmpty());
               });
    // Without the second argument the removal is applied too; compare the next row, which passes
    // false.
    QTest::newRow("remove every chip of a keyed type")
            << add({paid, returned}, true)
            << Step([](FiltersModel& m) { m.removeFiltersOfType("paymentStatus"); }) << 0 << 1 << 1
            << allOrders << Check([](const AppEnv& env, const FiltersModel& m) {
                   QVERIFY(env.selectedPaymentStatusKeys.isEmpty());
                   QVERIFY(env.selectedOrderStatusName.isEmpty());
                   QCOMPARE(env.paymentStatusFilterModel->selectedCount(), 0);
                   QCOMPARE(m.count(), 0);
               });
    // The chips go and signal once, while AppEnv keeps "isPaid" and the view stays narrowed.
    QTest::newRow("drawer drops pending chips only")
            << add({paid}, true)
            << Step([](FiltersModel& m) { m.removeFiltersOfType("paymentStatus", false); }) << 0
            << 1 << 0 << QStringList{"o1", "o3", "o4"}
            << Check([](const AppEnv& env, const FiltersModel&) {
                   QCOMPARE(env.selectedPaymentStatusKeys, QStringList{"isPaid"});
               });
    // An unknown chip, row -1 and the row just past the end are ignored without a signal.
    QTest::newRow("remove a chip that is not there")
            << add({paid}, true) << Step([returned](FiltersModel& m) {
                   m.removeSelectedFilter(returned);
                   m.removeAtRow(-1);
                   m.removeAtRow(m.count());
               })
            << 0 << 0 << 0 << QStringList{"o1", "o3", "o4"}
            << Check([](const AppEnv&, const FiltersModel& m) { QCOMPARE(m.count(), 1); });
    // Switching on only adds a pending chip and marks the pick list; the orders stay as they are
    // until the filters are applied.
    QTest::newRow("toggle a keyed chip on") << none << Step([](FiltersModel& m) {
        m.toggleFilter(keyedChip("orderSourceType", "self", "В заведении"));
    }) << 0 << 1 << 0 << allOrders << Check([](const AppEnv& env, const FiltersModel& m) {
        QCOMPARE(m.count(), 1);
        QCOMPARE(env.sourceTypeFilterModel->getSelectedFilterKeys(), QStringList{"self"});
        QVERIFY(env.selectedSourceTypeKeys.isEmpty());
    });
    // Switching off, unlike switching on, takes effect at once: the remaining "pickup" is applied
    // and only o3 matches it.
    QTest::newRow("toggle it off re-applies the type") << add(
            {keyedChip("orderSourceType", "self", "В заведении"),
             keyedChip("orderSourceType", "pickup", "Самовывоз")},
            true) << Step([](FiltersModel& m) {
        m.toggleFilter(keyedChip("orderSourceType", "self", "В заведении"));
    }) << 0 << 1 << 1 << QStringList{"o3"} << Check([](const AppEnv& env, const FiltersModel&) {
        QCOMPARE(env.selectedSourceTypeKeys, QStringList{"pickup"});
        QCOMPARE(env.selectedSourceTypeName, "Самовывоз");
    });
    // The swap signals the chips twice but has to end with a single period chip, and with today's
    // bounds in AppEnv.
    QTest::newRow("toggle another period preset") << add({week}, true) << Step([](FiltersModel& m) {
        m.togglePeriodFilter(todayChip());
    }) << 1 << 2 << 1 << allOrders << Check([isToday](const AppEnv& env, const FiltersModel& m) {
        isToday(env);
        QCOMPARE(m.pendingPeriodTitle(), "Сегодня");
        QCOMPARE(m.count(), 1);
    });
    // The week was never applied, yet removing its chip still resets the period and asks for a
    // refresh.
    QTest::newRow("toggle the pending period off")
            << add({week}) << Step([week](FiltersModel& m) { m.togglePeriodFilter(week); }) << 1
            << 1 << 1 << allOrders
            << Check([](const AppEnv&, const FiltersModel& m) { QCOMPARE(m.count(), 0); });
    // An empty object has no title to compare, so the toggle does nothing and the status chip
    // remains.
    QTest::newRow("toggle a period without a title")
            << add({paid}) << Step([](FiltersModel& m) { m.togglePeriodFilter({}); }) << 0 << 0 << 0
            << allOrders
            << Check([](const AppEnv&, const FiltersModel& m) { QCOMPARE(m.count(), 1); });
    // Many kinds of filter are in force, yet the reset sends each signal once. All orders are
    // visible at once here, whereas removing just the point chip leaves the view waiting for new
    // orders.
    QTest::newRow("reset everything")
            << add({paid, twoPoints, users, week, uuidChip("client", "Петрова", "c1"),
                    keyedChip("paymentMethod", "cash", "Наличные")},
                   true)
            << Step([](FiltersModel& m) { m.resetFilters(); }) << 1 << 1 << 1 << allOrders
            << Check([isToday](const AppEnv& env, const FiltersModel& m) {
                   isToday(env);
                   QCOMPARE(m.count(), 0);
                   QCOMPARE(env.selectEntity, "business");
                   QVERIFY(env.selectedPointUuids.isEmpty());
                   QVERIFY(env.selectedPaymentStatusKeys.isEmpty());
                   QVERIFY(env.selectedPaymentMethodKeys.isEmpty());
                   QVERIFY(env.selectedUserIds.isEmpty());
                   QVERIFY(env.selectedClientUuids.isEmpty());
                   QVERIFY(!env.orderAmountFilterEnabled);
                   QCOMPARE(env.pointModel->getSelectedCount(), 0);
                   QCOMPARE(env.clientModel->getSelectedCount(), 0);
               });
}

void TestFiltersModel::scenario()
{
    QFETCH(Step, setup);
    QFETCH(Step, action);
    QFETCH(int, dependentRefreshes);
    QFETCH(int, chipChanges);
    QFETCH(int, envChanges);
    QFETCH(QStringList, visible);
    QFETCH(Check, check);

    Fixture f;
    // Runs before the spies exist, so the signals of the preparation do not enter the counts.
    setup(f.chips);
    // Rows that a screen has read stay until the view re-filters.
    f.visibleOrders();
    QSignalSpy refreshes(&f.chips, &FiltersModel::needUpdateDependentOnFilters);
    QSignalSpy changed(&f.chips, &FiltersModel::changed);
    QSignalSpy envChanged(&f.env, &AppEnv::changed);
    action(f.chips);

    // The counts come first, before the view and the state are read, so that they reflect the
    // action alone.
    QCOMPARE(refreshes.count(), dependentRefreshes);
    QCOMPARE(changed.count(), chipChanges);
    QCOMPARE(envChanged.count(), envChanges);
    // The period reaches the order view with the dependent refresh; the rest is there now.
    QCOMPARE(f.visibleOrders(), visible);
    // Gets both objects as const, so the check can look at the result but not change it through
    // them.
    check(f.env, f.chips);
}

// Written out by hand so that TestEnvironment::prepare() runs before the application object
// exists. qExec returns a non-zero value when tests fail, which becomes the exit code.
int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QCoreApplication app(argc, argv);
    TestFiltersModel test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_filtersmodel.moc"

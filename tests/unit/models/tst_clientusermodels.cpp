/*
 * Fills the client and user pick lists with one fixed page of JSON and checks what comes out:
 * rows, role numbers, selection and its signals, chips and search. The fill functions hand the
 * page to update(), and the FilledPickList aliases pair a model with its fill function, so a test
 * can start from a ready list. The search tests instead put a filter view over an empty model and
 * fill it afterwards. Models are locals of the test functions, so no selection or signal count
 * carries over from one test to the next.
 */
#include "filledpicklist.h"
#include "modelcolumn.h"
#include "models/picklists/clientmodel.h"
#include "models/picklists/filterclientsmodel.h"
#include "models/picklists/filterusermodel.h"
#include "models/picklists/usermodel.h"
#include "testenvironment.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

namespace {

// The id is a QJsonValue so that a caller can pass something other than a plain number. A phone
// left out is still written, as an empty string.
QJsonObject clientJson(const QJsonValue& id, const QString& uuid, const QString& lastname,
                       const QString& firstname, const QString& patronymic,
                       const QString& phone = {})
{
    return {{"id", id},
            {"uuid", uuid},
            {"lastname", lastname},
            {"firstname", firstname},
            {"patronymic", patronymic},
            {"phone_number", phone}};
}

// An undefined id leaves the key out altogether, because QJsonObject drops a key inserted with an
// undefined value. That is how fillUsers() gets its user without an id.
QJsonObject userJson(const QJsonValue& id, const QString& lastname, const QString& firstname,
                     const QString& patronymic)
{
    return {{"id", id},
            {"lastname", lastname},
            {"firstname", firstname},
            {"patronymic", patronymic}};
}

// Three valid clients c1..c3 around two that are not (no uuid; id 0).
void fillClients(ClientModel& model)
{
    // The rows that remain are 0 for c1, 1 for c3 and 2 for c5, and tests that address a row by
    // number depend on this. c1 and c5 carry formatted phones and c3 bare digits, which the search
    // cases rely on.
    model.update(
            {{"pagesCount", 4},
             {"clients",
              QJsonArray{clientJson(1, "c1", "Петрова", "Мария", "Ивановна", "+7 (912) 345-67-89"),
                         clientJson(2, "", "Без", "Uuid", ""),
                         clientJson(3, "c3", "Сидоров", "Павел", "", "79001112233"),
                         clientJson(0, "c0", "Без", "Id", ""),
                         clientJson(5, "c5", "Ли", "Анна", "Сергеевна", "+7 (999) 000-11-22")}}});
}

// Users 7, 8, 9 around one without an id.
void fillUsers(UserModel& model)
{
    // Rows end up as 0 for id 7, 1 for id 8 and 2 for id 9. User 8 has no patronymic, and the name
    // of user 9 holds brackets for the search cases.
    model.update({{"pagesCount", 2},
                  {"users", QJsonArray{userJson(7, "Орлов", "Игорь", "Петрович"),
                                       userJson(QJsonValue::Undefined, "Нет", "Id", ""),
                                       userJson(8, "Смирнова", "Ольга", ""),
                                       userJson(9, "Ким", "Ён (старший)", "")}}});
}

using Clients = FilledPickList<ClientModel, fillClients>;
using Users = FilledPickList<UserModel, fillUsers>;

} // namespace

// QtTest runs the private slots in the order they are declared here. A slot ending in _data is run
// first to supply the rows for the slot of the same name.
class TestClientUserModels : public QObject
{
    Q_OBJECT

private slots:
    void clientRowsFromTheFirstPage();
    void userRowsFromTheFirstPage();
    void writingTheSelectionRole_data();
    void writingTheSelectionRole();
    void writingTheHeldValueEmitsNothing();
    void clientSelectionByUuid();
    void userSelectionById();
    void clientChips();
    void userChips();
    void anEmptyAnswerEmptiesTheList();
    void clientSearch_data();
    void clientSearch();
    void userSearch_data();
    void userSearch();
    void withoutAClientNoPageIsAskedFor();
};

void TestClientUserModels::clientRowsFromTheFirstPage()
{
    Clients model;
    QCOMPARE(model.pagesCount(), 4);
    QCOMPARE(model.currentPage(), 1);
    QCOMPARE(model.isLoading(), false);
    QCOMPARE(column(model, ClientModel::UuidRole), (QStringList{"c1", "c3", "c5"}));
    // The name is last name, first name and patronymic joined by spaces, so an empty patronymic
    // leaves a trailing space, as for c3. The chip title of the same client has none.
    QCOMPARE(column(model, ClientModel::NameRole),
             (QStringList{"Петрова Мария Ивановна", "Сидоров Павел ", "Ли Анна Сергеевна"}));
    QCOMPARE(model.index(1, 0).data(ClientModel::PhoneNumberRole).toString(),
             QStringLiteral("79001112233"));
    // Comparing with QVariant(false) instead of calling toBool() also catches a role that returns
    // no value at all, which toBool() would turn into false.
    QCOMPARE(model.index(1, 0).data(ClientModel::IsSelectedRole), QVariant(false));
    // The numbers start one above Qt::UserRole, which is 256. Views look data up by these names,
    // so inserting or renaming a role breaks this check before it breaks a view.
    const QHash<int, QByteArray> roles{{257, "uuidRole"},
                                       {258, "nameRole"},
                                       {259, "phoneNumberRole"},
                                       {260, "isSelectedRole"}};
    QCOMPARE(model.roleNames(), roles);
}

void TestClientUserModels::userRowsFromTheFirstPage()
{
    Users model;
    QCOMPARE(model.pagesCount(), 2);
    QCOMPARE(model.currentPage(), 1);
    QCOMPARE(column(model, UserModel::IdRole), (QStringList{"7", "8", "9"}));
    QCOMPARE(model.index(1, 0).data(UserModel::NameRole).toString(),
             QStringLiteral("Смирнова Ольга "));
    // Users have no phone role, so the selection role is 259 here and 260 for clients. Code that
    // handles both lists can't share one number.
    const QHash<int, QByteArray> roles{{257, "idRole"}, {258, "nameRole"}, {259, "isSelectedRole"}};
    QCOMPARE(model.roleNames(), roles);
}

void TestClientUserModels::writingTheSelectionRole_data()
{
    QTest::addColumn<bool>("clients");
    QTest::newRow("clients") << true;
    QTest::newRow("staff") << false;
}

void TestClientUserModels::writingTheSelectionRole()
{
    QFETCH(bool, clients);
    Clients clientModel;
    Users userModel;
    // The cast on the first branch gives the conditional a common type. The two filled lists are
    // unrelated classes, and without it neither could convert to the other.
    SelectableListModel& model =
            clients ? static_cast<SelectableListModel&>(clientModel) : userModel;
    const int role = clients ? int(ClientModel::IsSelectedRole) : int(UserModel::IsSelectedRole);

    QStringList order;
    connect(&model, &SelectableListModel::selectedCountChanged, this, [&] { order << "count"; });
    // A failing QCOMPARE returns from the lambda alone, not from the test. "data" is then not
    // recorded, so the check of the order below fails as well.
    connect(&model, &QAbstractItemModel::dataChanged, this,
            [&](const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) {
                QCOMPARE(from, model.index(2, 0));
                QCOMPARE(to, from);
                QCOMPARE(roles, QList<int>{role});
                order << "data";
            });
    QVERIFY(model.setData(model.index(2, 0), true, role));
    // Through setData() the count is announced before the row. setClientSelected() announces them
    // the other way round, as clientSelectionByUuid() checks.
    QCOMPARE(order, (QStringList{"count", "data"}));
    QCOMPARE(model.getSelectedCount(), 1);
    // One below the selection role is the phone for clients and the name for users; writing to
    // either is refused.
    QVERIFY(!model.setData(model.index(2, 0), "x", role - 1));
    // An invalid QVariant would read as false through toBool() and untick the row, so it has to be
    // refused and not converted.
    QVERIFY(!model.setData(model.index(2, 0), QVariant(), role));
    QVERIFY(model.setData(model.index(2, 0), false, role));
    QCOMPARE(model.getSelectedCount(), 0);
}

void TestClientUserModels::writingTheHeldValueEmitsNothing()
{
    Clients model;
    model.setClientSelected("c3", true);
    // Ticking c3 has already sent signals. They are dropped here so that the zero counts below
    // cover the repeated writes alone.
    model.forgetSignals();
    // Row 1 is c3 and already ticked, so setData() reports false: nothing changed.
    QVERIFY(!model.setData(model.index(1, 0), true, ClientModel::IsSelectedRole));
    model.setClientSelected("c3", true);
    model.setClientSelected("c1", false);
    QCOMPARE(model.counts.count(), 0);
    QCOMPARE(model.changes.count(), 0);
    QCOMPARE(model.getSelectedCount(), 1);
}

void TestClientUserModels::clientSelectionByUuid()
{
    Clients model;
    // Uuids match by exact case, so "C1" finds no row. The result comes back in row order, c1
    // before c5, not in the order passed in.
    model.syncSelectionByUuids({"c5", "C1", "c1"});
    QCOMPARE(model.getSelectedClientUuids(), (QList<QString>{"c1", "c5"}));
    model.syncSelectionByUuids({"c5", "c1"});
    // Syncing to the selection already held still announces itself: two syncs, two counts and two
    // resets. This differs from ticking a row to the value it holds, which stays silent.
    QCOMPARE(model.counts.count(), 2);
    QCOMPARE(model.resets.count(), 2);
    QStringList order;
    connect(&model, &ClientModel::selectedCountChanged, this, [&] { order << "count"; });
    connect(&model, &QAbstractItemModel::dataChanged, this, [&] { order << "data"; });
    model.setClientSelected("c3", true);
    QCOMPARE(order, (QStringList{"data", "count"}));
    QCOMPARE(model.getSelectedCount(), 3);
    model.resetSelectedClients();
    model.resetSelectedClients();
    QCOMPARE(model.getSelectedCount(), 0);
    // The count signals go from 2 to 5: one from ticking c3 and two from the two clearing calls,
    // though the second finds nothing to clear. Ticking a single row adds no model reset, so
    // resets only reach 4.
    QCOMPARE(model.counts.count(), 5);
    QCOMPARE(model.resets.count(), 4);
}

void TestClientUserModels::userSelectionById()
{
    Users model;
    model.syncSelectionByIds({9, 7});
    QCOMPARE(model.getSelectedUserIds(), (QList<int>{7, 9}));
    model.forgetSignals();
    // None of these ids is in the list, so the sync clears the selection. As row numbers 1 and 2
    // would exist, which shows that ids are not taken for rows.
    model.syncSelectionByIds({1, 2, 3});
    QCOMPARE(model.getSelectedUserIds(), QList<int>());
    QCOMPARE(model.getSelectedCount(), 0);
    QCOMPARE(model.counts.count(), 1);
    model.setUserSelected(8, true);
    // An unknown id is ignored without a signal.
    model.setUserSelected(42, true);
    QCOMPARE(model.getSelectedUserIds(), QList<int>{8});
    model.resetSelectedUsers();
    QCOMPARE(model.getSelectedCount(), 0);
    // One signal from the sync, one from ticking user 8 and one from the clearing call.
    QCOMPARE(model.counts.count(), 3);
}

void TestClientUserModels::clientChips()
{
    Clients model;
    QCOMPARE(model.buildFilterSelections(), QJsonArray());
    model.syncSelectionByUuids({"c3", "c1"});
    // Chips follow row order, so c1 comes first although c3 was passed first. The key repeats the
    // uuid as text.
    const QJsonArray expected{QJsonObject{{"type", "client"},
                                          {"title", "Петрова Мария Ивановна"},
                                          {"data", QJsonObject{{"uuid", "c1"}, {"key", "c1"}}}},
                              QJsonObject{{"type", "client"},
                                          {"title", "Сидоров Павел"},
                                          {"data", QJsonObject{{"uuid", "c3"}, {"key", "c3"}}}}};
    QCOMPARE(model.buildFilterSelections(), expected);
}

void TestClientUserModels::userChips()
{
    Users model;
    model.syncSelectionByIds({8});
    const QJsonArray expected{QJsonObject{{"type", "user"},
                                          {"title", "Смирнова Ольга"},
                                          {"data", QJsonObject{{"id", 8}, {"key", "8"}}}}};
    QCOMPARE(model.buildFilterSelections(), expected);
    // The id must stay a JSON number while the key is its text. isDouble() is true for whole
    // numbers too.
    QVERIFY(model.buildFilterSelections().at(0)["data"]["id"].isDouble());
}

void TestClientUserModels::anEmptyAnswerEmptiesTheList()
{
    Clients clients;
    clients.syncSelectionByUuids({"c1"});
    clients.forgetSignals();
    // An object without keys counts as zero pages and no rows. The tick on c1 goes with its row,
    // and the count signal is sent once.
    clients.update({});
    QCOMPARE(clients.rowCount(), 0);
    QCOMPARE(clients.pagesCount(), 0);
    QCOMPARE(clients.currentPage(), 1);
    QCOMPARE(clients.getSelectedCount(), 0);
    QCOMPARE(clients.counts.count(), 1);
}

void TestClientUserModels::clientSearch_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("uuids");
    QTest::newRow("empty") << "" << QStringList{"c1", "c3", "c5"};
    QTest::newRow("name, other case") << "ПЕТРОВА" << QStringList{"c1"};
    QTest::newRow("patronymic inside") << "еевн" << QStringList{"c5"};
    QTest::newRow("part of a phone as stored") << "345-67" << QStringList{"c1"};
    QTest::newRow("digits only") << "9001" << QStringList{"c3"};
    QTest::newRow("bracket taken literally") << "(999)" << QStringList{"c5"};
    // c3 is stored as 79001112233 without a plus, so it is not found.
    QTest::newRow("plus taken literally") << "+7" << QStringList{"c1", "c5"};
    // Read as a regular expression this would find c1 and c5; taken literally it occurs nowhere.
    QTest::newRow("pattern finds nothing") << "^\\+7.*" << QStringList{};
}

void TestClientUserModels::clientSearch()
{
    QFETCH(QString, search);
    QFETCH(QStringList, uuids);
    ClientModel clients;
    FilterClientsModel view(&clients);
    // The tester is attached while the model is still empty, so it also watches the view while
    // rows arrive and while the search changes.
    QAbstractItemModelTester tester(&view, QAbstractItemModelTester::FailureReportingMode::QtTest);
    fillClients(clients);
    view.filterByName(search);
    QCOMPARE(column(view, ClientModel::UuidRole), uuids);
}

void TestClientUserModels::userSearch_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("ids");
    QTest::newRow("empty") << "" << QStringList{"7", "8", "9"};
    // The text runs across last and first name, so the search has to look at the joined name.
    QTest::newRow("other case") << "смирнова о" << QStringList{"8"};
    QTest::newRow("bracket taken literally") << "(СТАРШИЙ)" << QStringList{"9"};
    QTest::newRow("id is not searched") << "7" << QStringList{};
    // As a pattern this would find users 9 and 7.
    QTest::newRow("pattern finds nothing") << "Ким|Орлов" << QStringList{};
}

void TestClientUserModels::userSearch()
{
    QFETCH(QString, search);
    QFETCH(QStringList, ids);
    UserModel users;
    FilterUserModel view(&users);
    QAbstractItemModelTester tester(&view, QAbstractItemModelTester::FailureReportingMode::QtTest);
    fillUsers(users);
    view.filterByName(search);
    QCOMPARE(column(view, UserModel::IdRole), ids);
    // A tick written through the view reaches the list.
    if (view.rowCount() > 0) {
        // Rows of the view need not be rows of the list: for "смирнова о" row 0 of the view is row
        // 1 of the list, so the write has to be mapped.
        QVERIFY(view.setData(view.index(0, 0), true, UserModel::IsSelectedRole));
        QCOMPARE(users.getSelectedCount(), 1);
    }
}

void TestClientUserModels::withoutAClientNoPageIsAskedFor()
{
    Users model;
    model.setApiPtr(nullptr);
    // The answer promised two pages, so there is a next page to ask for; the null API pointer
    // alone holds the request back. Neither the loading flag nor the page number may move.
    model.loadNextPage();
    QCOMPARE(model.isLoading(), false);
    QCOMPARE(model.currentPage(), 1);
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QCoreApplication app(argc, argv);
    TestClientUserModels test;
    // qExec() returns the number of failed tests, so the process exits with 0 when none failed.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_clientusermodels.moc"

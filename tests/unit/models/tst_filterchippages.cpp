/*
 * Checks that a choice made through filter chips reaches rows that are loaded later. A real API
 * client talks to a local fake owner API through a proxy; the first page of users and clients is
 * put into the lists, chips are applied, and the second page is then loaded by the lists
 * themselves. The chosen keys live in AppEnv, which holds them whether or not a row exists yet.
 * The server must be listening before the proxy is set, and login must finish before pages are
 * requested.
 */
#include "api/kpnolvaapi.h"
#include "core/appenv.h"
#include "core/filtersmodel.h"
#include "fakeownerapi.h"
#include "models/picklists/clientmodel.h"
#include "models/picklists/usermodel.h"
#include "plainhttp.h"
#include "testenvironment.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

namespace {

// 50 staff members and 50 guests, 25 a page.
FakeOwnerData twoPages()
{
    // Starts from the small data set and replaces just its users and clients. Numbers run from 1
    // to 50, so page 1 holds 1 to 25 and page 2 holds 26 to 50.
    FakeOwnerData data = FakeOwnerData::small();
    data.users = {};
    data.clients = {};
    for (int i = 1; i <= 50; ++i) {
        data.users.append(QJsonObject{{"id", i},
                                      {"lastname", QStringLiteral("Сотрудник %1").arg(i)},
                                      {"firstname", "Имя"}});
        data.clients.append(QJsonObject{{"id", i},
                                        {"uuid", QStringLiteral("c-%1").arg(i)},
                                        {"lastname", QStringLiteral("Гость %1").arg(i)},
                                        {"firstname", "Имя"}});
    }
    return data;
}

// The type doubles as the title, since the checks look at keys alone.
QJsonObject chip(const QString& type, const QJsonObject& data)
{
    return {{"type", type}, {"title", type}, {"data", data}};
}

// Reads keys of ticked rows in row order and as text, so integer user ids and client uuids can be
// compared the same way.
template<typename Model>
QStringList selected(const Model& model, int keyRole)
{
    QStringList keys;
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.index(row, 0).data(Model::IsSelectedRole).toBool())
            keys.append(model.index(row, 0).data(keyRole).toString());
    }
    return keys;
}

} // namespace

// A chosen staff member or guest whose row comes with a later page is marked when it comes.
class TestFilterChipPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void laterPagesShowTheChosenRows();

private:
    FakeOwnerApi m_fake;
};

void TestFilterChipPages::initTestCase()
{
    m_fake.setData(twoPages());
    QVERIFY(m_fake.listen());
    // The port is read after listen() has succeeded.
    TestEnvironment::useProxy(m_fake.port());
}

void TestFilterChipPages::cleanup()
{
    QVERIFY(TestEnvironment::waitForPoolIdle());
}

void TestFilterChipPages::laterPagesShowTheChosenRows()
{
    AppEnv env;
    KPNolvaApi api(&env);
    PlainHttp::use(api);
    FiltersModel chips(&env);
    // The tester is a child of the model it watches, so it is deleted along with chips.
    new QAbstractItemModelTester(&chips, QAbstractItemModelTester::FailureReportingMode::QtTest,
                                 &chips);
    APIFuture auth = api.requestAuth("cafe", "owner@cafe.test", "secret");
    QTRY_VERIFY_WITH_TIMEOUT(auth.isFinished(), kHangMs);
    APIFuture users = api.requestUsersByPage(1);
    APIFuture clients = api.requestClientByPage(1);
    QTRY_VERIFY_WITH_TIMEOUT(users.isFinished() && clients.isFinished(), kHangMs);
    env.userModel->setApiPtr(&api);
    env.clientModel->setApiPtr(&api);
    env.userModel->update(users.result());
    env.clientModel->update(clients.result());
    QCOMPARE(env.userModel->rowCount(), 25);

    // User 3 is on the first page and user 40 on the second, which covers a row that is present
    // and one still to come. Client c-30 is on the second page too.
    chips.replaceFiltersOfType("user", {chip("user", {{"id", 3}, {"key", "3"}}),
                                        chip("user", {{"id", 40}, {"key", "40"}})});
    chips.replaceFiltersOfType("client", {chip("client", {{"uuid", "c-30"}, {"key", "c-30"}})});
    chips.aplySelectedFilters();
    // Ids without a row are kept: 40 and c-30 are stored while the lists still end at 25.
    QCOMPARE(env.selectedUserIds, (QList<int>{3, 40}));
    QCOMPARE(env.selectedClientUuids, QStringList{"c-30"});

    env.userModel->loadNextPage();
    env.clientModel->loadNextPage();
    // Loading is asynchronous, so the row count is polled until both pages are in.
    QTRY_COMPARE_WITH_TIMEOUT(env.userModel->rowCount(), 50, kHangMs);
    QTRY_COMPARE_WITH_TIMEOUT(env.clientModel->rowCount(), 50, kHangMs);
    QCOMPARE(selected(*env.userModel, UserModel::IdRole), (QStringList{"3", "40"}));
    // The count and the chips must include user 40, not just the tick on its row.
    QCOMPARE(env.userModel->getSelectedCount(), 2);
    QCOMPARE(selected(*env.clientModel, ClientModel::UuidRole), QStringList{"c-30"});
    QCOMPARE(env.userModel->buildFilterSelections().size(), 2);
    // The models and the client are locals: nothing may still be on its way to them.
    QVERIFY(TestEnvironment::waitForPoolIdle());
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QCoreApplication app(argc, argv);
    TestFilterChipPages test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_filterchippages.moc"

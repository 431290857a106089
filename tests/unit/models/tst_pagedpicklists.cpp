/*
 * Drives the client and staff pick lists through paging against a fake server that answers from
 * the same thread's event loop. The test functions run once per list type, with an environment and
 * a signed-in API object built in init() and torn down in cleanup(). makeList() fetches page 1
 * outside the model and the test hands it in, so the model itself asks only for page 2 onwards.
 * The tests then compare row inserts, the paging state, the number of answers handed to the model
 * and the requests the fake recorded.
 */
#include "api/kpnolvaapi.h"
#include "core/appenv.h"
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
#include <QUrlQuery>

#include <memory>

namespace {

const QString kClients = QStringLiteral("/nolva/v1/marketing/clients");
const QString kUsers = QStringLiteral("/nolva/v1/users");

// A list that also counts the page answers it has been handed, failed ones included, so a test
// can tell when an answer it expects to be dropped has come.
template<typename Model>
class WatchedList : public Model
{
public:
    int settledPages = 0;

protected:
    APIFuture requestPage(KPNolvaApi& api, int page) override
    {
        // Taking the future itself rather than its value makes this continuation run for a failed
        // answer as well, and result() then rethrows, so the model still sees the failure. The
        // count goes up before the model handles the returned future, so a test that has waited
        // for settledPages must still call settle() before it checks the model.
        return Model::requestPage(api, page).then(this, [this](QFuture<QJsonObject> answer) {
            ++settledPages;
            return answer.result();
        });
    }
};

// 60 entries, 25 a page: page 1 all valid, page 2 with 3 invalid ones, page 3 only invalid.
QJsonArray clientsForThreePages()
{
    QJsonArray clients;
    for (int i = 1; i <= 60; ++i) {
        // Page 2 holds entries 26 to 50, of which 27, 35 and 43 leave remainder 3 when divided by
        // 8. That leaves 22 valid ones, so the first two pages give 47 rows.
        const bool valid = i <= 25 || (i <= 50 && i % 8 != 3);
        clients.append(QJsonObject{{"id", valid ? i : 0},
                                   {"uuid", QStringLiteral("c-%1").arg(i)},
                                   {"lastname", QStringLiteral("Гость %1").arg(i)},
                                   {"firstname", "Имя"},
                                   {"phone_number", QStringLiteral("7900%1").arg(i)}});
    }
    return clients;
}

QJsonArray usersForThreePages()
{
    QJsonArray users;
    for (int i = 1; i <= 60; ++i) {
        const bool valid = i <= 25 || (i <= 50 && i % 8 != 3);
        QJsonObject user{{"lastname", QStringLiteral("Сотрудник %1").arg(i)}, {"firstname", "Имя"}};
        // An invalid employee lacks the id key altogether, whereas an invalid client carries id 0,
        // so the two lists cover both forms.
        if (valid)
            user.insert("id", i);
        users.append(user);
    }
    return users;
}

int requestsForPage(const FakeOwnerApi& fake, const QString& path, int page)
{
    int count = 0;
    for (const RecordedRequest& request : fake.requestsTo(path)) {
        if (QUrlQuery(request.url).queryItemValue("page") == QString::number(page))
            ++count;
    }
    return count;
}

// Lets the continuations queued behind a finished answer run.
void settle()
{
    // One pass may run a continuation that only queues the next one, so several passes are made.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

} // namespace

class TestPagedPickLists : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void pagesArriveInTurn_data();
    void pagesArriveInTurn();
    void lateAnswerAfterANewFirstPageIsDropped_data();
    void lateAnswerAfterANewFirstPageIsDropped();
    void failedPageEndsLoadingAndWaitsForRetry_data();
    void failedPageEndsLoadingAndWaitsForRetry();

private:
    void addListColumn();
    // The list under test, its path, and its first page as the refresh hands it in.
    struct Fixture
    {
        // As the refresh does; it starts the listing again.
        void handInFirstPage() { update(firstPage); }

        std::unique_ptr<PagedSelectableListModel> model;
        std::function<int()> settled;
        std::function<void(const QJsonObject&)> update;
        QString path;
        QJsonObject firstPage;
    };
    Fixture makeList(bool clients);
    template<typename Model>
    static Fixture watched()
    {
        Fixture fixture;
        auto* model = new WatchedList<Model>;
        fixture.model.reset(model);
        // The raw pointer survives a move of the Fixture, since the model keeps its heap address.
        // Neither function may be called once the Fixture has released the model.
        fixture.settled = [model] {
            return model->settledPages;
        };
        fixture.update = [model](const QJsonObject& page) {
            model->update(page);
        };
        return fixture;
    }

    FakeOwnerApi m_fake;
    AppEnv* m_env = nullptr;
    KPNolvaApi* m_api = nullptr;
};

void TestPagedPickLists::initTestCase()
{
    QVERIFY(m_fake.listen());
    TestEnvironment::useProxy(m_fake.port());
}

void TestPagedPickLists::init()
{
    FakeOwnerData data = FakeOwnerData::small();
    data.clients = clientsForThreePages();
    data.users = usersForThreePages();
    m_fake.setData(data);
    // A fault set by the failed-page test would otherwise carry over if that test stopped before
    // clearing it.
    m_fake.clearPageFaults();
    m_env = new AppEnv;
    m_api = new KPNolvaApi(m_env);
    PlainHttp::use(*m_api);
    APIFuture auth = m_api->requestAuth("cafe", "owner@cafe.test", "secret");
    QTRY_VERIFY_WITH_TIMEOUT(auth.isFinished(), kHangMs);
    QVERIFY(!auth.result().value("access_token").toString().isEmpty());
}

void TestPagedPickLists::cleanup()
{
    QVERIFY(TestEnvironment::waitForPoolIdle());
    settle();
    // The API object was built on m_env, so it goes first. The lists are locals of the test
    // functions and are already gone by now.
    delete m_api;
    delete m_env;
    // Forgetting the requests here lets the next test count its requests per page from zero.
    m_fake.clearRequests();
}

void TestPagedPickLists::addListColumn()
{
    QTest::addColumn<bool>("clients");
    QTest::newRow("clients") << true;
    QTest::newRow("staff") << false;
}

TestPagedPickLists::Fixture TestPagedPickLists::makeList(bool clients)
{
    Fixture fixture = clients ? watched<ClientModel>() : watched<UserModel>();
    fixture.path = clients ? kClients : kUsers;
    APIFuture first = clients ? m_api->requestClientByPage(1) : m_api->requestUsersByPage(1);
    fixture.model->setApiPtr(m_api);
    // On a timeout the first page stays empty, which pagesArriveInTurn() checks for before handing
    // it in.
    if (!QTest::qWaitFor([&] { return first.isFinished(); }, kHangMs))
        return fixture;
    fixture.firstPage = first.result();
    return fixture;
}

void TestPagedPickLists::pagesArriveInTurn_data()
{
    addListColumn();
}

void TestPagedPickLists::pagesArriveInTurn()
{
    QFETCH(bool, clients);
    Fixture list = makeList(clients);
    PagedSelectableListModel& model = *list.model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(!list.firstPage.isEmpty());
    list.handInFirstPage();
    QCOMPARE(model.rowCount(), 25);
    QCOMPARE(model.pagesCount(), 3);
    QCOMPARE(model.currentPage(), 1);

    QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
    model.loadNextPage();
    QVERIFY(model.isLoading());
    model.loadNextPage(); // one page at a time
    QTRY_COMPARE_WITH_TIMEOUT(model.rowCount(), 47, kHangMs);
    // The 22 valid entries of page 2 must come as a single insert behind the existing 25 rows, so
    // at rows 25 to 46.
    QCOMPARE(inserts.count(), 1);
    QCOMPARE(inserts.at(0).at(1).toInt(), 25);
    QCOMPARE(inserts.at(0).at(2).toInt(), 46);
    QCOMPARE(requestsForPage(m_fake, list.path, 2), 1);
    QVERIFY(!model.isLoading());
    QCOMPARE(model.currentPage(), 2);
    QCOMPARE(model.getSelectedCount(), 0);

    // A page of nothing but invalid entries adds nothing and still ends the load.
    model.loadNextPage();
    // The row count cannot show that page 3 has come, so the wait is on the answer counter: one
    // for page 2 and one for page 3. Page 1 is not counted, because makeList() asked the API for
    // it directly.
    QTRY_COMPARE_WITH_TIMEOUT(list.settled(), 2, kHangMs);
    settle();
    QCOMPARE(inserts.count(), 1);
    QCOMPARE(model.rowCount(), 47);
    QVERIFY(!model.isLoading());

    // After the last page nothing more is asked for.
    model.loadNextPage();
    settle();
    QVERIFY(!model.isLoading());
    QCOMPARE(requestsForPage(m_fake, list.path, 4), 0);

    // A new first page starts the listing again.
    list.handInFirstPage();
    QCOMPARE(model.rowCount(), 25);
    QCOMPARE(model.currentPage(), 1);
}

void TestPagedPickLists::lateAnswerAfterANewFirstPageIsDropped_data()
{
    addListColumn();
}

void TestPagedPickLists::lateAnswerAfterANewFirstPageIsDropped()
{
    QFETCH(bool, clients);
    Fixture list = makeList(clients);
    PagedSelectableListModel& model = *list.model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    list.handInFirstPage();
    model.loadNextPage();
    // The fake answers only once this thread's loop runs, so this answer is surely late.
    list.handInFirstPage();
    // The new first page must end the loading state at once, although the answer for page 2 is
    // still under way.
    QVERIFY(!model.isLoading());
    QTRY_COMPARE_WITH_TIMEOUT(list.settled(), 1, kHangMs);
    settle();
    QCOMPARE(model.rowCount(), 25);
    QCOMPARE(model.currentPage(), 1);

    model.loadNextPage();
    QTRY_COMPARE_WITH_TIMEOUT(model.rowCount(), 47, kHangMs);
    // One of the two requests got the dropped answer, the other is the repeat that filled the
    // rows.
    QCOMPARE(requestsForPage(m_fake, list.path, 2), 2);
}

void TestPagedPickLists::failedPageEndsLoadingAndWaitsForRetry_data()
{
    addListColumn();
}

void TestPagedPickLists::failedPageEndsLoadingAndWaitsForRetry()
{
    QFETCH(bool, clients);
    Fixture list = makeList(clients);
    PagedSelectableListModel& model = *list.model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    list.handInFirstPage();
    m_fake.failPage(list.path, 2, 503);
    QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
    model.loadNextPage();
    QTRY_COMPARE_WITH_TIMEOUT(list.settled(), 1, kHangMs);
    settle();
    QVERIFY(!model.isLoading());
    // The page number has to fall back to 1, or the retry would ask for page 3 and skip page 2.
    QCOMPARE(model.currentPage(), 1);
    QCOMPARE(inserts.count(), 0);
    QVERIFY(model.listEnd()->failed());

    m_fake.clearPageFaults();
    // The fault is gone and a request would succeed, yet a plain loadNextPage() must not send one
    // while the list end is marked as failed; it takes retry() to do that.
    model.loadNextPage();
    QVERIFY(!model.isLoading());
    QCOMPARE(requestsForPage(m_fake, list.path, 2), 1);
    model.listEnd()->retry();
    QTRY_COMPARE_WITH_TIMEOUT(model.rowCount(), 47, kHangMs);
    QCOMPARE(requestsForPage(m_fake, list.path, 2), 2);
    QVERIFY(!model.listEnd()->failed());
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QCoreApplication app(argc, argv);
    TestPagedPickLists test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_pagedpicklists.moc"

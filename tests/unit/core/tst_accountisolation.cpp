#include "api/asynchttpreply.h"
#include "appcorefixture.h"
#include "models/orders/ordermodel.h"
#include "models/picklists/clientmodel.h"
#include "models/picklists/usermodel.h"
#include "models/stock/remainsmodel.h"
#include "testenvironment.h"

#include <QAbstractItemModel>
#include <QGuiApplication>
#include <QMetaProperty>
#include <QSignalSpy>

#include <utility>

using namespace AppCoreTest;

namespace {

const QString kSpa = QStringLiteral("/spa/v1");

// Everything AppEnv shows: its own signal and every change of every model it holds.
class EnvWatch
{
public:
    explicit EnvWatch(AppEnv* env)
    {
        count(env, &AppEnv::changed);
        const QMetaObject* meta = env->metaObject();
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            auto* model = qobject_cast<QAbstractItemModel*>(
                    meta->property(i).read(env).value<QObject*>());
            if (!model)
                continue;
            count(model, &QAbstractItemModel::modelReset);
            count(model, &QAbstractItemModel::rowsInserted);
            count(model, &QAbstractItemModel::rowsRemoved);
            count(model, &QAbstractItemModel::dataChanged);
            count(model, &QAbstractItemModel::layoutChanged);
        }
    }
    int changes = 0;

private:
    template<typename Sender, typename Signal>
    void count(Sender* sender, Signal signal)
    {
        QObject::connect(sender, signal, &m_scope, [this] { ++changes; });
    }
    QObject m_scope;
};

using Action = std::function<void(AppCore*, AppEnv*, const QJSValue&)>;

struct HeldCase
{
    QString path;
    int holdAfter;
    Action action;
    // Lists of one path read at once are told apart by their queries.
    QString queryHas = {};
};

// Each request kind of an account, held at the fake until the account has gone.
const QHash<QString, HeldCase>& heldCases()
{
    static const auto refresh = [](AppCore* core, AppEnv*, const QJSValue&) {
        core->update();
    };
    static const QHash<QString, HeldCase> cases{
            {"refresh points", {kNolva + "/points", 0, refresh}},
            {"refresh order statuses", {kNolva + "/order-statuses", 0, refresh}},
            {"refresh orders page", {kNolva + "/orders", 0, refresh, "per-page=20"}},
            {"refresh summary orders read ahead", {kNolva + "/orders", 0, refresh, "per-page=100"}},
            {"refresh warehouses", {kNolva + "/warehouses", 0, refresh}},
            {"refresh categories", {kNolva + "/nomenclature-categories", 0, refresh}},
            // The points step reads the shifts of the period too, with their payment types.
            {"refresh shifts", {kNolva + "/shifts", 0, refresh, "point&per-page=100"}},
            {"refresh staff", {kNolva + "/users", 0, refresh}},
            {"refresh clients", {kNolva + "/marketing/clients", 0, refresh}},
            {"summary",
             {kNolva + "/orders", 0,
              [](AppCore* core, AppEnv*, const QJSValue&) {
                  core->updatePageService.updateSummaryPage();
              }}},
            {"client card",
             {kNolva + "/marketing/clients/1", 0,
              [](AppCore* core, AppEnv*, const QJSValue& cb) {
                  core->getClientInformation("c1", 1, cb);
              }}},
            {"sub-categories",
             {kNolva + "/nomenclature-categories", 0,
              [](AppCore* core, AppEnv*, const QJSValue& cb) {
                  core->getSubCategories(1, 0, cb);
              }}},
            {"remains",
             {kNolva + "/warehouse/remainings", 0,
              [](AppCore* core, AppEnv*, const QJSValue& cb) {
                  core->getRemainings(true, 0, 0, cb);
              }}},
            {"warehouse total",
             {kNolva + "/warehouse/remainings", 0,
              [](AppCore* core, AppEnv*, const QJSValue& cb) {
                  core->getWarehouseTotal(0, cb);
              }}},
            {"write-offs",
             {kSpa + "/warehouse/writeoffs", 0,
              [](AppCore* core, AppEnv*, const QJSValue& cb) {
                  core->getWriteOffs(cb);
              }}},
            {"orders refresh",
             {kNolva + "/orders", 0,
              [](AppCore* core, AppEnv*, const QJSValue& cb) {
                  core->refreshOrdersInfo(cb);
              }}},
            {"cash journal",
             {kNolva + "/shifts", 0,
              [](AppCore* core, AppEnv*, const QJSValue& cb) {
                  core->getTransactionsInfo(cb);
              }}},
            {"sales",
             {kNolva + "/analytics/sells", 0,
              [](AppCore* core, AppEnv*, const QJSValue& cb) {
                  core->getSellsInfo(cb);
              }}},
            {"server switches",
             {kNolva + "/system/user/nolva-config", 0,
              [](AppCore* core, AppEnv*, const QJSValue& cb) {
                  core->loadPushSettings(cb);
              }}},
            {"clients page",
             {kNolva + "/marketing/clients", 0,
              [](AppCore*, AppEnv* env, const QJSValue&) {
                  env->clientModel->update({{"clients", QJsonArray()}, {"pagesCount", 2}});
                  env->clientModel->loadNextPage();
              }}},
            {"staff page",
             {kNolva + "/users", 0,
              [](AppCore*, AppEnv* env, const QJSValue&) {
                  env->userModel->update({{"users", QJsonArray()}, {"pagesCount", 2}});
                  env->userModel->loadNextPage();
              }}},
            {"orders page",
             {kNolva + "/orders", 0,
              [](AppCore*, AppEnv* env, const QJSValue&) {
                  env->orderModel->paging.startListing(2);
                  env->orderModel->loadNextPage();
              }}},
            {"remains page",
             {kNolva + "/warehouse/remainings", 0,
              [](AppCore*, AppEnv* env, const QJSValue&) {
                  env->remainsModel->startListing(2);
                  env->remainsModel->loadNextPage();
              }}},
    };
    return cases;
}

QByteArray bearerOf(const QList<RecordedRequest>& requests, const QString& path)
{
    for (const RecordedRequest& request : requests) {
        if (request.path() == path)
            return request.header("Authorization");
    }
    return {};
}

} // namespace

// Nothing of one account reaches the next: late answers of a signed-out or replaced account
// change nothing, and no request leaves with its token afterwards.
class TestAccountIsolation : public AppCoreFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { startFake(); }
    void init() { createCore(); }
    void cleanup()
    {
        m_fake.clearFaults();
        m_fake.releaseHeld();
        destroyCore();
    }

    void lateAnswersLandNowhere_data();
    void lateAnswersLandNowhere();
    void requestAskedDuringARenewalGoesOutForItsAccountOnly_data();
    void requestAskedDuringARenewalGoesOutForItsAccountOnly();
    void signInOvertakenBySignOutAndAnotherSignIn();
    void signOutEndsTheSession();
    void domainCaseNamesOneAccount();
};

void TestAccountIsolation::lateAnswersLandNowhere_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("switchAccount");
    QStringList kinds = heldCases().keys();
    kinds.sort();
    for (const QString& kind : std::as_const(kinds)) {
        QTest::addRow("%s after sign-out", qPrintable(kind)) << kind << false;
        QTest::addRow("%s after switching", qPrintable(kind)) << kind << true;
    }
}

void TestAccountIsolation::lateAnswersLandNowhere()
{
    QFETCH(QString, kind);
    QFETCH(bool, switchAccount);
    const HeldCase held = heldCases().value(kind);

    signIn("cafe", "owner@cafe.test", "secret");
    if (held.path.startsWith(kSpa)) {
        // The second client signs in first; its page is what waits.
        CallbackRecorder first;
        m_core->getWriteOffs(first.function());
        QTRY_COMPARE_WITH_TIMEOUT(first.calls().size(), 1, kHangMs);
    }
    clearRequestsWhenSettled();
    m_fake.setFault("GET", held.path,
                    FakeFault::whereQueryHas(FakeFault::held(held.holdAfter), held.queryHas));
    CallbackRecorder recorder;
    held.action(m_core, m_env, recorder.function());
    QTRY_COMPARE_WITH_TIMEOUT(m_fake.heldCount(), 1, kHangMs);
    m_fake.clearFaults();
    // What went out beside the held request (the other steps of a refresh) has been answered:
    // whatever the fake sees from here on left after the account had gone.
    QVERIFY(settlePoolBut(1));
    const QByteArray tokenA = bearerOf(m_fake.requests(), held.path);
    QVERIFY(tokenA.startsWith("Bearer ") && tokenA.size() > 7);

    if (switchAccount) {
        // The session moves to another tenant; nothing of AppCore has run for it yet.
        APIFuture other = m_core->nolvaApi.requestAuth("bar", "owner@bar.test", "barpass");
        QTRY_VERIFY_WITH_TIMEOUT(other.isFinished(), kHangMs);
        QCOMPARE(m_core->nolvaApi.getDomain(), QString("bar"));
    } else {
        m_core->logout();
    }
    QCoreApplication::processEvents();
    EnvWatch watch(m_env);
    QSignalSpy clientChanged(m_core, &AppCore::clientChanged);
    m_fake.clearRequests();
    m_fake.releaseHeld();
    QVERIFY(settlePool());

    QCOMPARE(recorder.calls(), QStringList());
    QCOMPARE(watch.changes, 0);
    QCOMPARE(clientChanged.count(), 0);
    for (const RecordedRequest& request : m_fake.requests())
        QVERIFY2(request.header("Authorization") != tokenA, qPrintable(request.url.toString()));
}

void TestAccountIsolation::requestAskedDuringARenewalGoesOutForItsAccountOnly_data()
{
    QTest::addColumn<QString>("kind");
    QStringList kinds = heldCases().keys();
    kinds.sort();
    for (const QString& kind : std::as_const(kinds)) {
        // The write-offs' client keeps a session of its own.
        if (!heldCases().value(kind).path.startsWith(kSpa))
            QTest::newRow(qPrintable(kind)) << kind;
    }
    QTest::newRow("sign-out at the server") << QString();
}

// Asked while its token is being renewed, a request waits for the renewal; the owner signs out
// and signs in to another tenant meanwhile. Once the renewal ends, nothing of it goes out: not
// to the old host, and never to the new one with the new account's token.
void TestAccountIsolation::requestAskedDuringARenewalGoesOutForItsAccountOnly()
{
    QFETCH(QString, kind);
    // Every token comes expired: every request renews it first.
    m_fake.expiresIn = 30;
    signIn("cafe", "owner@cafe.test", "secret");
    clearRequestsWhenSettled();
    m_fake.expiresIn = 3600;
    m_fake.setFault("POST", kNolva + "/oauth/token", FakeFault::held());
    CallbackRecorder recorder;
    if (kind.isEmpty())
        m_core->logoutWithPushCleanup(recorder.function());
    else
        heldCases().value(kind).action(m_core, m_env, recorder.function());
    QTRY_COMPARE_WITH_TIMEOUT(m_fake.heldCount(), 1, kHangMs);
    m_fake.clearFaults();
    // The renewal and the reads waiting for it on the request pool, once their count holds.
    int parked = -1;
    QVERIFY(TestEnvironment::settle([&parked] {
        const int now = AsyncHttpReply::busyTasks();
        return std::exchange(parked, now) == now;
    }));

    m_core->logout();
    authorize("bar", "owner@bar.test", "barpass");
    QTRY_VERIFY_WITH_TIMEOUT(!m_env->isLoadingSummary, kHangMs);
    // B's reads done: no more than A's parked ones are left (the sign-out may have ended some),
    // and the fake has seen nothing new since.
    qsizetype seen = -1;
    QVERIFY(TestEnvironment::settle([this, parked, &seen] {
        const qsizetype now = m_fake.requests().size();
        return std::exchange(seen, now) == now && AsyncHttpReply::busyTasks() <= parked;
    }));
    // B's own reads may still go out late (its shifts have, now and then): what B asked before
    // the release is B's. Nothing of A goes out: not to A's host, and no path B has not asked.
    QStringList askedByB;
    for (const RecordedRequest& request : m_fake.requests()) {
        if (request.url.host().startsWith(QLatin1String("bar.")))
            askedByB.append(request.path().mid(kNolva.size()));
    }
    m_fake.clearRequests();
    m_fake.releaseHeld();
    QVERIFY(settlePool());

    for (const RecordedRequest& request : m_fake.requests()) {
        const QString path = request.path().mid(kNolva.size());
        QVERIFY2(request.url.host().startsWith(QLatin1String("bar.")), qPrintable(path));
        QVERIFY2(askedByB.contains(path), qPrintable(path));
    }
    QCOMPARE(recorder.calls(), QStringList());
    QCOMPARE(m_env->domain, QString("bar"));
}

// A signs in while its clients page waits, signs out, and B signs in: only B's sign-in calls
// back, and B's lists are B's.
void TestAccountIsolation::signInOvertakenBySignOutAndAnotherSignIn()
{
    m_fake.setFault("GET", kNolva + "/marketing/clients", FakeFault::held());
    CallbackRecorder first;
    m_core->auth("cafe", "owner@cafe.test", "secret", first.function());
    QTRY_COMPARE_WITH_TIMEOUT(m_fake.heldCount(), 1, kHangMs);
    m_fake.clearFaults();
    m_core->logout();
    // B's refresh goes on after its summary is shown; its own late steps are not A's answer.
    QSignalSpy refreshedB(&m_core->updatePageService, &UpdatePageService::updateAllFinished);
    signIn("bar", "owner@bar.test", "barpass");
    QTRY_VERIFY_WITH_TIMEOUT(refreshedB.count() > 0, kHangMs);
    // Its continuation reapplies the selection and asks for the summary again.
    QCoreApplication::processEvents();
    QTRY_VERIFY_WITH_TIMEOUT(!m_env->isLoadingSummary, kHangMs);
    // B's summary ends with lists of its own (its shifts, the sales) that are not A's answer.
    QVERIFY(settlePoolBut(1));
    const int clientsOfB = m_env->clientModel->rowCount();
    QVERIFY(clientsOfB > 0);
    EnvWatch watch(m_env);
    m_fake.releaseHeld();
    QVERIFY(settlePool());
    QCOMPARE(first.calls(), QStringList());
    QCOMPARE(m_env->domain, QString("bar"));
    QCOMPARE(m_env->clientModel->rowCount(), clientsOfB);
    QCOMPARE(watch.changes, 0);
}

void TestAccountIsolation::signOutEndsTheSession()
{
    signIn("cafe", "owner@cafe.test", "secret");
    QVERIFY(m_env->orderModel->rowCount() > 0);
    clearRequestsWhenSettled();
    m_core->logout();
    for (QAbstractItemModel* model : std::initializer_list<QAbstractItemModel*>{
                 m_env->orderModel, m_env->pointModel, m_env->clientModel, m_env->userModel})
        QCOMPARE(model->rowCount(), 0);
    CallbackRecorder recorder;
    m_core->refreshOrdersInfo(recorder.function());
    QTRY_COMPARE_WITH_TIMEOUT(recorder.calls().size(), 1, kHangMs);
    QVERIFY(recorder.calls().first() != "false");
    QVERIFY(settlePool());
    QCOMPARE(m_fake.requests().size(), 0);
    QCOMPARE(m_env->orderModel->rowCount(), 0);
    QVERIFY(m_core->nolvaApi.getDomain().isEmpty());
}

// "Cafe" and "cafe" are one tenant: one saved account, one credential, and switching between
// the spellings keeps the selection.
void TestAccountIsolation::domainCaseNamesOneAccount()
{
    signIn(" Cafe ", "owner@cafe.test", "secret");
    QCOMPARE(m_env->domain, QString("cafe"));
    m_env->selectedPointUuids = {"kept"};
    signIn("cafe", "owner@cafe.test", "secret");
    QCOMPARE(m_env->selectedPointUuids, QStringList{"kept"});
    QCOMPARE(m_env->accountsArray.size(), 1);
    QCOMPARE(m_env->accountsArray.first().toObject().value("domain").toString(), QString("cafe"));
    QCOMPARE(TestEnvironment::credentialStore()->entries().size(), 1);

    // Entries saved in two spellings read as one at the next start.
    QSettings().setValue("accountsArray", R"([{"domain":"Bar","username":"owner@bar.test"},)"
                                          R"({"domain":"bar","username":"owner@bar.test"}])");
    QSettings().setValue("domain", "BAR");
    AppEnv reloaded(TestEnvironment::credentialStore(), nullptr);
    QCOMPARE(reloaded.domain, QString("bar"));
    QCOMPARE(reloaded.accountsArray.size(), 1);
    QCOMPARE(reloaded.accountsArray.first().toObject().value("domain").toString(), QString("bar"));
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QGuiApplication app(argc, argv);
    TestAccountIsolation test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_accountisolation.moc"

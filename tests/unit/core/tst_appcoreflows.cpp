#include "appcore.h"
#include "appenv.h"
#include "business.h"
#include "fakeownerapi.h"
#include "memorycredentialstore.h"
#include "ordermodel.h"
#include "pointmodel.h"
#include "testenvironment.h"
#include "warehousemodel.h"

#include <QGuiApplication>
#include <QJSEngine>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

namespace {

const QString kNolva = QStringLiteral("/nolva/v1");

// The clients of AppCore reach the fake over plain http. The scheme is protected; a pointer to
// it taken through a derived class may be applied to any client.
struct HttpScheme : KPNolvaApi
{
    static void use(IKPApi& client) { client.*(&HttpScheme::scheme) = QStringLiteral("http"); }
};

// Script callbacks as QML hands them over, recording each call's first argument.
class CallbackRecorder
{
public:
    CallbackRecorder()
    {
        m_engine.evaluate(QStringLiteral("var calls = [];"));
        m_function = m_engine.evaluate(QStringLiteral(
                "(function() { calls.push(arguments.length ? String(arguments[0]) : '-'); })"));
    }
    QJSValue function() const { return m_function; }
    QStringList calls() const
    {
        return m_engine.globalObject().property(QStringLiteral("calls")).toVariant().toStringList();
    }

private:
    QJSEngine m_engine;
    QJSValue m_function;
};

// Paths in the order the fake saw them, a list read page after page counted once.
QStringList stepsSeen(const QList<RecordedRequest>& requests)
{
    QStringList paths;
    for (const RecordedRequest& request : requests) {
        const QString path = request.path().mid(kNolva.size());
        if (paths.isEmpty() || paths.last() != path)
            paths.append(path);
    }
    return paths;
}

// The points step reads the points and their shifts.
const QStringList kFullRefresh{"/points", "/shifts",     "/order-statuses",
                               "/orders", "/warehouses", "/nomenclature-categories",
                               "/shifts", "/users",      "/marketing/clients"};

} // namespace

class TestAppCoreFlows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void authLoadsConfigurationThenRefreshesStepByStep();
    void failedMiddleStepEndsTheRefresh();
    void refusedSignInKeepsTheSignedInAccount();
    void signInToAnotherDomainResetsTheTenantSelection();
    void logoutForgetsTheAccountButKeepsTheSavedOnes();
    void logoutWithPushCleanup();
    void removeAccount_data();
    void removeAccount();

private:
    void signIn(const QString& domain, const QString& email, const QString& password);

    FakeOwnerApi m_fake;
    AppCore* m_core = nullptr;
    AppEnv* m_env = nullptr;
};

void TestAppCoreFlows::initTestCase()
{
    QVERIFY(m_fake.listen());
    TestEnvironment::useProxy(m_fake.port());
}

void TestAppCoreFlows::init()
{
    FakeOwnerData data = FakeOwnerData::small();
    data.accounts.append(
            {QStringLiteral("bar"), QStringLiteral("owner@bar.test"), QStringLiteral("barpass")});
    data.accounts.append({QStringLiteral("deli"), QStringLiteral("owner@deli.test"),
                          QStringLiteral("delipass")});
    m_fake.setData(data);
    m_fake.clearPageFaults();
    m_fake.clearFaults();
    QSettings().clear();
    m_core = new AppCore(nullptr);
    HttpScheme::use(m_core->nolvaApi);
    HttpScheme::use(m_core->spaApi);
    m_env = m_core->getenv();
    // Wide enough for every order of the fake.
    m_env->periodStart = QDateTime(QDate(2000, 1, 1), QTime(0, 0));
    m_env->periodEnd = QDateTime(QDate(2100, 1, 1), QTime(0, 0));
    m_fake.clearRequests();
}

void TestAppCoreFlows::cleanup()
{
    // Answers still on their way would reach the deleted core: wait until the fake is quiet.
    qsizetype seen = -1;
    while (seen != m_fake.requests().size()) {
        seen = m_fake.requests().size();
        QThreadPool::globalInstance()->waitForDone(20000);
        QTest::qWait(300);
    }
    delete m_core;
    m_core = nullptr;
    m_env = nullptr;
}

void TestAppCoreFlows::signIn(const QString& domain, const QString& email, const QString& password)
{
    CallbackRecorder recorder;
    m_core->auth(domain, email, password, recorder.function());
    QTRY_COMPARE_WITH_TIMEOUT(recorder.calls().size(), 1, 20000);
    QCOMPARE(recorder.calls(), QStringList{"-"});
    QTRY_VERIFY_WITH_TIMEOUT(!m_env->isLoadingSummary, 20000);
}

void TestAppCoreFlows::authLoadsConfigurationThenRefreshesStepByStep()
{
    QList<RecordedRequest> atFinish;
    int finished = 0;
    connect(m_core, &AppCore::updateFinished, this, [&] {
        ++finished;
        atFinish = m_fake.requests();
    });
    CallbackRecorder recorder;
    m_core->auth("cafe", "owner@cafe.test", "secret", recorder.function());
    QTRY_COMPARE_WITH_TIMEOUT(recorder.calls().size(), 1, 20000);
    QCOMPARE(recorder.calls(), QStringList{"-"});
    QCOMPARE(finished, 1);
    QCOMPARE(stepsSeen(atFinish), QStringList({"/oauth/token", "/domain-config"}) + kFullRefresh);

    QCOMPARE(m_env->domain, QStringLiteral("cafe"));
    QCOMPARE(m_env->selectEntity, QStringLiteral("business"));
    QCOMPARE(m_env->domenConfig, m_fake.data().domainConfig);
    QCOMPARE(QSettings().value("domain").toString(), QStringLiteral("cafe"));
    QCOMPARE(TestEnvironment::credentialStore()->readPassword("cafe", "owner@cafe.test"),
             QStringLiteral("secret"));
    QCOMPARE(m_env->accountsArray.size(), 1);

    QTRY_VERIFY_WITH_TIMEOUT(!m_env->isLoadingSummary, 20000);
    QVERIFY(!m_env->isLoadingRevenueByStaff);
    QVERIFY(!m_env->isLoadingTopDishes);
    QVERIFY(m_env->pointModel->rowCount() > 0);
    QVERIFY(m_env->orderModel->rowCount() > 0);
    QVERIFY(m_env->warehouseModel->rowCount() > 0);
    QVERIFY(m_env->business->revenue > 0);
    QCOMPARE(finished, 1);
}

void TestAppCoreFlows::failedMiddleStepEndsTheRefresh()
{
    m_fake.failPage(kNolva + "/orders", 1);
    QList<RecordedRequest> atFinish;
    int finished = 0;
    connect(m_core, &AppCore::updateFinished, this, [&] {
        ++finished;
        atFinish = m_fake.requests();
    });
    CallbackRecorder recorder;
    m_core->auth("cafe", "owner@cafe.test", "secret", recorder.function());
    QTRY_COMPARE_WITH_TIMEOUT(recorder.calls().size(), 1, 20000);
    QCOMPARE(recorder.calls(), QStringList{"-"});
    QCOMPARE(finished, 1);
    QCOMPARE(stepsSeen(atFinish),
             QStringList({"/oauth/token", "/domain-config"}) + kFullRefresh.mid(0, 4));
    // The summary still runs after the failed refresh.
    QTRY_VERIFY_WITH_TIMEOUT(!m_env->isLoadingSummary, 20000);
    QCOMPARE(finished, 1);
}

void TestAppCoreFlows::refusedSignInKeepsTheSignedInAccount()
{
    signIn("cafe", "owner@cafe.test", "secret");
    CallbackRecorder recorder;
    m_core->auth("bar", "owner@bar.test", "wrong", recorder.function());
    QTRY_COMPARE_WITH_TIMEOUT(recorder.calls().size(), 1, 20000);
    QVERIFY(recorder.calls().first() != "-");
    QVERIFY(!recorder.calls().first().isEmpty());
    QCOMPARE(m_env->domain, QStringLiteral("cafe"));
    QCOMPARE(m_env->username, QStringLiteral("owner@cafe.test"));
    QCOMPARE(m_env->password, QStringLiteral("secret"));
    QCOMPARE(QSettings().value("domain").toString(), QStringLiteral("cafe"));
    QCOMPARE(m_env->accountsArray.size(), 1);
    QVERIFY(TestEnvironment::credentialStore()->readPassword("bar", "owner@bar.test").isEmpty());
}

void TestAppCoreFlows::signInToAnotherDomainResetsTheTenantSelection()
{
    signIn("cafe", "owner@cafe.test", "secret");
    const QString uuid = m_env->pointModel->firstPoint()->uuid;
    m_env->pointModel->setPointSelected(uuid, true);
    m_core->selectedPoints();
    QCOMPARE(m_env->selectedPointUuids, QList<QString>{uuid});
    m_env->selectedUserIds = {1};
    m_env->selectedClientUuids = {"someone"};

    signIn("cafe", "owner@cafe.test", "secret");
    QCOMPARE(m_env->selectedPointUuids, QList<QString>{uuid});

    signIn("bar", "owner@bar.test", "barpass");
    QVERIFY(m_env->selectedPointUuids.isEmpty());
    QVERIFY(m_env->selectedUserIds.isEmpty());
    QVERIFY(m_env->selectedClientUuids.isEmpty());
    QVERIFY(m_env->pointModel->getSelectedPointUuids().isEmpty());
    QCOMPARE(m_env->selectEntity, QStringLiteral("business"));
    QCOMPARE(m_env->accountsArray.size(), 2);
}

void TestAppCoreFlows::logoutForgetsTheAccountButKeepsTheSavedOnes()
{
    signIn("cafe", "owner@cafe.test", "secret");
    signIn("bar", "owner@bar.test", "barpass");
    m_core->logout();
    QVERIFY(m_env->domain.isEmpty());
    QVERIFY(m_env->username.isEmpty());
    QVERIFY(m_env->password.isEmpty());
    QVERIFY(m_env->domenConfig.isEmpty());
    QCOMPARE(m_env->orderModel->rowCount(), 0);
    QCOMPARE(m_env->pointModel->rowCount(), 0);
    QCOMPARE(m_env->accountsArray.size(), 2);
    QVERIFY(QSettings().value("domain").toString().isEmpty());
    QVERIFY(QSettings().value("username").toString().isEmpty());
}

void TestAppCoreFlows::logoutWithPushCleanup()
{
    signIn("cafe", "owner@cafe.test", "secret");
    m_fake.setFault("POST", kNolva + "/oauth/logout", FakeFault::dropConnection());
    CallbackRecorder failed;
    m_core->logoutWithPushCleanup(failed.function());
    QTRY_COMPARE_WITH_TIMEOUT(failed.calls().size(), 1, 20000);
    QVERIFY(failed.calls().first() != "false");
    QCOMPARE(m_env->domain, QStringLiteral("cafe"));

    m_fake.clearFaults();
    CallbackRecorder succeeded;
    m_core->logoutWithPushCleanup(succeeded.function());
    QTRY_COMPARE_WITH_TIMEOUT(succeeded.calls().size(), 1, 20000);
    QCOMPARE(succeeded.calls(), QStringList{"false"});
    QVERIFY(m_env->domain.isEmpty());

    // Not a function: still signs out, calls nothing.
    signIn("cafe", "owner@cafe.test", "secret");
    m_core->logoutWithPushCleanup(QJSValue(42));
    QTRY_VERIFY_WITH_TIMEOUT(m_env->domain.isEmpty(), 20000);
}

void TestAppCoreFlows::removeAccount_data()
{
    QTest::addColumn<QStringList>("signedIn");
    QTest::addColumn<QString>("refusedPassword");
    QTest::addColumn<QString>("calledWith");
    QTest::addColumn<QString>("currentAfter");
    QTest::addColumn<QStringList>("savedAfter");

    QTest::newRow("only account") << QStringList{"cafe"} << QString() << "false" << QString()
                                  << QStringList();
    QTest::newRow("last of three") << QStringList{"cafe", "bar", "deli"} << QString() << "-"
                                   << "bar" << QStringList{"cafe", "bar"};
    QTest::newRow("first of three") << QStringList{"deli", "bar", "cafe"} << QString() << "-"
                                    << "bar" << QStringList{"deli", "bar"};
    QTest::newRow("next refused") << QStringList{"cafe", "bar", "deli"} << "changed"
                                  << "!" << QString() << QStringList{"cafe", "bar"};
}

void TestAppCoreFlows::removeAccount()
{
    QFETCH(QStringList, signedIn);
    QFETCH(QString, refusedPassword);
    QFETCH(QString, calledWith);
    QFETCH(QString, currentAfter);
    QFETCH(QStringList, savedAfter);

    const QHash<QString, QPair<QString, QString>> logins{{"cafe", {"owner@cafe.test", "secret"}},
                                                         {"bar", {"owner@bar.test", "barpass"}},
                                                         {"deli", {"owner@deli.test", "delipass"}}};
    for (const QString& domain : signedIn)
        signIn(domain, logins[domain].first, logins[domain].second);
    // The first and last given sign in again so the removed one is the last signed in.
    const QString removed = signedIn.last();
    if (!refusedPassword.isEmpty()) {
        FakeOwnerData data = m_fake.data();
        for (FakeAccount& account : data.accounts)
            account.password = refusedPassword;
        m_fake.setData(data);
    }

    CallbackRecorder recorder;
    m_core->removeAccount(recorder.function());
    QTRY_COMPARE_WITH_TIMEOUT(recorder.calls().size(), 1, 20000);
    if (calledWith == "!")
        QVERIFY(recorder.calls().first() != "-" && recorder.calls().first() != "false");
    else
        QCOMPARE(recorder.calls().first(), calledWith);
    QCOMPARE(m_env->domain, currentAfter);
    QStringList saved;
    for (const QJsonValue& entry : std::as_const(m_env->accountsArray))
        saved.append(entry.toObject().value("domain").toString());
    QCOMPARE(saved, savedAfter);
    // The removed account is gone from the store and the credential store, whatever followed.
    QCOMPARE(QSettings().value("domain").toString(), currentAfter);
    QVERIFY(TestEnvironment::credentialStore()
                    ->readPassword(removed, logins[removed].first)
                    .isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!m_env->isLoadingSummary || currentAfter.isEmpty(), 20000);

    CallbackRecorder notSaved;
    m_core->removeAccount(notSaved.function());
    if (currentAfter.isEmpty())
        QCOMPARE(notSaved.calls(), QStringList{"true"});
    else
        QTRY_COMPARE_WITH_TIMEOUT(notSaved.calls().size(), 1, 20000);
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QGuiApplication app(argc, argv);
    TestAppCoreFlows test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_appcoreflows.moc"

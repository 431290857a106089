/*
 * Drives sign-out, account removal and overlapping sign-ins through the application core against a
 * fake server. Each test signs in, changes what the server will answer, calls the core, then
 * compares the environment held in memory, the persisted settings and the credential store.
 * Callback recorders and request lists show what the core reported and what it sent. Order matters
 * throughout: faults are set and request lists cleared only after the preparatory sign-in, so that
 * later counts belong to the call under test.
 */
#include "api/networkexception.h"
#include "appcorefixture.h"
#include "entities/point.h"
#include "models/orders/ordermodel.h"
#include "models/picklists/pointmodel.h"
#include "testenvironment.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QSignalSpy>

using namespace AppCoreTest;

// Sign-out and account removal, with what the store and the credential store then hold.
class TestAppCoreAccounts : public AppCoreFixture
{
    Q_OBJECT

private slots:
    // The fake server is started once for the whole run, while Qt Test calls init and cleanup
    // around each test function and each data row, so every row begins with a new core.
    void initTestCase() { startFake(); }
    void init() { createCore(); }
    void cleanup() { destroyCore(); }
    void logoutForgetsTheAccountButKeepsTheSavedOnes();
    void logoutWithPushCleanup_data();
    void logoutWithPushCleanup();
    void removeAccount_data();
    void removeAccount();
    void newSessionEndsWhatWaitedForTheOldOne_data();
    void newSessionEndsWhatWaitedForTheOldOne();
    void overtakenSignInNamesTheSessionItBegan_data();
    void overtakenSignInNamesTheSessionItBegan();

private:
    // Credentials are looked up by domain so that data rows need to name only the domain. A domain
    // missing from the table gives a pair of empty strings rather than an error.
    static QPair<QString, QString> login(const QString& domain)
    {
        static const QHash<QString, QPair<QString, QString>> logins{
                {"cafe", {"owner@cafe.test", "secret"}},
                {"bar", {"owner@bar.test", "barpass"}},
                {"deli", {"owner@deli.test", "delipass"}}};
        return logins.value(domain);
    }
    // Saved accounts as a start loads them, without signing in to each.
    void saveAccounts(const QStringList& domains)
    {
        // Entries are appended in the order given, and removeAccount depends on that order to tell
        // which account comes next.
        for (const QString& domain : domains) {
            m_env->accountsArray.append(QJsonObject{{"domain", domain},
                                                    {"username", login(domain).first},
                                                    {"password", login(domain).second},
                                                    {"theme", "dark"},
                                                    {"currentNetworkId", 0},
                                                    {"currentPointId", 0}});
        }
    }
    QStringList savedDomains() const
    {
        QStringList domains;
        // The const view keeps the range loop from detaching the implicitly shared array.
        for (const QJsonValue& entry : std::as_const(m_env->accountsArray))
            domains.append(entry.toObject().value("domain").toString());
        return domains;
    }
    // "domain/user=password" for every account the credential store holds, in key order.
    static QStringList storedPasswords()
    {
        QStringList held;
        // The entries are kept in a local so that both iterators come from the same container and
        // it outlives the loop.
        const auto entries = TestEnvironment::credentialStore()->entries();
        for (auto it = entries.cbegin(); it != entries.cend(); ++it)
            held.append(it.key().first + "/" + it.key().second + "=" + it.value());
        return held;
    }
};

// Covers the sign-out that takes no callback: its effects are checked straight after the call,
// with no waiting. One account is only listed and the other is signed in, so both kinds must
// survive in the saved list.
void TestAppCoreAccounts::logoutForgetsTheAccountButKeepsTheSavedOnes()
{
    saveAccounts({"cafe"});
    signIn("bar", "owner@bar.test", "barpass");
    // Planted by hand so that the check for an empty push configuration after the sign-out has
    // something to see cleared.
    m_env->pushConfig = QJsonObject{{"openCloseChangeNotice", "0"}};
    m_core->logout();
    QVERIFY(m_env->domain.isEmpty());
    QVERIFY(m_env->username.isEmpty());
    QVERIFY(m_env->password.isEmpty());
    QVERIFY(m_env->domenConfig.isEmpty());
    QVERIFY(m_env->pushConfig.isEmpty());
    QCOMPARE(m_env->orderModel->rowCount(), 0);
    QCOMPARE(m_env->pointModel->rowCount(), 0);
    QCOMPARE(savedDomains(), QStringList({"cafe", "bar"}));
    QVERIFY(QSettings().value("domain").toString().isEmpty());
    QVERIFY(QSettings().value("username").toString().isEmpty());
    // The fragment matches the key "password" as well as the value "barpass", so the persisted
    // list may hold neither.
    QVERIFY(!QSettings().value("accountsArray").toString().contains("pass"));
    // The accounts page signs in again without typing.
    QCOMPARE(storedPasswords(),
             QStringList({"bar/owner@bar.test=barpass", "cafe/owner@cafe.test=secret"}));
    // Nothing was said to the server.
    QVERIFY(m_fake.requestsTo(kNolva + "/oauth/logout").isEmpty());
}

void TestAppCoreAccounts::logoutWithPushCleanup_data()
{
    QTest::addColumn<bool>("serverRefuses");
    QTest::addColumn<bool>("callable");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("domainAfter");
    QTest::addColumn<bool>("sessionUnknown");

    QTest::newRow("signed out") << false << true << QStringList{"false"} << QString() << false;
    QTest::newRow("not a function") << false << false << QStringList() << QString() << false;
    // The fault answers 500, so the callback must receive the message that NetworkException builds
    // for InternalServerError, and the session stays on cafe.
    QTest::newRow("server refuses")
            << true << true
            << QStringList{NetworkException(QNetworkReply::InternalServerError).message()} << "cafe"
            << false;
    // The service no longer knows the session (it started again): nothing is left to end there,
    // and the sign-out ends here without a word, signing in again with nothing.
    QTest::newRow("session unknown to the service")
            << false << true << QStringList{"false"} << QString() << true;
}

void TestAppCoreAccounts::logoutWithPushCleanup()
{
    QFETCH(bool, serverRefuses);
    QFETCH(bool, callable);
    QFETCH(QStringList, calls);
    QFETCH(QString, domainAfter);
    QFETCH(bool, sessionUnknown);

    signIn("cafe", "owner@cafe.test", "secret");
    // Both spies are attached after the sign-in, so the zero counts at the end speak of the
    // sign-out alone.
    QSignalSpy signInRequired(m_core, &AppCore::signInRequired);
    QSignalSpy errors(m_core, &AppCore::error);
    if (sessionUnknown)
        m_fake.forgetTokens();
    if (serverRefuses)
        m_fake.setFault("POST", kNolva + "/oauth/logout", FakeFault::answer(500, "{}"));
    // Drops the requests of the sign-in above; otherwise the final check that no token was
    // requested would count them.
    m_fake.clearRequests();
    CallbackRecorder recorder;
    // A plain number stands for a value that cannot be called: the sign-out must still complete,
    // and the recorder stays empty.
    m_core->logoutWithPushCleanup(callable ? recorder.function() : QJSValue(42));
    // The request is awaited first because some expectations already hold before anything happens:
    // no calls in the "not a function" row, and domain cafe in the refused row. It also ensures
    // that first() below has an element.
    QTRY_VERIFY_WITH_TIMEOUT(!m_fake.requestsTo(kNolva + "/oauth/logout").isEmpty(), kHangMs);
    QVERIFY(settlePool());
    QTRY_COMPARE_WITH_TIMEOUT(recorder.calls(), calls, kHangMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_env->domain, domainAfter, kHangMs);
    QCOMPARE(QSettings().value("domain").toString(), domainAfter);
    // The saved entry and its password remain in every row, whether the session ended or the
    // server refused.
    QCOMPARE(savedDomains(), QStringList{"cafe"});
    QCOMPARE(storedPasswords(), QStringList{"cafe/owner@cafe.test=secret"});
    const QJsonObject body =
            QJsonDocument::fromJson(m_fake.requestsTo(kNolva + "/oauth/logout").first().body)
                    .object();
    QVERIFY(body.contains("push_token"));
    QCOMPARE(signInRequired.count(), 0);
    QCOMPARE(errors.count(), 0);
    QCOMPARE(m_fake.requestsTo(kNolva + "/oauth/token").size(), 0);
}

void TestAppCoreAccounts::removeAccount_data()
{
    QTest::addColumn<QStringList>("saved");
    QTest::addColumn<QString>("current");
    QTest::addColumn<bool>("nextRefused");
    QTest::addColumn<QString>("calledWith");
    QTest::addColumn<QString>("currentAfter");
    QTest::addColumn<QStringList>("savedAfter");

    // The account that takes over is the one after the removed one, or the one before it when the
    // last is removed: without bar, deli follows; without deli, bar does.
    const QStringList three{"cafe", "bar", "deli"};
    QTest::newRow("only account") << QStringList{"cafe"} << "cafe" << false << "false" << QString()
                                  << QStringList();
    QTest::newRow("last of three") << three << "deli" << false << "-"
                                   << "bar" << QStringList{"cafe", "bar"};
    QTest::newRow("first of three") << three << "cafe" << false << "-"
                                    << "bar" << QStringList{"bar", "deli"};
    QTest::newRow("middle of three") << three << "bar" << false << "-"
                                     << "deli" << QStringList{"cafe", "deli"};
    // The "!" is a mark of this table, not a recorded value: it accepts any outcome other than "-"
    // and "false". The refused account stays saved although none is current.
    QTest::newRow("next refused") << QStringList{"cafe", "bar"} << "bar" << true << "!" << QString()
                                  << QStringList{"cafe"};
}

void TestAppCoreAccounts::removeAccount()
{
    QFETCH(QStringList, saved);
    QFETCH(QString, current);
    QFETCH(bool, nextRefused);
    QFETCH(QString, calledWith);
    QFETCH(QString, currentAfter);
    QFETCH(QStringList, savedAfter);

    saveAccounts(saved);
    signIn(current, login(current).first, login(current).second);
    // Signing in to an account already listed must neither duplicate nor reorder it, or the rows
    // would start from a different list.
    QCOMPARE(savedDomains(), saved);
    if (nextRefused) {
        // Passwords change on the server only after the sign-in, so the saved password of the next
        // account is the one refused.
        FakeOwnerData data = m_fake.data();
        for (FakeAccount& account : data.accounts)
            account.password = QStringLiteral("changed");
        m_fake.setData(data);
    }

    CallbackRecorder recorder;
    m_core->removeAccount(recorder.function());
    QTRY_COMPARE_WITH_TIMEOUT(recorder.calls().size(), 1, kHangMs);
    if (calledWith == "!")
        QVERIFY(recorder.calls().first() != "-" && recorder.calls().first() != "false");
    else
        QCOMPARE(recorder.calls().first(), calledWith);
    QCOMPARE(m_env->domain, currentAfter);
    QCOMPARE(savedDomains(), savedAfter);
    // Counts the quoted key in the persisted text, which occurs once per saved account, so two
    // remaining accounts give two.
    QCOMPARE(QSettings().value("accountsArray").toString().count("\"domain\""), savedAfter.size());
    // The removed account is gone from the store and the credential store, whatever followed.
    QCOMPARE(QSettings().value("domain").toString(), currentAfter);
    QStringList passwords;
    for (const QString& domain : savedAfter)
        passwords.append(domain + "/" + login(domain).first + "=" + login(domain).second);
    // storedPasswords returns key order while savedAfter follows the saved order: cafe, bar must
    // become bar, cafe before comparing.
    passwords.sort();
    QCOMPARE(storedPasswords(), passwords);

    // No account is current now: nothing to remove.
    if (currentAfter.isEmpty()) {
        // Reached by the "only account" and "next refused" rows. The answer is compared without
        // waiting, so the callback has to run within the call.
        CallbackRecorder notSaved;
        m_core->removeAccount(notSaved.function());
        QCOMPARE(notSaved.calls(), QStringList{"true"});
        QCOMPARE(savedDomains(), savedAfter);
    }
}

void TestAppCoreAccounts::newSessionEndsWhatWaitedForTheOldOne_data()
{
    QTest::addColumn<QString>("next");
    QTest::addColumn<bool>("choiceKept");
    QTest::newRow("the same account signed in again") << "cafe" << true;
    QTest::newRow("another account") << "bar" << false;
}

// A pull waits for its refresh when a new session begins: the refresh's answer is for a session
// that has gone and never calls back, so the new session ends the wait (the indicator stops on
// the account's reset) and the next pull asks anew and ends. The same account keeps its choice.
void TestAppCoreAccounts::newSessionEndsWhatWaitedForTheOldOne()
{
    QFETCH(QString, next);
    QFETCH(bool, choiceKept);
    signIn("cafe", "owner@cafe.test", "secret");
    const QString chosen = m_env->pointModel->firstPoint()->uuid;
    selectPoint(chosen);
    QVERIFY(settlePool());
    // Set after the earlier work has settled, so the one request held is the one the pull makes.
    m_fake.setFault("GET", kNolva + "/warehouses", FakeFault::held());
    CallbackRecorder pull;
    m_core->update(pull.function());
    QTRY_COMPARE_WITH_TIMEOUT(m_fake.heldCount(), 1, kHangMs);
    // Later requests are answered normally again, while the one already held waits for
    // releaseHeld.
    m_fake.clearFaults();
    QSignalSpy reset(m_env, &AppEnv::accountScopeReset);

    authorize(next, login(next).first, login(next).second);
    QCOMPARE(reset.count(), 1);
    QCOMPARE(m_env->domain, next);
    QCOMPARE(m_env->selectedPointUuids.contains(chosen), choiceKept);
    // The old answer arrives only once the new session is in place, and the first pull must still
    // record no call.
    m_fake.releaseHeld();
    QVERIFY(settlePool());
    QCOMPARE(pull.calls(), QStringList());

    CallbackRecorder again;
    // Emptied so that the warehouse request found below can come only from the second pull.
    m_fake.clearRequests();
    m_core->update(again.function());
    QTRY_COMPARE_WITH_TIMEOUT(again.calls().size(), 1, kHangMs);
    QCOMPARE(again.calls(), QStringList{"false"});
    QVERIFY(m_fake.requestsTo(kNolva + "/warehouses").size() > 0);
    QVERIFY(settlePool());
}

void TestAppCoreAccounts::overtakenSignInNamesTheSessionItBegan_data()
{
    QTest::addColumn<QString>("newerPassword");
    // Names the domain expected at the end; it is also the key for the expected user name and
    // decides whether the newer sign-in should have failed.
    QTest::addColumn<QString>("shown");
    QTest::newRow("the newer one refused") << "wrong"
                                           << "bar";
    QTest::newRow("the newer one signed in") << "delipass"
                                             << "deli";
}

// A sign-in whose session has begun is overtaken by a newer one before it has read its domain
// configuration: the names shown are always those of the session held. Refused, the newer one
// leaves the earlier session, named and read; signed in, it replaces it. The overtaken one
// never calls back.
void TestAppCoreAccounts::overtakenSignInNamesTheSessionItBegan()
{
    QFETCH(QString, newerPassword);
    QFETCH(QString, shown);
    signIn("cafe", "owner@cafe.test", "secret");
    m_fake.setFault("GET", kNolva + "/domain-config", FakeFault::held());
    CallbackRecorder earlier;
    m_core->auth("bar", "owner@bar.test", "barpass", earlier.function());
    QTRY_COMPARE_WITH_TIMEOUT(m_fake.heldCount(), 1, kHangMs);
    m_fake.clearFaults();
    // The API object already names bar while the domain configuration is still held, which proves
    // that the session began before it was overtaken.
    QCOMPARE(m_core->nolvaApi.getDomain(), QString("bar"));

    CallbackRecorder newer;
    m_core->auth("deli", "owner@deli.test", newerPassword, newer.function());
    QTRY_COMPARE_WITH_TIMEOUT(newer.calls().size(), 1, kHangMs);
    // Released only after the newer sign-in has reported, so the late answer meets the final
    // outcome in both rows.
    m_fake.releaseHeld();
    QTRY_VERIFY_WITH_TIMEOUT(!m_env->isLoadingSummary, kHangMs);
    QVERIFY(settlePool());

    QCOMPARE(earlier.calls(), QStringList());
    // Failures must be absent exactly when deli is shown: "delipass" gives none, "wrong" gives at
    // least one.
    QCOMPARE(newer.failures().isEmpty(), shown == "deli");
    QCOMPARE(m_core->nolvaApi.getDomain(), shown);
    QCOMPARE(m_env->domain, shown);
    QCOMPARE(m_env->username, login(shown).first);
    // The session shown was read: its configuration and its lists.
    QVERIFY(!m_env->domenConfig.isEmpty());
    QVERIFY(!m_env->domenConfigFailed);
    QVERIFY(m_env->orderModel->rowCount() > 0);
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QGuiApplication app(argc, argv);
    TestAppCoreAccounts test;
    // The result becomes the exit code: zero when all tests pass, nonzero otherwise.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_appcoreaccounts.moc"

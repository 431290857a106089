#include "appcorefixture.h"
#include "memorycredentialstore.h"
#include "ordermodel.h"
#include "pointmodel.h"

#include <QGuiApplication>

using namespace AppCoreTest;

// Sign-out and account removal, with what the store and the credential store then hold.
class TestAppCoreAccounts : public AppCoreFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { startFake(); }
    void init() { createCore(); }
    void cleanup() { destroyCore(); }
    void logoutForgetsTheAccountButKeepsTheSavedOnes();
    void logoutWithPushCleanup();
    void removeAccount_data();
    void removeAccount();
};

void TestAppCoreAccounts::logoutForgetsTheAccountButKeepsTheSavedOnes()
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

void TestAppCoreAccounts::logoutWithPushCleanup()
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

void TestAppCoreAccounts::removeAccount_data()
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
    QTest::newRow("next refused") << QStringList{"cafe", "bar"} << "changed"
                                  << "!" << QString() << QStringList{"cafe"};
}

void TestAppCoreAccounts::removeAccount()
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
    TestAppCoreAccounts test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_appcoreaccounts.moc"

#include "appcorefixture.h"
#include "networkexception.h"
#include "ordermodel.h"
#include "pointmodel.h"

#include <QGuiApplication>
#include <QJsonDocument>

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
    void logoutWithPushCleanup_data();
    void logoutWithPushCleanup();
    void removeAccount_data();
    void removeAccount();

private:
    QStringList savedDomains() const
    {
        QStringList domains;
        for (const QJsonValue& entry : std::as_const(m_env->accountsArray))
            domains.append(entry.toObject().value("domain").toString());
        return domains;
    }
    // "domain/user=password" for every account the credential store holds, in key order.
    static QStringList storedPasswords()
    {
        QStringList held;
        const auto entries = TestEnvironment::credentialStore()->entries();
        for (auto it = entries.cbegin(); it != entries.cend(); ++it)
            held.append(it.key().first + "/" + it.key().second + "=" + it.value());
        return held;
    }
};

void TestAppCoreAccounts::logoutForgetsTheAccountButKeepsTheSavedOnes()
{
    signIn("cafe", "owner@cafe.test", "secret");
    signIn("bar", "owner@bar.test", "barpass");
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

    QTest::newRow("signed out") << false << true << QStringList{"false"} << QString();
    QTest::newRow("not a function") << false << false << QStringList() << QString();
    QTest::newRow("server refuses")
            << true << true
            << QStringList{NetworkException(QNetworkReply::InternalServerError).message()}
            << "cafe";
}

void TestAppCoreAccounts::logoutWithPushCleanup()
{
    QFETCH(bool, serverRefuses);
    QFETCH(bool, callable);
    QFETCH(QStringList, calls);
    QFETCH(QString, domainAfter);

    signIn("cafe", "owner@cafe.test", "secret");
    if (serverRefuses)
        m_fake.setFault("POST", kNolva + "/oauth/logout", FakeFault::answer(500, "{}"));
    m_fake.clearRequests();
    CallbackRecorder recorder;
    m_core->logoutWithPushCleanup(callable ? recorder.function() : QJSValue(42));
    QTRY_VERIFY_WITH_TIMEOUT(!m_fake.requestsTo(kNolva + "/oauth/logout").isEmpty(), 20000);
    QVERIFY(settlePool());
    QTRY_COMPARE_WITH_TIMEOUT(recorder.calls(), calls, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(m_env->domain, domainAfter, 20000);
    QCOMPARE(QSettings().value("domain").toString(), domainAfter);
    QCOMPARE(savedDomains(), QStringList{"cafe"});
    QCOMPARE(storedPasswords(), QStringList{"cafe/owner@cafe.test=secret"});
    const QJsonObject body =
            QJsonDocument::fromJson(m_fake.requestsTo(kNolva + "/oauth/logout").first().body)
                    .object();
    QVERIFY(body.contains("push_token"));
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
    QTest::newRow("first of three")
            << QStringList{"cafe", "bar", "deli", "cafe"} << QString() << "-"
            << "bar" << QStringList{"bar", "deli"};
    QTest::newRow("middle of three")
            << QStringList{"cafe", "bar", "deli", "bar"} << QString() << "-"
            << "deli" << QStringList{"cafe", "deli"};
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
    // The last one signed in is the current account, the one removed.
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
    QCOMPARE(savedDomains(), savedAfter);
    QCOMPARE(QSettings().value("accountsArray").toString().count("\"domain\""), savedAfter.size());
    // The removed account is gone from the store and the credential store, whatever followed.
    QCOMPARE(QSettings().value("domain").toString(), currentAfter);
    QStringList passwords;
    for (const QString& domain : savedAfter)
        passwords.append(domain + "/" + logins[domain].first + "=" + logins[domain].second);
    passwords.sort();
    QCOMPARE(storedPasswords(), passwords);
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

/*
 * These tests drive AppEnv over a credential store that holds each read until answer() is called,
 * so the time before the passwords come can be looked at and acted in. init() seeds the store and
 * QSettings with the same two accounts; a test then makes its own AppEnv, which asks for the
 * passwords while it is constructed, checks what it shows, and calls answer() to let the read
 * finish. The store outlives the single tests, while AppEnv does not, so whatever a test changes
 * before the answer must be in place before answer() runs.
 */
#include "core/appenv.h"
#include "latecredentialstore.h"
#include "testenvironment.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

namespace {

using Account = CredentialStore::Account;
using Entries = QMap<Account, QString>;

// Holds no passwords, as those belong to the store. The tests compare the whole text, so a save
// that rewrote the list with other content is noticed.
const QString kStoredAccounts =
        QStringLiteral(R"([{"domain":"demo","username":"owner@example.org"},)"
                       R"({"domain":"other","username":"boss@example.org"}])");

// A missing row, a row without the key and an empty password all give an empty string, so an empty
// result alone does not prove that the row exists.
QString savedPassword(const AppEnv& env, int row)
{
    return env.accountsArray.at(row).toObject().value("password").toString();
}

} // namespace

// A credential store that answers after the start: the passwords arrive late, and nothing is
// saved over them before they have.
class TestAppEnvLatePasswords : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void passwordsArriveWhenTheStoreAnswers();
    void passwordLeftInSettingsWinsOverTheLateAnswer();
    void saveBeforeThePasswordsWaitsForThem_data();
    void saveBeforeThePasswordsWaitsForThem();
    void answerAfterTheObjectIsGoneIsDropped();

private:
    LateCredentialStore m_credentials;
};

// What an earlier run left: two saved accounts with their passwords, signed in to "demo".
void TestAppEnvLatePasswords::init()
{
    QSettings settings;
    settings.clear();
    // Reads still held from an earlier test are let go before the store is emptied and filled
    // again, so that pendingReads() and readsAsked() concern this test's AppEnv.
    m_credentials.answer();
    m_credentials.clear();
    m_credentials.writePassword("demo", "owner@example.org", "one");
    m_credentials.writePassword("other", "boss@example.org", "two");
    settings.setValue("domain", "demo");
    settings.setValue("username", "owner@example.org");
    settings.setValue("accountsArray", kStoredAccounts);
    settings.sync();
}

void TestAppEnvLatePasswords::passwordsArriveWhenTheStoreAnswers()
{
    AppEnv env(&m_credentials, nullptr);
    // The spies can be attached after the constructor because the answer is still held; with a
    // store that answered at once they would miss the signals.
    QSignalSpy loaded(&env, &AppEnv::passwordsLoadedChanged);
    QSignalSpy account(&env, &AppEnv::accountChanged);
    QCOMPARE(m_credentials.readsAsked(), 1);
    QVERIFY(!env.passwordsLoaded());
    // Read by name through the meta-object as well, which also fails if the property is not
    // declared under this name.
    QCOMPARE(env.property("passwordsLoaded").toBool(), false);
    QCOMPARE(env.domain, QStringLiteral("demo"));
    QCOMPARE(env.password, QString());
    QCOMPARE(savedPassword(env, 1), QString());

    m_credentials.answer();
    QVERIFY(env.passwordsLoaded());
    QCOMPARE(loaded.count(), 1);
    QCOMPARE(account.count(), 1);
    QCOMPARE(env.password, QStringLiteral("one"));
    QCOMPARE(savedPassword(env, 0), QStringLiteral("one"));
    QCOMPARE(savedPassword(env, 1), QStringLiteral("two"));
    // Nothing was asked to save: the store and the settings are as they were.
    QCOMPARE(m_credentials.entries(), (Entries{{{"demo", "owner@example.org"}, "one"},
                                               {{"other", "boss@example.org"}, "two"}}));
    QCOMPARE(QSettings().value("accountsArray").toString(), kStoredAccounts);
}

void TestAppEnvLatePasswords::passwordLeftInSettingsWinsOverTheLateAnswer()
{
    // The plain password sits beside the account that init() signed in, so it competes with the
    // stored "one". After the answer it must have replaced "one" in the store and be gone from the
    // settings.
    QSettings().setValue("password", "plain");
    AppEnv env(&m_credentials, nullptr);
    // Even a password already at hand in the settings is not shown before the store has answered.
    QCOMPARE(env.password, QString());
    m_credentials.answer();
    QCOMPARE(env.password, QStringLiteral("plain"));
    QCOMPARE(m_credentials.entries().value({"demo", "owner@example.org"}), QStringLiteral("plain"));
    QVERIFY(!QSettings().contains("password"));
}

void TestAppEnvLatePasswords::saveBeforeThePasswordsWaitsForThem_data()
{
    QTest::addColumn<QString>("domain");
    QTest::addColumn<QString>("username");
    QTest::addColumn<QString>("password");
    // What the store must hold after the answer. Its size is also the number of accounts expected
    // in the settings.
    QTest::addColumn<Entries>("stored");

    // A sign-out saves empty credentials: before the passwords came, the saved accounts had
    // none either, and their stored ones would have been removed.
    QTest::newRow("sign-out") << QString() << QString() << QString()
                              << Entries{{{"demo", "owner@example.org"}, "one"},
                                         {{"other", "boss@example.org"}, "two"}};
    QTest::newRow("typed sign-in to the stored account")
            << "demo"
            << "owner@example.org"
            << "typed"
            << Entries{{{"demo", "owner@example.org"}, "typed"},
                       {{"other", "boss@example.org"}, "two"}};
    QTest::newRow("sign-in to a third account") << "third"
                                                << "x@example.org"
                                                << "three"
                                                << Entries{{{"demo", "owner@example.org"}, "one"},
                                                           {{"other", "boss@example.org"}, "two"},
                                                           {{"third", "x@example.org"}, "three"}};
}

void TestAppEnvLatePasswords::saveBeforeThePasswordsWaitsForThem()
{
    QFETCH(QString, domain);
    QFETCH(QString, username);
    QFETCH(QString, password);
    QFETCH(Entries, stored);

    AppEnv env(&m_credentials, nullptr);
    // As a sign-in or a sign-out leaves the account before it saves.
    env.domain = domain;
    env.username = username;
    env.password = password;
    // An empty domain is the sign-out row, which leaves the account list alone. For "demo" row 0
    // is replaced rather than a row appended, so the list stays at two; "third" makes it three.
    if (!domain.isEmpty()) {
        QJsonObject entry{{"domain", domain}, {"username", username}, {"password", password}};
        if (domain == QLatin1String("demo"))
            env.accountsArray.replace(0, entry);
        else
            env.accountsArray.append(entry);
    }
    // The store and the settings are both compared after save(), since either one written early
    // would show that the save did not wait.
    const Entries before = m_credentials.entries();
    env.save();
    QCOMPARE(m_credentials.entries(), before);
    QSettings settings;
    QCOMPARE(settings.value("domain").toString(), QStringLiteral("demo"));
    QCOMPARE(settings.value("accountsArray").toString(), kStoredAccounts);

    // The answer also carries out the waiting save. What was typed has to survive it: in the
    // "demo" row the password stays "typed" and does not go back to the stored "one".
    m_credentials.answer();
    QVERIFY(env.passwordsLoaded());
    QCOMPARE(m_credentials.entries(), stored);
    QCOMPARE(env.password, password);
    QCOMPARE(settings.value("domain").toString(), domain);
    QCOMPARE(settings.value("username").toString(), username);
    QCOMPARE(QJsonDocument::fromJson(settings.value("accountsArray").toByteArray()).array().size(),
             int(stored.size()));
    // The saved accounts offer their passwords as stored.
    for (int row = 0; row < env.accountsArray.size(); ++row) {
        const QJsonObject entry = env.accountsArray.at(row).toObject();
        QCOMPARE(entry.value("password").toString(),
                 stored.value(
                         {entry.value("domain").toString(), entry.value("username").toString()}));
    }
}

void TestAppEnvLatePasswords::answerAfterTheObjectIsGoneIsDropped()
{
    {
        // The inner scope destroys AppEnv while its read is held and a save is waiting. The answer
        // that follows must not reach the dead object, and the two stored passwords must still be
        // there.
        AppEnv env(&m_credentials, nullptr);
        QCOMPARE(m_credentials.pendingReads(), 1);
        env.save();
    }
    m_credentials.answer();
    QCOMPARE(m_credentials.pendingReads(), 0);
    QCOMPARE(QSettings().value("accountsArray").toString(), kStoredAccounts);
    QCOMPARE(m_credentials.entries().size(), 2);
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QCoreApplication app(argc, argv);
    TestAppEnvLatePasswords test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_appenvlatepasswords.moc"

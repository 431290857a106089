#include "platform/keychaincredentialstore.h"
#include "testenvironment.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The QtKeychain backend against a throwaway gnome-keyring inside the test's D-Bus session.
class TestKeychainCredentialStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void passwordSurvivesIntoAFreshStore();
    void removedPasswordIsGone();
    void accountsDoNotShareEntries();
    void severalPasswordsAreReadWithoutWaiting();

private:
    QTemporaryDir m_home;
    QProcess m_keyring;
};

void TestKeychainCredentialStore::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        QSKIP("No D-Bus session: run under dbus-run-session (scripts/test does)");
    QVERIFY(m_home.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), m_home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
    m_keyring.setProcessEnvironment(environment);
    m_keyring.setProcessChannelMode(QProcess::MergedChannels);
    m_keyring.start(QStringLiteral("gnome-keyring-daemon"),
                    {QStringLiteral("--foreground"), QStringLiteral("--replace"),
                     QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
    if (!m_keyring.waitForStarted())
        QSKIP("gnome-keyring-daemon is not installed");
    m_keyring.write("throwaway");
    m_keyring.closeWriteChannel();
    // The daemon prints its control path once it serves the Secret Service.
    QByteArray output;
    QTRY_VERIFY_WITH_TIMEOUT((output += m_keyring.readAll()).contains("GNOME_KEYRING_CONTROL")
                                     || m_keyring.state() != QProcess::Running,
                             10000);
    QCOMPARE(m_keyring.state(), QProcess::Running);
}

void TestKeychainCredentialStore::cleanupTestCase()
{
    if (m_keyring.state() == QProcess::Running) {
        m_keyring.terminate();
        if (!m_keyring.waitForFinished(3000))
            m_keyring.kill();
        m_keyring.waitForFinished(3000);
    }
}

void TestKeychainCredentialStore::passwordSurvivesIntoAFreshStore()
{
    KeychainCredentialStore writer;
    writer.writePassword(QStringLiteral("demo"), QStringLiteral("owner@example.org"),
                         QStringLiteral("s3cret"));
    // A new store knows nothing in memory, so it asks the keychain.
    KeychainCredentialStore reader;
    QCOMPARE(reader.readPassword(QStringLiteral("demo"), QStringLiteral("owner@example.org")),
             QStringLiteral("s3cret"));
}

void TestKeychainCredentialStore::removedPasswordIsGone()
{
    KeychainCredentialStore writer;
    writer.writePassword(QStringLiteral("gone"), QStringLiteral("a@example.org"),
                         QStringLiteral("x"));
    writer.removePassword(QStringLiteral("gone"), QStringLiteral("a@example.org"));
    KeychainCredentialStore reader;
    QCOMPARE(reader.readPassword(QStringLiteral("gone"), QStringLiteral("a@example.org")),
             QString());
}

void TestKeychainCredentialStore::accountsDoNotShareEntries()
{
    KeychainCredentialStore writer;
    writer.writePassword(QStringLiteral("one"), QStringLiteral("u@example.org"),
                         QStringLiteral("first"));
    writer.writePassword(QStringLiteral("two"), QStringLiteral("u@example.org"),
                         QStringLiteral("second"));
    KeychainCredentialStore reader;
    QCOMPARE(reader.readPassword(QStringLiteral("one"), QStringLiteral("u@example.org")),
             QStringLiteral("first"));
    QCOMPARE(reader.readPassword(QStringLiteral("two"), QStringLiteral("u@example.org")),
             QStringLiteral("second"));
    QCOMPARE(reader.readPassword(QStringLiteral("three"), QStringLiteral("u@example.org")),
             QString());
}

void TestKeychainCredentialStore::severalPasswordsAreReadWithoutWaiting()
{
    KeychainCredentialStore writer;
    writer.writePassword(QStringLiteral("many"), QStringLiteral("a@example.org"),
                         QStringLiteral("first"));
    writer.writePassword(QStringLiteral("many"), QStringLiteral("b@example.org"),
                         QStringLiteral("second"));
    KeychainCredentialStore reader;
    QObject context;
    QList<CredentialStore::Passwords> answers;
    const auto record = [&answers](const CredentialStore::Passwords& passwords) {
        answers.append(passwords);
    };
    const QList<CredentialStore::Account> accounts{
            {"many", "a@example.org"}, {"many", "b@example.org"}, {"many", "c@example.org"}};
    reader.readPasswords(accounts, &context, record);
    // The answers come through the event loop, not within the call.
    QVERIFY(answers.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 1, 20000);
    const CredentialStore::Passwords expected{{{"many", "a@example.org"}, "first"},
                                              {{"many", "b@example.org"}, "second"},
                                              {{"many", "c@example.org"}, ""}};
    QCOMPARE(answers.first(), expected);
    // What was read once is known: asked again, the store answers at once.
    reader.readPasswords(accounts, &context, record);
    QCOMPARE(answers.size(), 2);
    QCOMPARE(answers.last(), expected);
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QCoreApplication app(argc, argv);
    TestKeychainCredentialStore test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_keychaincredentialstore.moc"

/*
 * Checks that passwords written through one keychain store can be read, or are gone, through
 * another. Each test writes with one store and reads with a second, so that the answer has to come
 * from the keychain and not from what the writer remembers. The keyring is started once in
 * initTestCase() and shared by all the tests. Single reads return their password directly, while a
 * read of several accounts reports through a callback.
 */
#include "platform/keychaincredentialstore.h"
#include "testenvironment.h"
#include "throwawaykeyring.h"

#include <QCoreApplication>
#include <QTest>

// The QtKeychain backend against a throwaway gnome-keyring inside the test's D-Bus session.
class TestKeychainCredentialStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void passwordSurvivesIntoAFreshStore();
    void removedPasswordIsGone();
    void accountsDoNotShareEntries();
    void severalPasswordsAreReadWithoutWaiting();

private:
    // As a member it lasts for the whole run, and entries written by one test are still there for
    // the next, so each test needs account names of its own.
    ThrowawayKeyring m_keyring;
};

void TestKeychainCredentialStore::initTestCase()
{
    const QString missing = m_keyring.start();
    // start() returns a text naming what is missing, or an empty one when the keyring is up. QSKIP
    // inside initTestCase() skips all the tests of the class, so a machine without the keyring
    // reports a skip and not failures.
    if (!missing.isEmpty())
        QSKIP(qPrintable(missing));
    QVERIFY(m_keyring.serving());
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
    // The same login under two different names: both parts have to go into the key, or the second
    // write would replace the first.
    writer.writePassword(QStringLiteral("one"), QStringLiteral("u@example.org"),
                         QStringLiteral("first"));
    writer.writePassword(QStringLiteral("two"), QStringLiteral("u@example.org"),
                         QStringLiteral("second"));
    KeychainCredentialStore reader;
    QCOMPARE(reader.readPassword(QStringLiteral("one"), QStringLiteral("u@example.org")),
             QStringLiteral("first"));
    QCOMPARE(reader.readPassword(QStringLiteral("two"), QStringLiteral("u@example.org")),
             QStringLiteral("second"));
    // A name that was never written gives an empty password, not that of another account with the
    // same login.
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
    // Passed as the context of both reads, so it has to live until the last answer is in.
    QObject context;
    QList<CredentialStore::Passwords> answers;
    const auto record = [&answers](const CredentialStore::Passwords& passwords) {
        answers.append(passwords);
    };
    // The third account is never written, to show what a read reports for a missing entry.
    const QList<CredentialStore::Account> accounts{
            {"many", "a@example.org"}, {"many", "b@example.org"}, {"many", "c@example.org"}};
    reader.readPasswords(accounts, &context, record);
    // The answers come through the event loop, not within the call.
    QVERIFY(answers.isEmpty());
    // A single callback brings the answers for all three accounts together, hence a count of 1.
    QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 1, kHangMs);
    // The missing account is listed with an empty password rather than left out of the result.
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

#include "platform/keychaincredentialstore.h"
#include "testenvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// No keychain service answers: passwords live for the run only, nothing lands on disk.
class TestKeychainUnavailable : public QObject
{
    Q_OBJECT

private slots:
    void passwordsStayInMemoryWithAWarning();
    void readOfSeveralPasswordsAnswersWithWhatIsKnown();
    void writesAndRemovalsAreNeverTold();
};

void TestKeychainUnavailable::passwordsStayInMemoryWithAWarning()
{
    const QRegularExpression warning(QStringLiteral("^No keychain service is available"));
    // The one console line; nothing reaches the screen.
    QTest::ignoreMessage(QtWarningMsg, warning);
    KeychainCredentialStore store;
    QObject context;
    QStringList failures;
    store.setFailureHandler(&context, [&failures](const QString& text) { failures.append(text); });
    store.writePassword(QStringLiteral("demo"), QStringLiteral("owner@example.org"),
                        QStringLiteral("s3cret"));
    QCOMPARE(store.readPassword(QStringLiteral("demo"), QStringLiteral("owner@example.org")),
             QStringLiteral("s3cret"));
    QTRY_VERIFY_WITH_TIMEOUT(store.inMemoryOnly(), kHangMs);
    QCOMPARE(failures, QStringList());
    QTest::ignoreMessage(QtWarningMsg, warning);
    KeychainCredentialStore fresh;
    QCOMPARE(fresh.readPassword(QStringLiteral("demo"), QStringLiteral("owner@example.org")),
             QString());

    // Nothing fell back to a file in the home or settings folders.
    for (const QString& root : {QDir::homePath(), TestEnvironment::settingsDir()}) {
        QDirIterator files(root, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.size() < 1 << 20 && file.open(QIODevice::ReadOnly))
                QVERIFY2(!file.readAll().contains("s3cret"), qPrintable(file.fileName()));
        }
    }
}

void TestKeychainUnavailable::readOfSeveralPasswordsAnswersWithWhatIsKnown()
{
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^No keychain service")));
    KeychainCredentialStore store;
    QObject context;
    QList<CredentialStore::Passwords> answers;
    store.readPasswords(
            {{"demo", "owner@example.org"}, {"other", "boss@example.org"}}, &context,
            [&answers](const CredentialStore::Passwords& passwords) { answers.append(passwords); });
    QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 1, kHangMs);
    const CredentialStore::Passwords none{{{"demo", "owner@example.org"}, ""},
                                          {{"other", "boss@example.org"}, ""}};
    QCOMPARE(answers.first(), none);
    // Written in this run, a password is offered from memory from then on.
    store.writePassword(QStringLiteral("demo"), QStringLiteral("owner@example.org"),
                        QStringLiteral("s3cret"));
    store.readPasswords(
            {{"demo", "owner@example.org"}}, &context,
            [&answers](const CredentialStore::Passwords& passwords) { answers.append(passwords); });
    QCOMPARE(answers.size(), 2);
    QCOMPARE(answers.last().value({"demo", "owner@example.org"}), QStringLiteral("s3cret"));
}

// Without a service no write or removal is a refusal to tell: each is kept in memory, the
// console says once that the passwords stay there, and nothing reaches the screen.
void TestKeychainUnavailable::writesAndRemovalsAreNeverTold()
{
    KeychainCredentialStore store;
    QObject context;
    QStringList failures;
    store.setFailureHandler(&context, [&failures](const QString& text) { failures.append(text); });
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^No keychain service is available")));
    store.writePassword(QStringLiteral("demo"), QStringLiteral("owner@example.org"),
                        QStringLiteral("s3cret"));
    QTRY_VERIFY_WITH_TIMEOUT(store.inMemoryOnly(), kHangMs);
    store.removePassword(QStringLiteral("demo"), QStringLiteral("owner@example.org"));
    store.writePassword(QStringLiteral("other"), QStringLiteral("boss@example.org"),
                        QStringLiteral("pa55"));
    QVERIFY(TestEnvironment::waitForPostedEvents());
    QCOMPARE(store.readPassword(QStringLiteral("demo"), QStringLiteral("owner@example.org")),
             QString());
    QCOMPARE(store.readPassword(QStringLiteral("other"), QStringLiteral("boss@example.org")),
             QStringLiteral("pa55"));
    QCOMPARE(failures, QStringList());
}

int main(int argc, char** argv)
{
    // A bus address that leads nowhere: the keychain fails at once instead of autolaunching.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/kp4-no-bus");
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    TestEnvironment::prepare();
    QCoreApplication app(argc, argv);
    TestKeychainUnavailable test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_keychainunavailable.moc"

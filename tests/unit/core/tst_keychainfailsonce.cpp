#include "appcorefixture.h"
#include "core/appstartup.h"
#include "core/qttranslations.h"
#include "platform/deferredcredentialstore.h"
#include "refusingkeychainstore.h"
#include "testenvironment.h"
#include "throwawaykeyring.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QSignalSpy>

using namespace AppCoreTest;

namespace {

const QString kWriteFailed = QStringLiteral("Не удалось сохранить пароль в защищённом хранилище: ")
                             + RefusingKeychainStore::reason();
const QString kRemovalFailed =
        QStringLiteral("Не удалось удалить пароль из защищённого хранилища: ")
        + RefusingKeychainStore::reason();

// What the keychain holds for an account, as the store of a later run reads it.
QString inKeychain(const QString& domain, const QString& username)
{
    KeychainCredentialStore later;
    return later.readPassword(domain, username);
}

} // namespace

// The application's own credential store (the keychain's, behind the start-up's deferred
// reads) over a real Secret Service that refuses a write or a removal once and then works: the
// refusal is logged and told through AppCore::error, and the next write or removal does the
// refused one again, so no password is missing from the keychain or stays behind in it.
class TestKeychainFailsOnce : public AppCoreFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void refusedWriteIsToldAndDoneWithTheNextOne();
    void refusedRemovalIsToldAndDoneWithTheNextOne();
    void keychainTextsReadRussian();

private:
    // Until the callback has been called, with no failure.
    static bool succeeds(const CallbackRecorder& recorder)
    {
        return QTest::qWaitFor([&] { return !recorder.calls().isEmpty(); }, kHangMs)
               && recorder.calls() == QStringList{"-"};
    }
    void removeCurrentAccount()
    {
        CallbackRecorder recorder;
        m_core->removeAccount(recorder.function());
        QVERIFY(succeeds(recorder));
    }

    ThrowawayKeyring m_keyring;
    RefusingKeychainStore m_keychain;
};

void TestKeychainFailsOnce::initTestCase()
{
    const QString missing = m_keyring.start();
    if (!missing.isEmpty())
        QSKIP(qPrintable(missing));
    QVERIFY(m_keyring.serving());
    startFake();
    serveThreeTenants();
    // As the program starts: the keychain's store behind the deferred reads, released once
    // the (here absent) window has shown.
    CredentialStore::setDefaultStore(&m_keychain);
    AppStartup::createCore();
    m_core = AppCore::instance;
    PlainHttp::use(*m_core);
    m_env = m_core->getenv();
    auto* deferred = dynamic_cast<DeferredCredentialStore*>(CredentialStore::defaultStore());
    QVERIFY(deferred);
    AppStartup::releaseAfterFirstFrame(nullptr, deferred);
}

void TestKeychainFailsOnce::cleanupTestCase()
{
    if (m_core)
        destroyCore();
}

void TestKeychainFailsOnce::refusedWriteIsToldAndDoneWithTheNextOne()
{
    QSignalSpy errors(m_core, &AppCore::error);
    m_keychain.refuseWrites(1);
    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("Keychain: ") + kWriteFailed));
    authorize("cafe", "owner@cafe.test", "secret");
    QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 1, kHangMs);
    QCOMPARE(errors.first().first().toString(), kWriteFailed);
    QCOMPARE(inKeychain("cafe", "owner@cafe.test"), QString());

    // The next write goes to the keychain, and the refused one with it.
    authorize("bar", "owner@bar.test", "barpass");
    QCOMPARE(inKeychain("bar", "owner@bar.test"), QStringLiteral("barpass"));
    QCOMPARE(inKeychain("cafe", "owner@cafe.test"), QStringLiteral("secret"));
    QVERIFY(settlePool());
    QCOMPARE(errors.size(), 1);
}

void TestKeychainFailsOnce::refusedRemovalIsToldAndDoneWithTheNextOne()
{
    authorize("deli", "owner@deli.test", "delipass");
    QCOMPARE(inKeychain("deli", "owner@deli.test"), QStringLiteral("delipass"));
    QSignalSpy errors(m_core, &AppCore::error);
    m_keychain.refuseRemovals(1);
    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("Keychain: ") + kRemovalFailed));
    // The removed account's password is refused removal; the next saved account signs in.
    removeCurrentAccount();
    QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 1, kHangMs);
    QCOMPARE(errors.first().first().toString(), kRemovalFailed);
    QCOMPARE(inKeychain("deli", "owner@deli.test"), QStringLiteral("delipass"));

    // The next removal goes to the keychain, and the refused one with it: nothing of either
    // removed account stays behind, and the saved account left keeps its password.
    QCOMPARE(m_env->domain, QStringLiteral("bar"));
    removeCurrentAccount();
    QCOMPARE(m_env->domain, QStringLiteral("cafe"));
    QCOMPARE(inKeychain("deli", "owner@deli.test"), QString());
    QCOMPARE(inKeychain("bar", "owner@bar.test"), QString());
    QCOMPARE(inKeychain("cafe", "owner@cafe.test"), QStringLiteral("secret"));
    QVERIFY(settlePool());
    QCOMPARE(errors.size(), 1);
}

// QtKeychain's own texts (the reason a refusal gives) come from its Russian catalogue, loaded
// with Qt's whatever the system's language.
void TestKeychainFailsOnce::keychainTextsReadRussian()
{
    QVERIFY(QtTranslations::install());
    QStringList translated;
    for (const char* context :
         {"QKeychain::JobPrivate", "QKeychain::ReadPasswordJobPrivate",
          "QKeychain::WritePasswordJobPrivate", "QKeychain::DeletePasswordJobPrivate"}) {
        for (const char* text : {"Entry not found", "Password entry not found", "Unknown error",
                                 "Access to keychain denied", "No keychain service available"}) {
            const QString shown = QCoreApplication::translate(context, text);
            if (shown != QLatin1String(text))
                translated.append(shown);
        }
    }
    QVERIFY(!translated.isEmpty());
    for (const QString& shown : std::as_const(translated))
        QVERIFY2(shown.contains(QRegularExpression(QStringLiteral("[а-яА-Я]"))), qPrintable(shown));
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QGuiApplication app(argc, argv);
    TestKeychainFailsOnce test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_keychainfailsonce.moc"

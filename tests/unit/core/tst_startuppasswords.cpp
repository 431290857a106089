#include "core/appcore.h"
#include "core/appenv.h"
#include "core/appstartup.h"
#include "fakeownerapi.h"
#include "latecredentialstore.h"
#include "plainhttp.h"
#include "platform/deferredcredentialstore.h"
#include "platform/memorycredentialstore.h"
#include "testenvironment.h"

#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <utility>

Q_IMPORT_QML_PLUGIN(kp4LibPlugin)
Q_IMPORT_QML_PLUGIN(kp4AppPlugin)

namespace {

const QString kNolva = QStringLiteral("/nolva/v1");

// The sign-in page as the window holds it, counting its sign-ins and the errors it shows.
const QByteArray kRoot = R"(
import QtQuick
import kp4App
Window {
    id: _window
    property int signedCount: 0
    width: 375; height: 812; visible: true
    AuthPage {
        anchors.fill: parent
        onSigned: ++_window.signedCount
    }
})";

LateCredentialStore& lateStore()
{
    static LateCredentialStore store;
    return store;
}

// The account an earlier run left, its password in the store that answers late.
void storeAccount()
{
    QSettings settings;
    settings.setValue("domain", "cafe");
    settings.setValue("username", "owner@cafe.test");
    lateStore().writePassword("cafe", "owner@cafe.test", "secret");
    CredentialStore::setDefaultStore(&lateStore());
}

// The root file in `dir`; empty when it cannot be written.
QUrl writeRoot(const QTemporaryDir& dir)
{
    QFile root(dir.filePath("Root.qml"));
    if (!root.open(QIODevice::WriteOnly) || root.write(kRoot) != kRoot.size())
        return {};
    return QUrl::fromLocalFile(root.fileName());
}

} // namespace

// The window's first frame comes before the keychain is asked; the sign-in page signs in by
// itself once the stored password has come, and only then.
class TestStartupPasswords : public QObject
{
    Q_OBJECT

private slots:
    void firstFrameComesBeforeTheKeychainAndSignInAfterIt();
    void aWindowThatDrawsNothingStillGetsThePasswords();
    void typingBeforeTheKeychainAnswersTakesOver();
};

void TestStartupPasswords::firstFrameComesBeforeTheKeychainAndSignInAfterIt()
{
    FakeOwnerApi fake;
    QVERIFY(fake.listen());
    TestEnvironment::useProxy(fake.port());
    storeAccount();

    QTemporaryDir dir;
    const QUrl root = writeRoot(dir);
    QVERIFY(!root.isEmpty());
    QQmlApplicationEngine engine;
    AppStartup::load(engine, root);
    QVERIFY(AppCore::instance);
    PlainHttp::use(*AppCore::instance);
    AppEnv* env = AppCore::instance->getenv();
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
    QVERIFY(window);
    // Loaded, and nothing has asked the keychain yet.
    QCOMPARE(lateStore().readsAsked(), 0);
    QVERIFY(!env->passwordsLoaded());

    int frames = 0;
    QObject::connect(
            window, &QQuickWindow::frameSwapped, this, [&frames] { ++frames; },
            Qt::QueuedConnection);
    QTRY_VERIFY_WITH_TIMEOUT(frames > 0, kHangMs);
    QTRY_COMPARE_WITH_TIMEOUT(lateStore().readsAsked(), 1, kHangMs);
    // The window keeps drawing while the keychain has not answered; the page neither signs in
    // with the empty password it has so far nor complains of it.
    const int framesBefore = frames;
    window->update();
    QTRY_VERIFY_WITH_TIMEOUT(frames > framesBefore, kHangMs);
    QVERIFY(!env->passwordsLoaded());
    QCOMPARE(env->password, QString());
    QVERIFY(fake.requests().isEmpty());

    lateStore().answer();
    QVERIFY(env->passwordsLoaded());
    QCOMPARE(env->password, QStringLiteral("secret"));
    QTRY_COMPARE_WITH_TIMEOUT(window->property("signedCount").toInt(), 1, kHangMs);
    QVERIFY(TestEnvironment::waitForPoolIdle());
    QCOMPARE(fake.requestsTo(kNolva + "/oauth/token").size(), 1);
    QCOMPARE(window->property("signedCount").toInt(), 1);
}

// A minimised window draws no frame: the passwords are read all the same, a moment later,
// so the stored account still signs in.
void TestStartupPasswords::aWindowThatDrawsNothingStillGetsThePasswords()
{
    MemoryCredentialStore store;
    store.writePassword("cafe", "owner@cafe.test", "secret");
    DeferredCredentialStore deferred(&store);
    QObject context;
    CredentialStore::Passwords read;
    deferred.readPasswords(
            {{"cafe", "owner@cafe.test"}}, &context,
            [&read](const CredentialStore::Passwords& passwords) { read = passwords; });

    QQuickWindow window;
    int frames = 0;
    QObject::connect(&window, &QQuickWindow::frameSwapped, this, [&frames] { ++frames; });
    window.resize(0, 0);
    window.showMinimized();
    AppStartup::releaseAfterFirstFrame(&window, &deferred);
    QVERIFY(!deferred.released());
    QTRY_VERIFY_WITH_TIMEOUT(deferred.released(), 20 * AppStartup::kFirstFrameWaitMs);
    QCOMPARE(frames, 0);
    QCOMPARE(read.value({"cafe", "owner@cafe.test"}), QStringLiteral("secret"));
}

// A keychain may wait for its own unlocking. The owner who types meanwhile has taken over: the
// late answer neither replaces the typed password nor signs in by itself.
void TestStartupPasswords::typingBeforeTheKeychainAnswersTakesOver()
{
    FakeOwnerApi fake;
    QVERIFY(fake.listen());
    TestEnvironment::useProxy(fake.port());
    storeAccount();
    delete std::exchange(AppCore::instance, nullptr);
    AppStartup::createCore();

    QTemporaryDir dir;
    const QUrl root = writeRoot(dir);
    QVERIFY(!root.isEmpty());
    QQmlApplicationEngine engine;
    AppStartup::load(engine, root);
    PlainHttp::use(*AppCore::instance);
    AppEnv* env = AppCore::instance->getenv();
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTRY_COMPARE_WITH_TIMEOUT(lateStore().pendingReads(), 1, kHangMs);

    QQuickItem* password = nullptr;
    QList<QQuickItem*> items{window->contentItem()};
    while (!items.isEmpty() && !password) {
        QQuickItem* item = items.takeFirst();
        if (item->property("beforeIcon").toString() == QLatin1String("qrc:/icons/lock-gray.svg"))
            password = item;
        items += item->childItems();
    }
    QVERIFY(password);
    auto* field = qvariant_cast<QQuickItem*>(password->property("textField"));
    QVERIFY(field);
    window->requestActivate();
    field->forceActiveFocus();
    for (const char key : QByteArrayLiteral("typed"))
        QTest::keyClick(window, key);
    QCOMPARE(password->property("text").toString(), QStringLiteral("typed"));

    lateStore().answer();
    QVERIFY(env->passwordsLoaded());
    QCOMPARE(env->password, QStringLiteral("secret"));
    QCOMPARE(password->property("text").toString(), QStringLiteral("typed"));
    QVERIFY(TestEnvironment::waitForPoolIdle());
    QCoreApplication::processEvents();
    QVERIFY(fake.requests().isEmpty());
    QCOMPARE(window->property("signedCount").toInt(), 0);
}

int main(int argc, char** argv)
{
    TestEnvironment::prepare();
    QGuiApplication app(argc, argv);
    TestStartupPasswords test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startuppasswords.moc"

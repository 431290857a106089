#include "core/appstartup.h"

#include "core/appcore.h"
#include "core/qttranslations.h"
#include "kp4config.h"
#include "platform/applicationfont.h"
#include "platform/deferredcredentialstore.h"
#include "platform/qtdialogoverrides.h"
#include "platform/remoteloadguard.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>

#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// glibc gives each thread that allocates an arena of its own, up to eight per core, and keeps
// what is freed in it for that thread. The request pool's threads parse the large answers and
// free nearly all of it: an arena apiece left several megabytes resident that no other thread
// could reuse. Two arenas (the GUI thread's and one shared) measured no slower.
void limitAllocatorArenas()
{
#ifdef __GLIBC__
    mallopt(M_ARENA_MAX, 2);
#endif
}

// The reads `createCore` held back and no window has released yet. The store lives as long as
// the process, like the store it holds back and the AppEnv that reads it.
DeferredCredentialStore* heldPasswords = nullptr;

} // namespace

QUrl AppStartup::mainUrl()
{
    return QUrl(QStringLiteral("qrc:/qt/qml/kp4App/Main.qml"));
}

void AppStartup::configureApplication(QGuiApplication& app)
{
    limitAllocatorArenas();
    QGuiApplication::setOrganizationName(QStringLiteral("OwnerDesk"));
    QGuiApplication::setOrganizationDomain(QStringLiteral("ownerdesk.example"));
    QGuiApplication::setApplicationName(QStringLiteral("OwnerDashboard"));
    QGuiApplication::setApplicationVersion(QStringLiteral(KP4_VERSION_NAME));
    app.setProperty("VERSION_CODE", QStringLiteral(KP4_VERSION_CODE));
    // One style on every platform, so the interface looks as designed and as tested.
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    ApplicationFont::install();
    QtTranslations::install();
}

void AppStartup::prepareEngine(QQmlEngine& engine)
{
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    RemoteLoadGuard::install(engine);
    QtDialogOverrides::install(engine);
}

void AppStartup::load(QQmlApplicationEngine& engine, const QUrl& rootUrl)
{
    prepareEngine(engine);
    if (!AppCore::instance)
        createCore();
    engine.load(rootUrl);
    if (heldPasswords) {
        const QList<QObject*> roots = engine.rootObjects();
        releaseAfterFirstFrame(roots.isEmpty() ? nullptr
                                               : qobject_cast<QQuickWindow*>(roots.first()),
                               std::exchange(heldPasswords, nullptr));
    }
}

void AppStartup::releaseAfterFirstFrame(QQuickWindow* window, DeferredCredentialStore* passwords)
{
    if (!window || !window->isVisible()) {
        passwords->release();
        return;
    }
    const auto release = [passwords] {
        passwords->release();
    };
    // Emitted on the render thread where there is one.
    QObject::connect(window, &QQuickWindow::frameSwapped, window, release,
                     Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    QTimer::singleShot(kFirstFrameWaitMs, window, release);
}

void AppStartup::createCore()
{
    static auto* deferred = new DeferredCredentialStore(CredentialStore::defaultStore());
    if (!deferred->released()) {
        CredentialStore::setDefaultStore(deferred);
        heldPasswords = deferred;
    }
    AppCore::instance = new AppCore(nullptr);
}

int AppStartup::exec(QGuiApplication& app, const QUrl& rootUrl)
{
    QQmlApplicationEngine engine;
    QObject::connect(
            &engine, &QQmlApplicationEngine::objectCreationFailed, &app,
            [] { QCoreApplication::exit(-1); }, Qt::QueuedConnection);
    load(engine, rootUrl);
    const int code = app.exec();
    // Quitting stops every read, so a refresh reading many pages does not hold the process.
    if (AppCore::instance)
        AppCore::instance->stopEveryRead();
    return code;
}

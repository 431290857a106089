#include "core/appstartup.h"

#include "core/appcore.h"
#include "kp4config.h"
#include "platform/remoteloadguard.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>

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
}

int AppStartup::exec(QGuiApplication& app, const QUrl& rootUrl)
{
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    RemoteLoadGuard::install(engine);
    if (!AppCore::instance)
        AppCore::instance = new AppCore(nullptr);
    QObject::connect(
            &engine, &QQmlApplicationEngine::objectCreationFailed, &app,
            [] { QCoreApplication::exit(-1); }, Qt::QueuedConnection);
    engine.load(rootUrl);
    return app.exec();
}

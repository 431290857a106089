#include "core/appstartup.h"
#include "platform/appmetricapushbridge.h"

#include <QGuiApplication>
#include <QUrl>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(kp4LibPlugin)
Q_IMPORT_QML_PLUGIN(kp4AppPlugin)

#ifdef KP4_DEMO_OPTIONS
#include <QCommandLineParser>

// The demo stands in for the notification service: "--open-link kpnolva://order/<uuid>" hands
// the program one opened link, as if the owner had tapped the notification. The bridge keeps
// it until the window can follow it (after the sign-in); a link that is not ours is dropped.
static void openDemoLink(QGuiApplication& app)
{
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("open-link"),
                      QStringLiteral("Open this notification link once signed in."),
                      QStringLiteral("url")});
    parser.process(app);
    if (parser.isSet(QStringLiteral("open-link")))
        AppMetricaPushBridge::instance()->handleOpenUrl(
                QUrl(parser.value(QStringLiteral("open-link"))));
}
#endif

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    AppStartup::configureApplication(app);
#ifdef KP4_DEMO_OPTIONS
    openDemoLink(app);
#endif
    return AppStartup::exec(app, AppStartup::mainUrl());
}

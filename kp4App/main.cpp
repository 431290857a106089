#include "appstartup.h"

#include <QGuiApplication>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(kp4LibPlugin)
Q_IMPORT_QML_PLUGIN(kp4AppPlugin)

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    AppStartup::configureApplication(app);
    return AppStartup::exec(app, AppStartup::mainUrl());
}

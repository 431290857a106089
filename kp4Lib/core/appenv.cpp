#include "appenv.h"

#include <QCoreApplication>
#include <QSettings>

AppEnv::AppEnv(QObject* parent)
    : QObject(parent)
    , m_versionName(QCoreApplication::applicationVersion())
    , m_versionCode(qApp ? qApp->property("VERSION_CODE").toString() : QString())
{
    QSettings settings;
    m_domain = settings.value(QStringLiteral("domain")).toString();
    m_username = settings.value(QStringLiteral("username")).toString();
    m_theme = settings.value(QStringLiteral("theme"), QStringLiteral("dark")).toString();
}

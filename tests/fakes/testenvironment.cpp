#include "testenvironment.h"

#include "api/asynchttpreply.h"
#include "platform/memorycredentialstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QNetworkProxy>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtCore/qtestsupport_core.h>

#include <ctime>

namespace {

QTemporaryDir& settingsFolder()
{
    static QTemporaryDir dir;
    return dir;
}

} // namespace

namespace TestEnvironment {

void prepare()
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("OwnerDeskTests"));
    QCoreApplication::setApplicationName(QStringLiteral("OwnerDashboardTests"));
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder().path());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder().path());
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    CredentialStore::setDefaultStore(credentialStore());
}

MemoryCredentialStore* credentialStore()
{
    // Lives to the end of the process, like the AppEnv objects that read it.
    static auto* store = new MemoryCredentialStore;
    return store;
}

void useProxy(quint16 port)
{
    QNetworkProxy::setApplicationProxy(
            QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), port));
}

void clearProxy()
{
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
}

bool poolIdle()
{
    // Request tasks parked on another future count too; QThreadPool::waitForDone(0) would see
    // them as well, but when idle it ends every pool thread from this one.
    return AsyncHttpReply::idle() && QThreadPool::globalInstance()->activeThreadCount() == 0;
}

bool waitForPoolIdle(int timeoutMs)
{
    const bool idle = QTest::qWaitFor(poolIdle, timeoutMs);
    QCoreApplication::processEvents();
    return idle;
}

QString settingsDir()
{
    return settingsFolder().path();
}

LocalZone::LocalZone(const QByteArray& zone)
    : m_saved(qgetenv("TZ"))
    , m_wasSet(qEnvironmentVariableIsSet("TZ"))
{
    qputenv("TZ", zone);
    tzset();
}

LocalZone::~LocalZone()
{
    if (m_wasSet)
        qputenv("TZ", m_saved);
    else
        qunsetenv("TZ");
    tzset();
}

} // namespace TestEnvironment

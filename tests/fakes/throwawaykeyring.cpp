#include "throwawaykeyring.h"

#include "testenvironment.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QProcessEnvironment>
#include <QThread>

namespace {

// The process that owns the Secret Service's name on the session bus, 0 while none does. Asking
// starts no service.
qint64 secretServicePid()
{
    const QDBusReply<uint> pid = QDBusConnection::sessionBus().interface()->servicePid(
            QStringLiteral("org.freedesktop.secrets"));
    return pid.isValid() ? qint64(pid.value()) : 0;
}

} // namespace

ThrowawayKeyring::~ThrowawayKeyring()
{
    if (m_daemon.state() != QProcess::Running)
        return;
    m_daemon.terminate();
    if (!m_daemon.waitForFinished(3000))
        m_daemon.kill();
    m_daemon.waitForFinished(3000);
}

QString ThrowawayKeyring::start()
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return QStringLiteral("No D-Bus session: run under dbus-run-session (scripts/test does)");
    if (!m_home.isValid())
        return QStringLiteral("No temporary home for the keyring");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), m_home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
    m_daemon.setProcessEnvironment(environment);
    m_daemon.setProcessChannelMode(QProcess::MergedChannels);
    m_daemon.start(QStringLiteral("gnome-keyring-daemon"),
                   {QStringLiteral("--foreground"), QStringLiteral("--replace"),
                    QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
    if (!m_daemon.waitForStarted())
        return QStringLiteral("gnome-keyring-daemon is not installed");
    m_daemon.write("throwaway");
    m_daemon.closeWriteChannel();
    // The daemon prints its control path once it serves the Secret Service.
    QByteArray output;
    const QDeadlineTimer limit(kHangMs);
    while (!output.contains("GNOME_KEYRING_CONTROL") && m_daemon.state() == QProcess::Running
           && !limit.hasExpired()) {
        m_daemon.waitForReadyRead(100);
        output += m_daemon.readAll();
    }
    // The control path comes before the daemon owns the service's name: a call before then
    // would have the bus start the machine's own keyring instead, without the unlocked
    // collection.
    while (output.contains("GNOME_KEYRING_CONTROL") && m_daemon.state() == QProcess::Running
           && secretServicePid() != m_daemon.processId() && !limit.hasExpired())
        QThread::msleep(20);
    m_serving = m_daemon.state() == QProcess::Running && secretServicePid() == m_daemon.processId();
    return {};
}

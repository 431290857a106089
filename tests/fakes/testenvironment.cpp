#include "testenvironment.h"

#include "api/asynchttpreply.h"
#include "platform/memorycredentialstore.h"
#include "refusingmemorystore.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEvent>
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

// Notes that the marker event posted to it has been delivered.
class PostedMarker : public QObject
{
public:
    static constexpr QEvent::Type kType = QEvent::User;
    bool delivered = false;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() != kType)
            return QObject::event(event);
        delivered = true;
        return true;
    }
};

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
    return refusingCredentialStore();
}

RefusingMemoryStore* refusingCredentialStore()
{
    // Lives to the end of the process, like the AppEnv objects that read it.
    static auto* store = new RefusingMemoryStore;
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

bool waitForPostedEvents(int timeoutMs)
{
    PostedMarker marker;
    QCoreApplication::postEvent(&marker, new QEvent(PostedMarker::kType), Qt::LowEventPriority);
    return QTest::qWaitFor([&marker] { return marker.delivered; }, timeoutMs);
}

bool settle(const std::function<bool()>& idle, int timeoutMs)
{
    const std::function<bool()> isIdle = idle ? idle : std::function<bool()>(poolIdle);
    const QDeadlineTimer deadline(timeoutMs);
    // An answer's continuation is a posted event, and it may post another before it starts the
    // next request: idle twice in a row, each time behind the events posted before.
    for (int quiet = 0; quiet < 2;) {
        const int left = int(deadline.remainingTime());
        if (!QTest::qWaitFor(isIdle, left) || !waitForPostedEvents(left))
            return false;
        quiet = isIdle() ? quiet + 1 : 0;
    }
    return true;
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

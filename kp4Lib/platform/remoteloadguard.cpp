/*
 * Screens the network requests of a QML engine. The engine gets its access managers from the
 * installed factory, and each manager puts the requests it creates to the allow check: an accepted
 * one goes on to Qt's own implementation, a refused one gets a reply that fails without using the
 * network.
 */
#include "platform/remoteloadguard.h"

#include "platform/allowedremoteloads.h"
#include "platform/platformlog.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QQmlEngine>
#include <QTimer>

namespace {

// The answer to a refused request: no byte is sent, and the failure arrives from the event
// loop like any network error, so callers see the usual order of signals.
class RefusedReply : public QNetworkReply
{
public:
    RefusedReply(QNetworkAccessManager::Operation operation, const QNetworkRequest& request,
                 QObject* parent)
        : QNetworkReply(parent)
    {
        setRequest(request);
        setUrl(request.url());
        setOperation(operation);
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        const QString reason =
                QStringLiteral("Загрузка запрещена: %1")
                        .arg(request.url().toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery));
        setError(QNetworkReply::ContentAccessDenied, reason);
        setFinished(true);
        // The caller can connect to the reply only after createRequest returns, so signals emitted
        // in the constructor would be missed. With the reply as context, one deleted before the
        // timer fires emits nothing.
        QTimer::singleShot(0, this, [this] {
            emit errorOccurred(QNetworkReply::ContentAccessDenied);
            emit finished();
        });
    }

    void abort() override {}
    qint64 bytesAvailable() const override { return 0; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
};

class GuardedAccessManager : public QNetworkAccessManager
{
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request,
                                 QIODevice* outgoingData) override
    {
        if (RemoteLoadGuard::allows(operation, request))
            return QNetworkAccessManager::createRequest(operation, request, outgoingData);
        qCWarning(lcPlatform) << "remote load refused:" << request.url().scheme()
                              << request.url().host();
        return new RefusedReply(operation, request, this);
    }
};

} // namespace

QNetworkAccessManager* RemoteLoadGuard::create(QObject* parent)
{
    auto* manager = new GuardedAccessManager(parent);
    // Never downgraded by a redirect.
    manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    return manager;
}

bool RemoteLoadGuard::allows(QNetworkAccessManager::Operation operation,
                             const QNetworkRequest& request)
{
    const QUrl url = request.url();
    // The allow list is consulted only for a valid https GET with a host; a POST is refused
    // whatever its address. QUrl lower-cases the scheme, so the comparison also accepts a link
    // written with HTTPS.
    return operation == QNetworkAccessManager::GetOperation && url.isValid()
           && url.scheme() == QLatin1String("https") && !url.host().isEmpty()
           && AllowedRemoteLoads::allows(url);
}

void RemoteLoadGuard::install(QQmlEngine& engine)
{
    // The engine does not own its factory, which must outlive it; one static instance serves all
    // engines.
    static RemoteLoadGuard guard;
    engine.setNetworkAccessManagerFactory(&guard);
}

#include "qmlnetworkcount.h"

#include <QJSEngine>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QQmlEngine>

namespace {

QmlNetworkCount* g_instance = nullptr;

// Records each request and sends it nowhere: the address is swapped for one that cannot be
// loaded, so the count is the only trace.
class CountingManager : public QNetworkAccessManager
{
public:
    CountingManager(QmlNetworkCount& counter, QObject* parent)
        : QNetworkAccessManager(parent)
        , m_counter(counter)
    {}

protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request,
                                 QIODevice* data) override
    {
        m_counter.record(request.url());
        QNetworkRequest refused(request);
        refused.setUrl(QUrl(QStringLiteral("unknown-scheme:refused")));
        return QNetworkAccessManager::createRequest(operation, refused, data);
    }

private:
    QmlNetworkCount& m_counter;
};

} // namespace

void QmlNetworkCount::install(QQmlEngine& engine)
{
    if (!g_instance) {
        g_instance = new QmlNetworkCount;
        qmlRegisterSingletonType<QmlNetworkCount>("kp4Test", 1, 0, "NetworkLoads",
                                                  &QmlNetworkCount::singleton);
    }
    engine.setNetworkAccessManagerFactory(g_instance);
}

QNetworkAccessManager* QmlNetworkCount::create(QObject* parent)
{
    return new CountingManager(*this, parent);
}

void QmlNetworkCount::record(const QUrl& url)
{
    // Managers may live on the engine's loader threads; the count is read on the GUI thread.
    QMetaObject::invokeMethod(this, [this, url] { m_urls.append(url.toString()); });
}

QObject* QmlNetworkCount::singleton(QQmlEngine*, QJSEngine*)
{
    QJSEngine::setObjectOwnership(g_instance, QJSEngine::CppOwnership);
    return g_instance;
}

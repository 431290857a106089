/*
 * Collects the addresses that UrlOpener passes to its handler: install() creates the one object
 * and sets the handler, which appends to the list QML reads.
 */
#include "qmlopenedlinks.h"

#include "platform/appmetricapushbridge.h"
#include "platform/urlopener.h"

#include <QJSEngine>
#include <QQmlEngine>

namespace {

QmlOpenedLinks* g_instance = nullptr;

} // namespace

void QmlOpenedLinks::install()
{
    if (g_instance)
        return;
    g_instance = new QmlOpenedLinks;
    UrlOpener::setHandler([](const QUrl& url) {
        g_instance->m_links.append(url.toString());
        return true;
    });
    qmlRegisterSingletonType<QmlOpenedLinks>("kp4Test", 1, 0, "OpenedLinks",
                                             &QmlOpenedLinks::create);
}

QObject* QmlOpenedLinks::create(QQmlEngine*, QJSEngine*)
{
    // The link handler and later engines keep using this object, so no engine may delete it.
    QJSEngine::setObjectOwnership(g_instance, QJSEngine::CppOwnership);
    return g_instance;
}

void QmlOpenedLinks::openNotification(const QString& link)
{
    AppMetricaPushBridge::instance()->handleOpenUrl(QUrl(link));
}

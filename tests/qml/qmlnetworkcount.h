#pragma once

#include <QObject>
#include <QQmlNetworkAccessManagerFactory>
#include <QStringList>

class QJSEngine;
class QQmlEngine;

// Every network access manager of the QML engines counts what the interface asks it to load
// (images, remote sources) and refuses it, so a test can tell that a screen fetched nothing.
// The singleton `NetworkLoads` of module "kp4Test".
class QmlNetworkCount : public QObject, public QQmlNetworkAccessManagerFactory
{
    Q_OBJECT

public:
    static void install(QQmlEngine& engine);

    QNetworkAccessManager* create(QObject* parent) override;
    void record(const QUrl& url);

    Q_INVOKABLE int count() const { return int(m_urls.size()); }
    Q_INVOKABLE QStringList urls() const { return m_urls; }
    Q_INVOKABLE void clear() { m_urls.clear(); }

private:
    QmlNetworkCount() = default;
    static QObject* singleton(QQmlEngine*, QJSEngine*);

    QStringList m_urls;
};

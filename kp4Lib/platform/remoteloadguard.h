#pragma once

#include <QNetworkAccessManager>
#include <QQmlNetworkAccessManagerFactory>

class QNetworkRequest;
class QQmlEngine;

// The network access of the QML engine: every remote load that the interface does not itself
// ask for is refused before it leaves the machine. What the interface asks for are the payment
// icons of orders, served over https by the point-of-sale service, so a GET over https passes
// and everything else (plain http, other schemes, anything but GET) fails with
// ContentAccessDeniedError. Text that a server wrote (the agent's Markdown, rich text) can
// therefore never make the app call an address of its choosing in the clear.
class RemoteLoadGuard : public QQmlNetworkAccessManagerFactory
{
public:
    QNetworkAccessManager* create(QObject* parent) override;

    static bool allows(QNetworkAccessManager::Operation operation, const QNetworkRequest& request);

    // Gives `engine` the guard; the one guard outlives every engine.
    static void install(QQmlEngine& engine);
};

#pragma once

#include <QNetworkAccessManager>
#include <QQmlNetworkAccessManagerFactory>

class QNetworkRequest;
class QQmlEngine;

// The network access of the QML engine: every remote load that the interface does not itself
// ask for is refused before it leaves the machine. What the interface asks for are the payment
// icons the owner API names for orders, served over https: a GET passes only for an https
// address the core has put in `AllowedRemoteLoads` as it read the orders, and everything else
// (any other https address, plain http, other schemes, anything but GET) fails with
// ContentAccessDeniedError. Text that a server wrote (the agent's Markdown, rich text) can
// therefore never make the app call an address of its choosing.
class RemoteLoadGuard : public QQmlNetworkAccessManagerFactory
{
public:
    QNetworkAccessManager* create(QObject* parent) override;

    static bool allows(QNetworkAccessManager::Operation operation, const QNetworkRequest& request);

    // Gives `engine` the guard; the one guard outlives every engine.
    static void install(QQmlEngine& engine);
};

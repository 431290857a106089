#pragma once

#include <QUrl>

// The remote addresses the interface itself loads: the payment icons the owner API names for
// the orders and receipts it shows. The core adds each one as it reads an order's payment
// types; the QML engine's network guard (`RemoteLoadGuard`) lets through these exact addresses
// and no other, so text a server wrote (the agent's answers) cannot make the app call an
// address of its choosing. Usable from any thread: the engine loads images on threads of its
// own. At most `kMaxAddresses` are kept, the oldest going first, so a stream of addresses cannot
// grow it without bound (a business has a few payment types); an account's addresses go with it.
class AllowedRemoteLoads
{
public:
    static constexpr int kMaxAddresses = 4096;

    AllowedRemoteLoads() = delete;

    // Only an https address with a host is kept.
    static void allow(const QUrl& url);
    static bool allows(const QUrl& url);
    static void clear();
};

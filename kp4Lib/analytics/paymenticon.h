#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// The icon a payment type is shown with, wherever orders list their payment types: the
// owner API's own address only when it is a secure web address or one of the program's
// resources; anything else (plain http, local files, script or data addresses, text that
// is no address) gives way to the icon of the payment's kind. A web address given is one the
// interface loads, so it is added to `AllowedRemoteLoads`, but only by rows that are shown:
// `of` works on the request pool for pages that may yet be dropped and allows nothing; the
// model that takes a page's rows lets their icons through (`allowLoads`), and `shown` is for
// the rows already taken.
class PaymentIcon
{
public:
    static const QString cash;
    static const QString card;

    // `paymentType` as the owner API nests it in a payment: "icon_url" and "type".
    static QString of(const QJsonObject& paymentType);
    // `iconUrl` when it may be loaded, else the icon of `type` ("cash" or any other).
    static QString of(const QString& iconUrl, const QString& type);
    // `of`, its web address let through the engine's network guard.
    static QString shown(const QJsonObject& paymentType);
    static QString shown(const QString& iconUrl, const QString& type);
    // Lets through the web addresses among icons `of` gave.
    static void allowLoads(const QJsonArray& icons);
    static bool isLoadable(const QString& iconUrl);
};

#pragma once

#include <QJsonObject>
#include <QString>

// The icon a payment type is shown with, wherever orders list their payment types: the
// owner API's own address only when it is a secure web address or one of the program's
// resources; anything else (plain http, local files, script or data addresses, text that
// is no address) gives way to the icon of the payment's kind. A web address given is one the
// interface loads, so it is added to `AllowedRemoteLoads`.
class PaymentIcon
{
public:
    static const QString cash;
    static const QString card;

    // `paymentType` as the owner API nests it in a payment: "icon_url" and "type".
    static QString of(const QJsonObject& paymentType);
    // `iconUrl` when it may be loaded, else the icon of `type` ("cash" or any other).
    static QString of(const QString& iconUrl, const QString& type);
    static bool isLoadable(const QString& iconUrl);
};

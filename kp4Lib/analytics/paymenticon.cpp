#include "analytics/paymenticon.h"

#include "platform/allowedremoteloads.h"

#include <QUrl>

const QString PaymentIcon::cash = QStringLiteral("qrc:/icons/payments/wallet-pay.svg");
const QString PaymentIcon::card = QStringLiteral("qrc:/icons/payments/card-pay.svg");

QString PaymentIcon::of(const QJsonObject& paymentType)
{
    return of(paymentType.value(QLatin1String("icon_url")).toString(),
              paymentType.value(QLatin1String("type")).toString());
}

QString PaymentIcon::of(const QString& iconUrl, const QString& type)
{
    if (isLoadable(iconUrl)) {
        // The interface loads it: the engine's network guard lets this address through.
        AllowedRemoteLoads::allow(QUrl(iconUrl, QUrl::StrictMode));
        return iconUrl;
    }
    return type == u"cash" ? cash : card;
}

bool PaymentIcon::isLoadable(const QString& iconUrl)
{
    const QUrl url(iconUrl, QUrl::StrictMode);
    if (!url.isValid() || iconUrl != iconUrl.trimmed())
        return false;
    // QUrl keeps the scheme in lower case, so "HTTPS:" passes as "https".
    if (url.scheme() == u"qrc")
        return !url.path().isEmpty();
    return url.scheme() == u"https" && !url.host().isEmpty();
}

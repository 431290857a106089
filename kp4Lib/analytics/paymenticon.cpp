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
    if (isLoadable(iconUrl))
        return iconUrl;
    return type == u"cash" ? cash : card;
}

QString PaymentIcon::shown(const QJsonObject& paymentType)
{
    return shown(paymentType.value(QLatin1String("icon_url")).toString(),
                 paymentType.value(QLatin1String("type")).toString());
}

QString PaymentIcon::shown(const QString& iconUrl, const QString& type)
{
    const QString icon = of(iconUrl, type);
    allowLoads({icon});
    return icon;
}

void PaymentIcon::allowLoads(const QJsonArray& icons)
{
    // The interface loads them: the engine's network guard lets these addresses through (only
    // https ones are kept; the program's resources need no leave).
    for (const QJsonValue& icon : icons) {
        const QString address = icon.toString();
        if (isLoadable(address))
            AllowedRemoteLoads::allow(QUrl(address, QUrl::StrictMode));
    }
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

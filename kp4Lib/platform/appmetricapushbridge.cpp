/*
 * Turns links opened from a push or by the system into a small payload and passes it on.
 * handleOpenUrl and handlePushOpenedPayload end in the same parser, which accepts two kinds of
 * route. A valid payload is both announced by pushOpened and kept, so a receiver that connects
 * later can collect it with takePendingOpenedPayload.
 */
#include "platform/appmetricapushbridge.h"

#include <QJsonObject>

namespace {

const QString deepLinkScheme = QStringLiteral("kpnolva");

QStringList pathSegments(const QUrl& url)
{
    QStringList segments;
    const QStringList parts = url.path(QUrl::FullyDecoded).split(QLatin1Char('/'));
    for (const QString& part : parts) {
        if (!part.isEmpty())
            segments.append(part);
    }
    return segments;
}

} // namespace

QString normalizedNolvaDeepLink(const QString& raw)
{
    const QString trimmed = raw.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QUrl url(trimmed, QUrl::TolerantMode);
    if (!url.isValid() || url.scheme().compare(deepLinkScheme, Qt::CaseInsensitive) != 0)
        return {};
    return url.toString();
}

QJsonObject parseNolvaDeepLink(const QString& raw)
{
    const QString link = normalizedNolvaDeepLink(raw);
    if (link.isEmpty())
        return {};
    const QUrl url(link, QUrl::TolerantMode);
    QString route = url.host(QUrl::FullyDecoded).trimmed().toLower();
    QStringList segments = pathSegments(url);
    // The route may be the host or the first path part. With two slashes after the scheme,
    // order/42 has host order and segments [42]; with three it has no host and segments [order,
    // 42]. Both give route order and uuid 42.
    if (route.isEmpty()) {
        if (segments.size() < 2)
            return {};
        route = segments.takeFirst().trimmed().toLower();
    }
    if (segments.isEmpty())
        return {};
    // Segments after this one are ignored.
    const QString uuid = segments.first().trimmed();
    if (uuid.isEmpty())
        return {};
    if (route != QLatin1String("order") && route != QLatin1String("shift"))
        return {};
    return QJsonObject{{QStringLiteral("deeplink"), link},
                       {QStringLiteral("routeType"), route},
                       {QStringLiteral("routeUuid"), uuid}};
}

AppMetricaPushBridge* AppMetricaPushBridge::instance()
{
    // A function-local static is created once even under concurrent first calls.
    static AppMetricaPushBridge bridge;
    return &bridge;
}

void AppMetricaPushBridge::handleOpenUrl(const QUrl& url)
{
    handlePushOpenedPayload(url.toString());
}

void AppMetricaPushBridge::handlePushOpenedPayload(const QString& payload)
{
    const QJsonObject parsed = parsePayload(payload);
    if (parsed.isEmpty())
        return;
    // Stored before the signal, so a directly connected slot can already take it. A newer payload
    // overwrites one not yet taken.
    m_pendingOpenedPayload = parsed.toVariantMap();
    emit pushOpened(m_pendingOpenedPayload);
}

QJsonObject AppMetricaPushBridge::parsePayload(const QString& payload)
{
    return parseNolvaDeepLink(payload);
}

QVariantMap AppMetricaPushBridge::takePendingOpenedPayload()
{
    QVariantMap pending;
    // The swap leaves the member empty, so a payload is handed out once and a repeated call gives
    // an empty map.
    pending.swap(m_pendingOpenedPayload);
    return pending;
}

#pragma once

#include <QJsonObject>
#include <QObject>
#include <QUrl>
#include <QVariantMap>

// Text of an opened "kpnolva" notification link, normalised; empty when the link is not ours.
QString normalizedNolvaDeepLink(const QString& raw);
// {"deeplink", "routeType", "routeUuid"} for an accepted order or shift link, else empty.
QJsonObject parseNolvaDeepLink(const QString& raw);

// The one process-wide place where the platform hands over an opened notification. It keeps
// the last accepted route so a link opened before the interface existed is not lost.
class AppMetricaPushBridge : public QObject
{
    Q_OBJECT

public:
    static AppMetricaPushBridge* instance();

    void handlePushOpenedPayload(const QString& payload);
    static QJsonObject parsePayload(const QString& payload);
    QVariantMap takePendingOpenedPayload();

public slots:
    void handleOpenUrl(const QUrl& url);

signals:
    void pushOpened(QVariantMap payload);
    void pushReceived(QVariantMap payload);

private:
    AppMetricaPushBridge() = default;

    QVariantMap m_pendingOpenedPayload;
};

#pragma once

#include "analytics/orderitem.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>

// Turns the owner API's nested orders into the flat order records the order list and the
// revenue figures read: money totals, payment state, payment icons and receipt lines.
class OrderFlattener
{
public:
    using StatusColor = std::function<QString(const QString& statusName)>;

    // Orders of points outside a non-empty selection are left out.
    OrderFlattener(const QList<QString>& selectedPointUuids, StatusColor statusColor);

    // The flat records of the live orders of the selected points, in answer order.
    QJsonArray flatten(const QJsonArray& rawOrders) const;
    QJsonObject flattenOrder(const QJsonObject& rawOrder) const;

    // The money part of one order, computed from its receipts; always every key.
    static QJsonObject moneyPart(const QJsonArray& receipts);
    // Keeps only the strongest of the four payment-state flags.
    static void normalizePaymentFlags(QJsonObject& order);
    // Copies every member of source into target, replacing members of the same key.
    static void mergeInto(const QJsonObject& source, QJsonObject& target);
    // What was paid in cash and cashless: the order's revenue on the dashboard.
    static qint64 paidAmount(const QJsonObject& flatOrder);

private:
    QSet<QString> m_points;
    StatusColor m_statusColor;
};

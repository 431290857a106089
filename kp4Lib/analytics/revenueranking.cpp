#include "analytics/revenueranking.h"

#include "analytics/orderflattener.h"
#include "entities/jsonread.h"
#include "entities/saturating.h"

#include <QCoreApplication>
#include <QJsonObject>

#include <algorithm>

void RevenueRanking::add(const QString& name, qint64 amount)
{
    const auto found = m_index.constFind(name);
    if (found != m_index.constEnd()) {
        addSaturating(m_sums[*found].second, amount);
        return;
    }
    m_index.insert(name, m_sums.size());
    m_sums.append({name, amount});
}

QJsonArray RevenueRanking::entries(int limit) const
{
    QList<std::pair<QString, qint64>> sorted = m_sums;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    // Keys made once: a ranking of every guest has thousands of entries.
    static const QString nameKey = QStringLiteral("name");
    static const QString revenueKey = QStringLiteral("revenue");
    QJsonArray result;
    for (const auto& [name, sum] : sorted) {
        if (limit >= 0 && result.size() >= limit)
            break;
        result.append(QJsonObject{{nameKey, name}, {revenueKey, sum}});
    }
    return result;
}

QJsonArray RevenueRanking::byField(const QJsonArray& flatOrders, const QString& key)
{
    const QString unnamed = QCoreApplication::translate("KPNolvApiHandler", "Не указан");
    RevenueRanking ranking;
    for (const QJsonValue& value : flatOrders) {
        const QJsonObject order = value.toObject();
        const qint64 paid = OrderFlattener::paidAmount(order);
        if (paid == 0)
            continue;
        const QString name = order.value(key).toString().trimmed();
        ranking.add(name.isEmpty() ? unnamed : name, paid);
    }
    return ranking.entries();
}

QJsonArray RevenueRanking::topDishes(const QJsonArray& items, int count)
{
    RevenueRanking ranking;
    for (const QJsonValue& value : items) {
        const QJsonObject item = value.toObject();
        const QString name = item.value(QLatin1String("menu_name")).toString().trimmed();
        if (!name.isEmpty())
            ranking.add(name, JsonRead::toInt64(item.value(QLatin1String("total"))));
    }
    return ranking.entries(count);
}

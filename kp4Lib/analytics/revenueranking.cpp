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
    return entriesOf(m_sums, limit);
}

QJsonArray RevenueRanking::entriesOf(QList<std::pair<QString, qint64>> sums, int limit)
{
    std::stable_sort(sums.begin(), sums.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    // Keys made once, and each entry a copy of one made with them, its values replaced: a
    // ranking of every guest has thousands of entries.
    static const QString nameKey = QStringLiteral("name");
    static const QString revenueKey = QStringLiteral("revenue");
    static const QJsonObject blank{{nameKey, QString()}, {revenueKey, 0}};
    QJsonArray result;
    for (const auto& [name, sum] : std::as_const(sums)) {
        if (limit >= 0 && result.size() >= limit)
            break;
        QJsonObject entry = blank;
        entry[nameKey] = name;
        entry[revenueKey] = sum;
        result.append(entry);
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

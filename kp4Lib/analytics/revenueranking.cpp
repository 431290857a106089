/*
 * Files amounts under a key and keeps one running sum for each. m_index maps a key to its place in
 * m_sums, which only grows, so places stay valid and the list keeps the order of first appearance.
 * byField() and topDishes() read JSON rows into a ranking of their own, and entriesOf() sorts the
 * sums and writes the entries.
 */
#include "analytics/revenueranking.h"

#include "analytics/orderflattener.h"
#include "entities/jsonread.h"
#include "entities/saturating.h"

#include <QCoreApplication>
#include <QJsonObject>

#include <algorithm>

void RevenueRanking::add(const QString& name, qint64 amount)
{
    add(0, name, amount);
}

void RevenueRanking::add(qint64 id, const QString& name, qint64 amount)
{
    const QString key = keyOf(id, name);
    const auto found = m_index.constFind(key);
    if (found != m_index.constEnd()) {
        addSaturating(m_sums[*found].revenue, amount);
        return;
    }
    // Must come before the append: the size now is the place the new sum is about to take.
    m_index.insert(key, m_sums.size());
    m_sums.append({key, name, amount});
}

QString RevenueRanking::keyOf(qint64 id, const QString& name)
{
    // The prefixes keep the two kinds apart: id 7 gives "id:7", while someone without an id who is
    // called "7" gives "name:7".
    return id > 0 ? QStringLiteral("id:%1").arg(id) : QStringLiteral("name:") + name;
}

QJsonArray RevenueRanking::entries(int limit) const
{
    return entriesOf(m_sums, limit);
}

QJsonArray RevenueRanking::entriesOf(QList<Sum> sums, int limit)
{
    // Stable, so equal sums keep the order they first appeared in. The list came by value, so the
    // caller's own order is untouched.
    std::stable_sort(sums.begin(), sums.end(),
                     [](const Sum& a, const Sum& b) { return a.revenue > b.revenue; });
    // Keys made once, and each entry a copy of one made with them, its values replaced: a
    // ranking of every guest has thousands of entries.
    static const QString nameKey = QStringLiteral("name");
    static const QString revenueKey = QStringLiteral("revenue");
    static const QString keyKey = QStringLiteral("key");
    static const QJsonObject blank{{nameKey, QString()}, {revenueKey, 0}, {keyKey, QString()}};
    QJsonArray result;
    for (const Sum& sum : std::as_const(sums)) {
        if (limit >= 0 && result.size() >= limit)
            break;
        QJsonObject entry = blank;
        entry[nameKey] = sum.name;
        entry[revenueKey] = sum.revenue;
        entry[keyKey] = sum.key;
        result.append(entry);
    }
    return result;
}

QJsonArray RevenueRanking::byField(const QJsonArray& flatOrders, const QString& key,
                                   const QString& idKey)
{
    const QString unnamed = QCoreApplication::translate("KPNolvApiHandler", "Не указан");
    RevenueRanking ranking;
    for (const QJsonValue& value : flatOrders) {
        const QJsonObject order = value.toObject();
        const qint64 paid = OrderFlattener::paidAmount(order);
        if (paid == 0)
            continue;
        const QString name = order.value(key).toString().trimmed();
        // Without an idKey each order gets id 0 and is filed by name, so the nameless ones share a
        // single entry.
        const qint64 id = idKey.isEmpty() ? 0 : JsonRead::toInt64(order.value(idKey));
        ranking.add(id, name.isEmpty() ? unnamed : name, paid);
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

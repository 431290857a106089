#pragma once

#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QString>

#include <utility>

// Sums per name in the order the names first appear, handed out largest first as
// {"name", "revenue"} entries: revenue by staff member, by guest, and the top dishes.
class RevenueRanking
{
public:
    void add(const QString& name, qint64 amount);
    // At most `limit` entries, largest sum first; a negative limit gives them all.
    QJsonArray entries(int limit = -1) const;
    // The same of sums already made per name, each name once, in the order they appeared.
    static QJsonArray entriesOf(QList<std::pair<QString, qint64>> sums, int limit = -1);

    // Paid amount of each flat order with a non-zero paid amount, by the trimmed text under
    // `key`; an empty name is filed under "Не указан".
    static QJsonArray byField(const QJsonArray& flatOrders, const QString& key);
    // The sold items' totals by trimmed "menu_name"; items without a name are ignored.
    static QJsonArray topDishes(const QJsonArray& items, int count);

private:
    QHash<QString, qsizetype> m_index;
    QList<std::pair<QString, qint64>> m_sums;
};

#pragma once

#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QString>

#include <utility>

// Sums per person or dish in the order each first appears, handed out largest first as
// {"name", "revenue", "key"} entries: revenue by staff member, by guest, and the top dishes.
// "key" tells two entries of one name apart (two guests called alike are two entries); the
// comparison matches the periods by it.
class RevenueRanking
{
public:
    struct Sum
    {
        QString key;
        QString name;
        qint64 revenue = 0;
    };

    // Filed by its name.
    void add(const QString& name, qint64 amount);
    // Filed by the id where there is one (above 0), by the name where there is none; the name
    // shown is the one the id came with first.
    void add(qint64 id, const QString& name, qint64 amount);
    // At most `limit` entries, largest sum first; a negative limit gives them all.
    QJsonArray entries(int limit = -1) const;
    // The same of sums already made, each key once, in the order they appeared.
    static QJsonArray entriesOf(QList<Sum> sums, int limit = -1);
    // The key of a person's entry: "id:<id>" where the answer gives an id, "name:<name>"
    // where it gives none.
    static QString keyOf(qint64 id, const QString& name);

    // Paid amount of each flat order with a non-zero paid amount, by the whole number under
    // `idKey` where it is above 0 and by the trimmed text under `key` otherwise; an empty name is
    // filed under "Не указан".
    static QJsonArray byField(const QJsonArray& flatOrders, const QString& key,
                              const QString& idKey = QString());
    // The sold items' totals by trimmed "menu_name"; items without a name are ignored.
    static QJsonArray topDishes(const QJsonArray& items, int count);

private:
    QHash<QString, qsizetype> m_index;
    QList<Sum> m_sums;
};

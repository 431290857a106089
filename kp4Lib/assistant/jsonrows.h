#pragma once

#include <QAbstractListModel>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>

// Row storage shared by the assistant's plain list models: each row is read from one JSON
// object of a service answer. The owning model wraps every change in its own notifications.
template<typename Row>
class JsonRows
{
public:
    int size() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    const Row& at(int position) const { return m_rows.at(position); }
    Row& operator[](int position) { return m_rows[position]; }
    const QList<Row>& all() const { return m_rows; }

    // Null for an invalid index or a row past the end.
    const Row* at(const QModelIndex& index) const
    {
        if (!index.isValid() || index.row() < 0 || index.row() >= m_rows.size())
            return nullptr;
        return &m_rows.at(index.row());
    }

    // A non-object element reads as an empty object, so it still gives a row.
    void assign(const QJsonArray& array)
    {
        m_rows.clear();
        m_rows.reserve(array.size());
        for (const QJsonValue& element : array)
            m_rows.append(Row::fromJson(element.toObject()));
    }

    template<typename Predicate>
    int indexWhere(Predicate predicate) const
    {
        for (int i = 0; i < m_rows.size(); ++i) {
            if (predicate(m_rows.at(i)))
                return i;
        }
        return -1;
    }

    void insert(int position, Row row) { m_rows.insert(position, std::move(row)); }
    void removeAt(int position) { m_rows.removeAt(position); }

private:
    QList<Row> m_rows;
};

#pragma once

#include <QAbstractListModel>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>

// A list model that owns one entity object per row. The entities are created without a parent
// from owner-API JSON and deleted when the rows are replaced or emptied; subclasses only say
// how a row answers each role.
template<typename Entity>
class EntityListModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;
    ~EntityListModel() override { qDeleteAll(m_rows); }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.parent().isValid() || index.row() >= m_rows.size())
            return {};
        return roleValue(*m_rows.at(index.row()), role);
    }

    Entity* rowAt(int row) const
    {
        return row >= 0 && row < m_rows.size() ? m_rows.at(row) : nullptr;
    }
    const QList<Entity*>& rows() const { return m_rows; }

    // One entity per element, each element read as an object (a non-object reads as empty).
    static QList<Entity*> entitiesFrom(const QJsonArray& elements)
    {
        QList<Entity*> entities;
        entities.reserve(elements.size());
        for (const QJsonValue& element : elements)
            entities.append(entityFrom(element.toObject()));
        return entities;
    }

    static Entity* entityFrom(const QJsonObject& json)
    {
        auto* entity = new Entity;
        entity->fromJson(json);
        return entity;
    }

protected:
    virtual QVariant roleValue(const Entity& row, int role) const = 0;

    // Replaces every row; call inside beginResetModel()/endResetModel().
    void replaceRows(QList<Entity*> rows)
    {
        qDeleteAll(m_rows);
        m_rows = std::move(rows);
    }

    void resetRows(QList<Entity*> rows)
    {
        beginResetModel();
        replaceRows(std::move(rows));
        endResetModel();
    }

    void appendRows(const QList<Entity*>& rows)
    {
        if (rows.isEmpty())
            return;
        beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + rows.size() - 1));
        m_rows.append(rows);
        endInsertRows();
    }

    void prependRow(Entity* row)
    {
        beginResetModel();
        m_rows.prepend(row);
        endResetModel();
    }

private:
    QList<Entity*> m_rows;
};

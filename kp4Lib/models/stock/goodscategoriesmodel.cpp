/*
 * Shows one level of a category tree at a time. The path holds the row indexes chosen from the
 * root down, pushLvl() and pop() change its end, and walkPath() then derives the level, the last
 * category name and the returned id from the tree again. With the path 2, 0 the rows are the
 * children of row 0 under root row 2.
 */
#include "models/stock/goodscategoriesmodel.h"

#include <QJsonObject>

GoodsCategoriesModel::GoodsCategoriesModel(QObject* parent)
    : QAbstractListModel(parent)
{}

int GoodsCategoriesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_level.size());
}

QVariant GoodsCategoriesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_level.size())
        return {};
    const QJsonObject node = m_level.at(index.row()).toObject();
    switch (role) {
    case idRole:
        return node.value(QStringLiteral("id")).toVariant();
    case nameRole:
        return node.value(QStringLiteral("name")).toVariant();
    default:
        return {};
    }
}

QHash<int, QByteArray> GoodsCategoriesModel::roleNames() const
{
    return {{idRole, "idRole"}, {nameRole, "nameRole"}};
}

void GoodsCategoriesModel::update(const QJsonObject& data)
{
    beginResetModel();
    m_tree = data.value(QStringLiteral("categories")).toArray();
    // With a category open, the shown level stays; the new tree is used at the next pushLvl() or
    // pop().
    if (m_path.isEmpty())
        m_level = m_tree;
    endResetModel();
}

int GoodsCategoriesModel::pushLvl(int index)
{
    beginResetModel();
    m_path.append(index);
    return walkPath();
}

int GoodsCategoriesModel::pop()
{
    // At the root there is nothing to leave, so it returns before a reset is begun.
    if (m_path.isEmpty())
        return 0;
    beginResetModel();
    m_path.removeLast();
    return walkPath();
}

// Called inside a model reset begun by the caller; ends it.
int GoodsCategoriesModel::walkPath()
{
    m_level = m_tree;
    m_lastCategory.clear();
    int id = 0;
    for (const int index : std::as_const(m_path)) {
        // An index outside the level gives an empty node, hence id 0, an empty name and no rows.
        const QJsonObject node =
                index >= 0 && index < m_level.size() ? m_level.at(index).toObject() : QJsonObject();
        id = node.value(QStringLiteral("id")).toInt();
        m_lastCategory = node.value(QStringLiteral("name")).toString();
        m_level = node.value(QStringLiteral("children")).toArray();
    }
    // Emitted after the level and name are both set.
    emit lastCategoryChanged();
    endResetModel();
    return id;
}

void GoodsCategoriesModel::clearModel()
{
    m_tree = QJsonArray();
}

/*
 * Keeps the categories of the last answer as rows and, beside them, the sub-category arrays
 * fetched later for single categories. A refresh through update() replaces the rows and empties
 * that cache, so getSubCategories() returns an empty array until appendSubCategories() has stored
 * an answer for the id.
 */
#include "models/stock/categorymodel.h"

CategoryModel::CategoryModel(QObject* parent)
    : EntityListModel(parent)
{}

QHash<int, QByteArray> CategoryModel::roleNames() const
{
    return {{idRole, "idRole"},
            {parentIdRole, "parentIdRole"},
            {uuidRole, "uuidRole"},
            {nameRole, "nameRole"},
            {subCategoriesRole, "subCategoriesRole"}};
}

QVariant CategoryModel::roleValue(const Category& row, int role) const
{
    switch (role) {
    case idRole:
        return row.id;
    case parentIdRole:
        return row.parentId;
    case uuidRole:
        return row.uuid;
    case nameRole:
        return row.name;
    case subCategoriesRole:
        // The value held by the row itself; arrays stored by appendSubCategories do not show up
        // here.
        return row.subCategories;
    default:
        return {};
    }
}

void CategoryModel::update(const QJsonObject& object)
{
    QList<Category*> categories;
    const QJsonArray elements = object.value(QStringLiteral("categories")).toArray();
    for (const QJsonValue& element : elements) {
        const QJsonObject json = element.toObject();
        // Entries with a filled deletion time never become rows.
        if (json.value(QStringLiteral("deleted_at")).toString().isEmpty())
            categories.append(entityFrom(json));
    }
    beginResetModel();
    replaceRows(std::move(categories));
    // Cleared inside the reset, so views that reread after it do not meet sub-categories of the
    // previous listing.
    m_subCategories.clear();
    endResetModel();
}

QJsonArray CategoryModel::getSubCategories(int categoryId) const
{
    return m_subCategories.value(categoryId);
}

void CategoryModel::appendSubCategories(int categoryId, const QJsonArray& subCategories)
{
    // An empty answer (often a failed request) is not kept, so the next tap asks again; the
    // first real answer for a category stays until the next refresh.
    if (subCategories.isEmpty() || !m_subCategories.value(categoryId).isEmpty())
        return;
    m_subCategories.insert(categoryId, subCategories);
}

// Moves the category with the given uuid to the front and keeps the others in row order: rows A,
// B, C asked with B give B, A, C. An unknown uuid gives plain row order.
QJsonArray CategoryModel::categoriesToArray(const QString& uuid) const
{
    QJsonArray matching;
    QJsonArray others;
    for (const Category* category : rows())
        (category->uuid == uuid ? matching : others).append(category->toJson());
    for (const QJsonValue& other : others)
        matching.append(other);
    return matching;
}

void CategoryModel::clearModel()
{
    resetRows({});
}

/*
 * Declares a list of category rows plus a per-category cache that is filled on demand and lasts
 * until the next update().
 */
#pragma once

#include "entities/category.h"
#include "models/base/entitylistmodel.h"

#include <QHash>

// The goods categories, with a cache of the sub-category arrays fetched per category.
class CategoryModel : public EntityListModel<Category>
{
    Q_OBJECT

public:
    enum Roles {
        idRole = Qt::UserRole + 1,
        parentIdRole,
        uuidRole,
        nameRole,
        subCategoriesRole,
    };
    Q_ENUM(Roles)

    explicit CategoryModel(QObject* parent = nullptr);

    QHash<int, QByteArray> roleNames() const override;
    void clearModel();

public slots:
    void update(const QJsonObject& object);
    QJsonArray getSubCategories(int categoryId) const;
    // Stores the array for the id rather than extending one already there; an empty array or an id
    // that already has one changes nothing.
    void appendSubCategories(int categoryId, const QJsonArray& subCategories);
    QJsonArray categoriesToArray(const QString& uuid) const;

protected:
    QVariant roleValue(const Category& row, int role) const override;

private:
    // Keyed by category id. Empty arrays are not stored.
    QHash<int, QJsonArray> m_subCategories;
};

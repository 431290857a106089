/*
 * Passes a category when its name matches the search text kept by the base; the proxy adds no
 * other condition.
 */
#include "models/stock/filteredcategorymodel.h"

#include "models/stock/categorymodel.h"

FilteredCategoryModel::FilteredCategoryModel(CategoryModel* source, QObject* parent)
    : SourceFilterProxyModel(source, parent)
{}

bool FilteredCategoryModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    return matchesSearchText(sourceValue(sourceRow, CategoryModel::nameRole).toString());
}

#include "models/stock/filteredcategorymodel.h"

#include "models/stock/categorymodel.h"

FilteredCategoryModel::FilteredCategoryModel(CategoryModel* source, QObject* parent)
    : SourceFilterProxyModel(source, parent)
{}

void FilteredCategoryModel::filterByName(const QString& name)
{
    changeFilter(m_name, name);
}

bool FilteredCategoryModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    return containsText(sourceValue(sourceRow, CategoryModel::nameRole).toString(), m_name);
}

/*
 * Base for filtering views that re-evaluate every row on a source reset or data change. Subclasses
 * read source cells through sourceValue and store their criteria through changeFilter.
 */
#include "models/base/sourcefilterproxymodel.h"

SourceFilterProxyModel::SourceFilterProxyModel(QAbstractItemModel* source, QObject* parent)
    : QSortFilterProxyModel(parent)
{
    setSourceModel(source);
    // Connected after setSourceModel, so the base class has handled the same signal before
    // invalidate runs.
    connect(source, &QAbstractItemModel::modelReset, this, &SourceFilterProxyModel::invalidate);
    connect(source, &QAbstractItemModel::dataChanged, this, &SourceFilterProxyModel::invalidate);
}

QVariant SourceFilterProxyModel::sourceValue(int sourceRow, int role) const
{
    return sourceModel()->data(sourceModel()->index(sourceRow, 0), role);
}

bool SourceFilterProxyModel::containsText(const QString& haystack, const QString& needle)
{
    return needle.isEmpty() || haystack.contains(needle, Qt::CaseInsensitive);
}

void SourceFilterProxyModel::setSearchText(const QString& text)
{
    if (changeFilter(m_searchText, text))
        emit searchTextChanged();
}

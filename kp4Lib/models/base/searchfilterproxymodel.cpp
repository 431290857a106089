/*
 * Narrows a source model to the rows whose search roles contain the current text. A new text set
 * through setSearchText reruns filterAcceptsRow for the rows, which asks searchRolesMatch only
 * when there is a text.
 */
#include "models/base/searchfilterproxymodel.h"

SearchFilterProxyModel::SearchFilterProxyModel(QAbstractItemModel* source, QList<int> searchRoles,
                                               QObject* parent)
    : QSortFilterProxyModel(parent)
    , m_searchRoles(std::move(searchRoles))
{
    // The text is still empty here, so the view starts with every source row.
    setSourceModel(source);
}

void SearchFilterProxyModel::setSearchText(const QString& text)
{
    if (text == m_searchText)
        return;
    // Stored before the refilter, because filterAcceptsRow reads this member.
    m_searchText = text;
    invalidateFilter();
    emit searchTextChanged();
}

bool SearchFilterProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    return m_searchText.isEmpty() || searchRolesMatch(sourceRow, sourceParent);
}

bool SearchFilterProxyModel::matchesSearch(const QString& value) const
{
    return value.contains(m_searchText, Qt::CaseInsensitive);
}

bool SearchFilterProxyModel::searchRolesMatch(int sourceRow, const QModelIndex& sourceParent) const
{
    const QModelIndex row = sourceModel()->index(sourceRow, 0, sourceParent);
    for (int role : m_searchRoles) {
        if (matchesSearch(row.data(role).toString()))
            return true;
    }
    return false;
}

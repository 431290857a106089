/*
 * Serves a fixed set of choices whose flags change one at a time or all together. setData
 * announces just the row it touched, while the setters by title and by keys reset the model.
 * Subclasses pass in the chip type and the rows, and expose the chip builders under their own
 * names.
 */
#include "models/filters/fixedfilterlistmodel.h"

FixedFilterListModel::FixedFilterListModel(QString chipType, QList<FixedFilterItem> rows,
                                           QObject* parent)
    : QAbstractListModel(parent)
    , m_chipType(std::move(chipType))
    , m_rows(std::move(rows))
{}

int FixedFilterListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant FixedFilterListModel::data(const QModelIndex& index, int role) const
{
    if (!(index.isValid() && checkIndex(index)))
        return {};
    const FixedFilterItem& item = m_rows.at(index.row());
    switch (role) {
    case KeyRole:
        return item.key;
    case TitleRole:
        return item.title;
    case IsSelectedRole:
        return item.isSelected;
    default:
        return {};
    }
}

bool FixedFilterListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // The selection flag is the one writable role; key and title stay as constructed.
    if (role != IsSelectedRole || !(index.isValid() && checkIndex(index)))
        return false;
    FixedFilterItem& item = m_rows[index.row()];
    const bool selected = value.toBool();
    if (item.isSelected != selected) {
        item.isSelected = selected;
        emit dataChanged(index, index, {IsSelectedRole});
    }
    // Also true when the flag already had this value, unlike SelectableListModel::setData, which
    // returns false then.
    return true;
}

QHash<int, QByteArray> FixedFilterListModel::roleNames() const
{
    return {{KeyRole, "keyRole"}, {TitleRole, "titleRole"}, {IsSelectedRole, "isSelectedRole"}};
}

QStringList FixedFilterListModel::getSelectedFilterKeys() const
{
    QStringList keys;
    for (const FixedFilterItem& item : m_rows) {
        if (item.isSelected)
            keys.append(item.key);
    }
    return keys;
}

QString FixedFilterListModel::getSelectedFiltersName() const
{
    const int count = selectedCount();
    // With three rows selected the result is "3"; with a single one the loop below finds its
    // title.
    if (count >= 2)
        return QString::number(count);
    for (const FixedFilterItem& item : m_rows) {
        if (item.isSelected)
            return item.title;
    }
    return {};
}

void FixedFilterListModel::resetSelectedFilters()
{
    // No key is in an empty list, so every flag is cleared.
    setIsSelectedByKeys({});
}

void FixedFilterListModel::setIsSelectedByTitle(const QString& title, bool isSelected)
{
    // Exact comparison with the title stored at construction; the first match is taken and the
    // other rows keep their flags.
    auto item = std::find_if(m_rows.begin(), m_rows.end(),
                             [&](const FixedFilterItem& row) { return row.title == title; });
    if (item == m_rows.end())
        return;
    beginResetModel();
    item->isSelected = isSelected;
    endResetModel();
}

void FixedFilterListModel::setIsSelectedByKeys(const QStringList& keys)
{
    beginResetModel();
    // Every row is rewritten: a row whose key is not listed is deselected, and a listed key
    // without a row has no effect.
    for (FixedFilterItem& item : m_rows)
        item.isSelected = keys.contains(item.key);
    endResetModel();
}

int FixedFilterListModel::selectedCount() const
{
    return int(std::count_if(m_rows.cbegin(), m_rows.cend(),
                             [](const FixedFilterItem& item) { return item.isSelected; }));
}

QJsonObject FixedFilterListModel::rowFilterSelection(int row) const
{
    // Subclasses pass on row numbers from their public slots, so the range is checked before at()
    // would assert.
    if (row < 0 || row >= m_rows.size())
        return {};
    const FixedFilterItem& item = m_rows.at(row);
    return {{QStringLiteral("type"), m_chipType},
            {QStringLiteral("title"), item.title},
            {QStringLiteral("data"), QJsonObject{{QStringLiteral("isSelected"), item.isSelected},
                                                 {QStringLiteral("key"), item.key}}}};
}

QJsonArray FixedFilterListModel::allFilterSelections() const
{
    QJsonArray chips;
    // Unselected rows get a chip as well; "isSelected" inside "data" tells them apart.
    for (int row = 0; row < m_rows.size(); ++row)
        chips.append(rowFilterSelection(row));
    return chips;
}

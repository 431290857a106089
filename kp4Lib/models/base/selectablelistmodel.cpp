/*
 * Keeps a selection flag per row and a running count in step with those flags. Subclasses hold the
 * flags, reached here only through isRowSelected and storeRowSelected. Single changes, from
 * setData or setRowSelected, move the count by one; syncSelection rewrites every flag and counts
 * afresh. Code that changes rows or flags by another path has to call recountSelection, or the
 * count goes stale.
 */
#include "models/base/selectablelistmodel.h"

SelectableListModel::SelectableListModel(SelectionRules rules, QObject* parent)
    : QAbstractListModel(parent)
    , m_rules(rules)
{}

bool SelectableListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != m_rules.role || !(index.isValid() && checkIndex(index)))
        return false;
    // An invalid QVariant converts to false and would deselect the row, so it passes only where
    // the rules allow that.
    if (!value.isValid() && !m_rules.unsetValueDeselects)
        return false;
    const int row = index.row();
    const bool selected = value.toBool();
    // Stopping at an equal value also keeps the count from moving twice for one row.
    if (isRowSelected(row) == selected)
        return false;
    storeRowSelected(row, selected);
    // The count changes before either signal, so slots already read the new number.
    changeCount(selected);
    emit selectedCountChanged();
    emit dataChanged(index, index, {m_rules.role});
    return true;
}

QJsonArray SelectableListModel::buildFilterSelections() const
{
    QJsonArray chips;
    for (int row : selectedRows())
        chips.append(rowFilterSelection(row));
    return chips;
}

void SelectableListModel::setRowSelected(int row, bool selected)
{
    // A failed rowOf lookup arrives as -1 and ends here.
    if (row < 0 || row >= rowCount() || isRowSelected(row) == selected)
        return;
    storeRowSelected(row, selected);
    changeCount(selected);
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed, {m_rules.role});
    emit selectedCountChanged();
}

void SelectableListModel::syncSelection(const std::function<bool(int)>& isChosen)
{
    const int rows = rowCount();
    if (m_rules.bulkChange == BulkChange::ModelReset) {
        beginResetModel();
        for (int row = 0; row < rows; ++row)
            storeRowSelected(row, isChosen(row));
        endResetModel();
        // Counted after the reset from the stored flags; the signal follows even when the number
        // is the same.
        m_selectedCount = countSelectedRows();
        emit selectedCountChanged();
        return;
    }
    bool anyChanged = false;
    for (int row = 0; row < rows; ++row) {
        const bool chosen = isChosen(row);
        if (isRowSelected(row) != chosen) {
            storeRowSelected(row, chosen);
            anyChanged = true;
        }
    }
    // A change implies at least one row, so rows - 1 is a valid index. The range spans the whole
    // list even if a single flag changed.
    if (anyChanged)
        emit dataChanged(index(0), index(rows - 1), {m_rules.role});
    // Moving the selection from row 1 to row 2 leaves the count at 1, so only dataChanged is sent.
    recountSelection();
}

void SelectableListModel::clearSelection()
{
    syncSelection([](int) { return false; });
}

QList<int> SelectableListModel::selectedRows() const
{
    QList<int> rows;
    for (int row = 0, count = rowCount(); row < count; ++row) {
        if (isRowSelected(row))
            rows.append(row);
    }
    return rows;
}

void SelectableListModel::recountSelection()
{
    const int count = countSelectedRows();
    if (count == m_selectedCount)
        return;
    m_selectedCount = count;
    emit selectedCountChanged();
}

QJsonObject SelectableListModel::filterChip(const QString& type, const QString& title,
                                            const QJsonObject& data)
{
    return {{QStringLiteral("type"), type},
            {QStringLiteral("title"), title},
            {QStringLiteral("data"), data}};
}

QJsonObject SelectableListModel::uuidChipData(const QString& uuid)
{
    // The same uuid goes under "key" too, where FilterSelection::key() looks for it.
    return {{QStringLiteral("uuid"), uuid}, {QStringLiteral("key"), uuid}};
}

int SelectableListModel::countSelectedRows() const
{
    return int(selectedRows().size());
}

void SelectableListModel::changeCount(bool selected)
{
    m_selectedCount = selected ? m_selectedCount + 1 : qMax(0, m_selectedCount - 1);
}

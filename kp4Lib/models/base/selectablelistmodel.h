#pragma once

#include <QAbstractListModel>
#include <QJsonArray>
#include <QJsonObject>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <vector>

// What the pick lists of points, shifts, staff and clients share: a selection flag per row
// behind one writable role, the running count of selected rows, bulk selection and the chips
// of the selected rows. Subclasses own the rows and say how a row stores its flag.
class SelectableListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
    QML_UNCREATABLE("Reached only through AppEnv")
    Q_PROPERTY(int selectedCount READ getSelectedCount NOTIFY selectedCountChanged)

public:
    int getSelectedCount() const { return m_selectedCount; }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // One chip per selected row, in row order.
    Q_INVOKABLE QJsonArray buildFilterSelections() const;

signals:
    void selectedCountChanged();

protected:
    // How a change of many flags reaches the views: the points list keeps its rows and
    // announces one data change, the other lists reset.
    enum class BulkChange { RowsChanged, ModelReset };

    struct SelectionRules
    {
        int role;
        BulkChange bulkChange;
        // The shifts list reads an unset value as "not selected"; the others refuse it.
        bool unsetValueDeselects = false;
    };

    SelectableListModel(SelectionRules rules, QObject* parent);

    virtual bool isRowSelected(int row) const = 0;
    virtual void storeRowSelected(int row, bool selected) = 0;
    virtual QJsonObject rowFilterSelection(int row) const = 0;

    int selectionRole() const { return m_rules.role; }

    // One row by key (row -1: no such row). A value the row already has changes nothing.
    void setRowSelected(int row, bool selected);
    // Every row's flag becomes isChosen(row), announced as the rules say.
    void syncSelection(const std::function<bool(int row)>& isChosen);
    void clearSelection();
    QList<int> selectedRows() const;
    // After rows were replaced or emptied the count follows what the rows hold.
    void recountSelection();

    // Row storage of the lists: entities behind pointers, so growing a list never copies one.
    template<typename Entity>
    using Rows = std::vector<std::unique_ptr<Entity>>;

    // Replaces every row in one model reset; the old rows go once the views have let go.
    template<typename Entity>
    void replaceRows(Rows<Entity>& rows, Rows<Entity> fresh)
    {
        beginResetModel();
        rows.swap(fresh);
        endResetModel();
        recountSelection();
    }

    // Appends rows at the end in one insertion; nothing is announced for no rows.
    template<typename Entity>
    void appendRows(Rows<Entity>& rows, Rows<Entity> added)
    {
        if (added.empty())
            return;
        const int first = int(rows.size());
        beginInsertRows({}, first, first + int(added.size()) - 1);
        std::move(added.begin(), added.end(), std::back_inserter(rows));
        endInsertRows();
        recountSelection();
    }

    // The first row whose key matches, or -1.
    template<typename Entity, typename Member, typename Key>
    static int rowOf(const Rows<Entity>& rows, Member key, const Key& value)
    {
        const auto found = std::find_if(rows.cbegin(), rows.cend(),
                                        [&](const auto& row) { return (*row).*key == value; });
        return found == rows.cend() ? -1 : int(found - rows.cbegin());
    }

    static QJsonObject filterChip(const QString& type, const QString& title,
                                  const QJsonObject& data);
    static QJsonObject uuidChipData(const QString& uuid);

private:
    int countSelectedRows() const;
    void changeCount(bool selected);

    SelectionRules m_rules;
    int m_selectedCount = 0;
};

#pragma once

#include <QAbstractListModel>
#include <QJsonArray>
#include <QJsonObject>
#include <QtQml/qqmlregistration.h>

#include <functional>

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

    static QJsonObject filterChip(const QString& type, const QString& title,
                                  const QJsonObject& data);
    static QJsonObject uuidChipData(const QString& uuid);

private:
    int countSelectedRows() const;
    void changeCount(bool selected);

    SelectionRules m_rules;
    int m_selectedCount = 0;
};

#pragma once

#include <QAbstractListModel>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// One fixed choice of an order filter.
struct FixedFilterItem
{
    QString key;
    QString title;
    bool isSelected = false;
};

// A fixed list of order-filter choices (payment status, payment method, order type): the rows
// are set at construction and never change, only their selection flags do. The keys are what
// the filtered order view compares.
class FixedFilterListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
    QML_UNCREATABLE("Reached only through AppEnv")

public:
    enum Roles { KeyRole = Qt::UserRole + 1, TitleRole, IsSelectedRole };

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QHash<int, QByteArray> roleNames() const override;

    QStringList getSelectedFilterKeys() const;
    // Two or more: their number; one: its title; none: empty.
    QString getSelectedFiltersName() const;
    void resetSelectedFilters();

public slots:
    void setIsSelectedByTitle(const QString& title, bool isSelected);
    void setIsSelectedByKeys(const QStringList& keys);
    int selectedCount() const;

protected:
    FixedFilterListModel(QString chipType, QList<FixedFilterItem> rows, QObject* parent);

    // The chip of one row (empty for a row outside the list) and of every row.
    QJsonObject rowFilterSelection(int row) const;
    QJsonArray allFilterSelections() const;

private:
    QString m_chipType;
    QList<FixedFilterItem> m_rows;
};

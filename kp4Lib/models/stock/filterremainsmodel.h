#pragma once

#include "models/base/sourcefilterproxymodel.h"

#include <QtQml/qqmlregistration.h>

class RemainsModel;

// The remains of the category page: narrowed by warehouse, category, name and low quantity, and
// ordered by quantity first and name second, each key switched on by its column header.
class FilterRemainsModel : public SourceFilterProxyModel
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum SortParam { NONE = 0, ASC = 1, DESC = 2 };
    Q_ENUM(SortParam)

    explicit FilterRemainsModel(RemainsModel* source, QObject* parent = nullptr);

public slots:
    void filterByWarehouseId(int warehouseId);
    void filterByCategoryId(int categoryId);
    void filterByName(const QString& name) { setSearchText(name); }
    void filterByCriticalQuantity(bool isFilter);
    void sortByQuantity(bool isSort, FilterRemainsModel::SortParam sortParam);
    void sortByRemainsName(bool isSort, FilterRemainsModel::SortParam sortParam);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    struct SortKey
    {
        bool on = false;
        SortParam direction = NONE;
        bool inUse() const { return on && (direction == ASC || direction == DESC); }
    };

    void applySort();

    int m_warehouseId = 0;
    int m_categoryId = 0;
    bool m_criticalOnly = false;
    SortKey m_quantityKey;
    SortKey m_nameKey;
};

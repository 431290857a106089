#pragma once

#include "models/base/sourcefilterproxymodel.h"

#include <QtQml/qqmlregistration.h>

class WarehouseModel;

// The warehouse chips: every warehouse, or those of one point of sale.
class FilterWarehouseModel : public SourceFilterProxyModel
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    explicit FilterWarehouseModel(WarehouseModel* source, QObject* parent = nullptr);

public slots:
    void filterByPointId(int id);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    int m_pointId = 0;
};

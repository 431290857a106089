#pragma once

#include "models/base/sourcefilterproxymodel.h"

#include <QtQml/qqmlregistration.h>

class WriteOffModel;

// The write-offs page's list: by warehouse and a text search, with the summed amount of what it
// shows.
class FilterWriteOffModel : public SourceFilterProxyModel
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(double totalAmount READ totalAmount NOTIFY totalAmountChanged)

public:
    explicit FilterWriteOffModel(WriteOffModel* source, QObject* parent = nullptr);

    double totalAmount() const;

public slots:
    void filterByWarehouseId(int warehouseId);
    void filterByName(const QString& name) { setSearchText(name); }

signals:
    void totalAmountChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    int m_warehouseId = 0;
};

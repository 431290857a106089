#pragma once

#include "models/filters/fixedfilterlistmodel.h"

// The ways of paying by which the order list can be narrowed.
class PaymentMethodFilterModel : public FixedFilterListModel
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    using PaymentMethodFilterItem = FixedFilterItem;

    explicit PaymentMethodFilterModel(QObject* parent = nullptr);

public slots:
    QJsonObject methodToFilterSelection(int row) const { return rowFilterSelection(row); }
    void resetSelected() { resetSelectedFilters(); }
};

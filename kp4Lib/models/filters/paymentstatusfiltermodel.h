#pragma once

#include "models/filters/fixedfilterlistmodel.h"

// The payment statuses by which the order list can be narrowed.
class PaymentStatusFilterModel : public FixedFilterListModel
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    using PaymentFilterItem = FixedFilterItem;

    explicit PaymentStatusFilterModel(QObject* parent = nullptr);

public slots:
    QJsonArray statusesToFilterPage() const { return allFilterSelections(); }
    QJsonObject statusToFilterSelection(int row) const { return rowFilterSelection(row); }
    void resetSlected() { resetSelectedFilters(); }
};

#pragma once

#include "models/filters/fixedfilterlistmodel.h"

// The ways an order reaches the point of sale, by which the order list can be narrowed.
class SourceTypeFilterModel : public FixedFilterListModel
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    using SourceTypeFilterItem = FixedFilterItem;

    explicit SourceTypeFilterModel(QObject* parent = nullptr);

public slots:
    QJsonArray sourceTypeToFilterPage() const { return allFilterSelections(); }
    QJsonObject sourceTypeToFilterSelection(int row) const { return rowFilterSelection(row); }
    void resetSelected() { resetSelectedFilters(); }
};

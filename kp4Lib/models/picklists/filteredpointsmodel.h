#pragma once

#include "models/base/searchfilterproxymodel.h"

class PointModel;

// The points whose name or address holds the search text.
class FilteredPointsModel : public SearchFilterProxyModel
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    FilteredPointsModel(PointModel* source, QObject* parent = nullptr);

public slots:
    void filterBySearch(const QString& name) { setSearchText(name); }
    // A tick alone never moves a row; a changed name or address may.
    void handleSourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                 const QList<int>& roles);
};

#pragma once

#include "models/base/searchfilterproxymodel.h"

#include <QDateTime>

class PointModel;
class ShiftModel;

// The shifts the shift pickers show: those of the chosen points, optionally opened within a
// period, that match the search text.
class FilterShiftModel : public SearchFilterProxyModel
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    FilterShiftModel(ShiftModel* source, PointModel* points, QObject* parent = nullptr);

public slots:
    void filterByPoints(const QList<QString>& uuids);
    void filterByAllBusiness();
    void filterByPeriod(const QDateTime& start, const QDateTime& end);
    void filterBySearch(const QString& search) { setSearchText(search); }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    bool inPeriod(const QDateTime& opened) const;
    bool matchesShift(const QModelIndex& shift, const QDateTime& opened) const;

    PointModel* m_points;
    QDateTime m_periodStart;
    QDateTime m_periodEnd;
    QList<QString> m_pointUuids;
};

/*
 * Narrows the shift list by three tests that must all pass: opening time, point and search text.
 * Each setter stores its criterion and refilters, so the criteria combine and can be set in any
 * order. The text test also looks up the shift's point in the point model to search by address.
 */
#include "models/picklists/filtershiftmodel.h"

#include "entities/point.h"
#include "models/picklists/pointmodel.h"
#include "models/picklists/shiftmodel.h"

// The role list is empty because matchesShift gathers the searched texts itself, some of which are
// not plain role values.
FilterShiftModel::FilterShiftModel(ShiftModel* source, PointModel* points, QObject* parent)
    : SearchFilterProxyModel(source, {}, parent)
    , m_points(points)
{}

// An empty list lifts the point restriction, which is how filterByAllBusiness works.
void FilterShiftModel::filterByPoints(const QList<QString>& uuids)
{
    m_pointUuids = uuids;
    invalidateFilter();
}

void FilterShiftModel::filterByAllBusiness()
{
    filterByPoints({});
}

// The start is included and the end is not: for 1 March 00:00 to 2 March 00:00, a shift opened at
// exactly 2 March 00:00 is left out. Two null times switch the period test off.
void FilterShiftModel::filterByPeriod(const QDateTime& start, const QDateTime& end)
{
    m_periodStart = start;
    m_periodEnd = end;
    invalidateFilter();
}

bool FilterShiftModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const QModelIndex shift = sourceModel()->index(sourceRow, 0, sourceParent);
    const QDateTime opened =
            QDateTime::fromSecsSinceEpoch(shift.data(ShiftModel::CreatedAtRole).toLongLong());
    if (!inPeriod(opened))
        return false;
    if (!m_pointUuids.isEmpty()
        && !m_pointUuids.contains(shift.data(ShiftModel::PointUuidRole).toString())) {
        return false;
    }
    return searchText().isEmpty() || matchesShift(shift, opened);
}

bool FilterShiftModel::inPeriod(const QDateTime& opened) const
{
    if (m_periodStart.isNull() && m_periodEnd.isNull())
        return true;
    // An unset bound sorts before every time, so an unset end lets nothing through.
    return m_periodStart <= opened && opened < m_periodEnd;
}

bool FilterShiftModel::matchesShift(const QModelIndex& shift, const QDateTime& opened) const
{
    // The point may be unknown or the point model null; the address is then empty and the other
    // fields still count.
    const Point* point =
            m_points ? m_points->byUuid(shift.data(ShiftModel::PointUuidRole).toString()) : nullptr;
    const QString fields[] = {
            QString::number(shift.data(ShiftModel::NumberRole).toInt()),
            shift.data(ShiftModel::PointNameRole).toString(),
            point ? point->address : QString(),
            shift.data(ShiftModel::CreatedByNameRole).toString(),
            opened.toString(QStringLiteral("dd.MM.yyyy")),
    };
    return std::any_of(std::begin(fields), std::end(fields),
                       [this](const QString& field) { return matchesSearch(field); });
}

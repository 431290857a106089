#include "core/appenv.h"
#include "models/picklists/pointmodel.h"
#include "models/picklists/shiftmodel.h"

// The part of AppEnv the owner-API client sees, through IOwnerSelection.

IOwnerSelection::Chosen AppEnv::chosenSelection() const
{
    Chosen chosen;
    chosen.periodStart = periodStart;
    chosen.periodEnd = periodEnd;
    chosen.usePeriodFilter = isUsePeriodFilter;
    chosen.shiftUuids = selectedShiftUuids;
    chosen.pointIds = pointModel->idsByUuids(selectedPointUuids);
    chosen.comparisonPeriodName = comparisonPeriodName;
    return chosen;
}

QPair<QDateTime, QDateTime> AppEnv::shiftsBounds(const QList<QString>& shiftUuids,
                                                 const QDateTime& now) const
{
    return shiftModel->periodBoundsByUuids(shiftUuids, now);
}

// The cards show the bounds before the comparison's answers come, if they ever do.
void AppEnv::setPreviousPeriod(const QDateTime& start, const QDateTime& end)
{
    if (start == previousPeriodStart && end == previousPeriodEnd)
        return;
    previousPeriodStart = start;
    previousPeriodEnd = end;
    notify(Figures);
}

#pragma once

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

// What the owner-API client reads of the user's choice. It only reads: answers reach the state
// through the core. Lives in api, below the account state that implements it, so the client
// never includes the core.
class IOwnerSelection
{
public:
    // The choice of the moment: the period, whether it filters, the shifts and the points.
    struct Chosen
    {
        QDateTime periodStart;
        QDateTime periodEnd;
        bool usePeriodFilter = true;
        QList<QString> shiftUuids;
        // Ids of the chosen points as the points list resolves them.
        QList<int> pointIds;
        // "День", "Неделя", "Месяц" or "Год": how far back the comparison period lies.
        QString comparisonPeriodName;
    };

    virtual Chosen chosenSelection() const = 0;
    // The span of the given shifts, one still open ending at `now`; invalid moments when it is
    // not known.
    virtual QPair<QDateTime, QDateTime> shiftsBounds(const QList<QString>& shiftUuids,
                                                     const QDateTime& now) const = 0;

protected:
    IOwnerSelection() = default;
    // Never destroyed through the interface.
    ~IOwnerSelection() = default;
    IOwnerSelection(const IOwnerSelection&) = default;
    IOwnerSelection& operator=(const IOwnerSelection&) = default;
};

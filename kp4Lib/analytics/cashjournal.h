#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// The cash journal of the points' current shifts: openings, closings and cash transactions,
// newest first, with each point's cash and cashless takings and the business total.
class CashJournal
{
public:
    // What the journal needs to know of one point and its current shift.
    struct PointShift
    {
        int pointId = 0;
        int shiftNumber = 0;
        QString shiftUuid;
        qint64 openedAt = 0; // epoch seconds, 0 when none
        qint64 closedAt = 0;
        qint64 openingAmount = 0;
        QString openingComment;
        qint64 closingAmount = 0;
        QString closingComment;
    };

    // Titles by transaction type ("replenishment", "expense").
    explicit CashJournal(const QHash<QString, QString>& typeTitles);

    // {"transactions": entries newest first, "pointsAmounts": per point, then the total}.
    QJsonObject build(const QJsonArray& shifts, const QList<PointShift>& points) const;

    // Entries newest first by "processed_at"; undated ones last.
    static void sortNewestFirst(QJsonArray& entries);

private:
    void addShiftEntries(const PointShift& point, QList<QJsonObject>& entries) const;
    QJsonObject takings(const PointShift& point, const QJsonArray& shifts,
                        QList<QJsonObject>& entries) const;

    QHash<QString, QString> m_typeTitles;
};

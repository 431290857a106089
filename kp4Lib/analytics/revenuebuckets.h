#pragma once

#include "entities/wallclock.h"

#include <QDateTime>
#include <QJsonArray>
#include <QList>
#include <QSet>
#include <QString>

// Revenue over time: hours of one day, days, weeks or calendar months of a longer period.
class RevenueBuckets
{
public:
    // The kind of the columns, the days each holds and how many there are.
    struct Shape
    {
        QString type;
        int step = 1;
        int count = 24;

        bool operator==(const Shape& other) const
        {
            return type == other.type && step == other.step && count == other.count;
        }
    };

    // `fixed` is false when neither a period nor shifts bound the figures: orders then fall
    // into the hours of the day, whatever their date.
    RevenueBuckets(const QDateTime& start, const QDateTime& end, bool fixed);
    // The columns of `shape` laid from `start` on: a comparison period takes the current
    // period's, so the two series stand column for column whatever their own lengths. What
    // falls past the last column counts in none. A period that is not fixed keeps its hours.
    RevenueBuckets(const QDateTime& start, const QDateTime& end, bool fixed, const Shape& shape);

    // Only orders of these points and shifts count (an empty list counts all).
    void setSelection(const QList<QString>& pointUuids, const QList<QString>& shiftUuids);

    QString bucketType() const { return m_type; }
    int bucketCount() const { return m_count; }
    Shape shape() const { return {m_type, m_step, m_count}; }

    // {"bucketType", "bucketKey", "label", "revenue"} per bucket, from the paid amounts of
    // flat orders.
    QJsonArray aggregate(const QJsonArray& flatOrders) const;

    // The bucket a moment falls into, or -1 when it falls into none (invalid, or outside a
    // fixed period). Leaves the selection to the caller.
    int bucketFor(const WallClock& moment) const;
    // The entries of aggregate() for sums of bucketCount() buckets.
    QJsonArray toJson(const QList<qint64>& sums) const;

private:
    int bucketOf(const WallClock& moment) const;
    QString labelOf(int bucket) const;

    QString m_type;
    int m_step = 1;
    int m_count = 24;
    bool m_fixed = false;
    WallClock m_start;
    WallClock m_end;
    QSet<QString> m_points;
    QSet<QString> m_shifts;
};

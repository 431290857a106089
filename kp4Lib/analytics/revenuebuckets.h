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
    // The kind of the columns and the days each holds; how many there are follows the period.
    struct Shape
    {
        QString type;
        int step = 1;

        bool operator==(const Shape& other) const
        {
            return type == other.type && step == other.step;
        }
    };

    // `fixed` is false when neither a period nor shifts bound the figures: orders then fall
    // into the hours of the day, whatever their date.
    RevenueBuckets(const QDateTime& start, const QDateTime& end, bool fixed);
    // Columns of `shape`'s kind laid from `start` on, as many as the period's own days take, so
    // every day of it falls in one: a comparison period takes the current period's kind, and
    // the two series stand like beside like whatever their lengths. A period that is not fixed
    // keeps its hours.
    RevenueBuckets(const QDateTime& start, const QDateTime& end, bool fixed, const Shape& shape);

    // Only orders of these points and shifts count (an empty list counts all).
    void setSelection(const QList<QString>& pointUuids, const QList<QString>& shiftUuids);

    QString bucketType() const { return m_type; }
    int bucketCount() const { return m_count; }
    Shape shape() const { return {m_type, m_step}; }

    // {"bucketType", "bucketKey", "label", "revenue"} per bucket, from the paid amounts of
    // flat orders.
    QJsonArray aggregate(const QJsonArray& flatOrders) const;

    // The bucket a moment falls into, or -1 when it falls into none (invalid, or outside a
    // fixed period). Leaves the selection to the caller.
    int bucketFor(const WallClock& moment) const;
    // The entries of aggregate() for sums of bucketCount() buckets.
    QJsonArray toJson(const QList<qint64>& sums) const;

private:
    // The columns the period's days take in the kind chosen.
    int columnCount() const;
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

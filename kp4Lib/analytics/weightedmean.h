#pragma once

#include "entities/saturating.h"

#include <QtGlobal>

// A mean weighted by a second figure (food cost by revenue), 0 while no value has a weight above
// 0. A value whose weight is 0 or less takes no part (a refund-only shift sold nothing), so the
// mean stays between the values that count. Percentages of several shifts or points are never
// added up.
class WeightedMean
{
public:
    void add(qint64 value, qint64 weight)
    {
        if (weight <= 0)
            return;
        addSaturating(m_weightedSum, multiplySaturating(value, weight));
        addSaturating(m_weight, weight);
    }
    qint64 mean() const;

private:
    qint64 m_weightedSum = 0;
    qint64 m_weight = 0;
};

// Integer division truncated toward zero, 0 when the divisor is 0 or less (average receipt).
inline qint64 averageOf(qint64 sum, qint64 count)
{
    return count > 0 ? sum / count : 0;
}

#pragma once

#include "entities/saturating.h"

#include <QtGlobal>

#include <limits>

// A mean weighted by a second figure (food cost by revenue), 0 while no value has a weight above
// 0. A value whose weight is 0 or less takes no part (a refund-only shift sold nothing), so the
// mean stays between the values that count. Percentages of several shifts or points are never
// added up.
//
// The weighted sum and the weights are held in 128 bits, so no product or sum of 64-bit figures
// passes their end (a value times a weight is below 2^126). The one saturating rule is the
// mean's own: whatever the sums, it lies between the smallest and the largest value that
// counted, never a plausible figure made by a sum stopped at its end.
class WeightedMean
{
public:
    void add(qint64 value, qint64 weight);
    qint64 mean() const;

private:
    __extension__ typedef __int128 Wide;

    Wide m_weightedSum = 0;
    Wide m_weight = 0;
    qint64 m_lowest = std::numeric_limits<qint64>::max();
    qint64 m_highest = std::numeric_limits<qint64>::min();
};

// Integer division truncated toward zero, 0 when the divisor is 0 or less (average receipt).
inline qint64 averageOf(qint64 sum, qint64 count)
{
    return count > 0 ? sum / count : 0;
}

#include "analytics/weightedmean.h"

qint64 WeightedMean::mean() const
{
    if (m_weight <= 0)
        return 0;
    // Rounded to the nearest hundredth of a percent, halves away from zero, without a sum that
    // could pass the end of 64 bits.
    const qint64 quotient = m_weightedSum / m_weight;
    const qint64 remainder = m_weightedSum % m_weight;
    const qint64 size = remainder < 0 ? -remainder : remainder;
    if (size < m_weight - size)
        return quotient;
    return remainder < 0 ? quotient - 1 : quotient + 1;
}

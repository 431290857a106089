#include "weightedmean.h"

qint64 WeightedMean::mean() const
{
    if (m_weight <= 0)
        return 0;
    // Rounded to the nearest hundredth of a percent rather than truncated.
    const qint64 half = m_weight / 2;
    return m_weightedSum >= 0 ? (m_weightedSum + half) / m_weight
                              : -((-m_weightedSum + half) / m_weight);
}

#include "analytics/weightedmean.h"

#include <algorithm>

namespace {

__extension__ typedef __int128 Wide;

constexpr Wide kWideMax = ((Wide(1) << 126) - 1) * 2 + 1;

// Adds, stopped at the 128-bit ends: reached only past 2^63 products of the largest figures.
void addStopped(Wide& into, Wide value)
{
    Wide sum = 0;
    if (!__builtin_add_overflow(into, value, &sum))
        into = sum;
    else
        into = value < 0 ? -kWideMax - 1 : kWideMax;
}

} // namespace

void WeightedMean::add(qint64 value, qint64 weight)
{
    if (weight <= 0)
        return;
    addStopped(m_weightedSum, Wide(value) * Wide(weight));
    addStopped(m_weight, Wide(weight));
    m_lowest = std::min(m_lowest, value);
    m_highest = std::max(m_highest, value);
}

qint64 WeightedMean::mean() const
{
    if (m_weight <= 0)
        return 0;
    // Rounded to the nearest hundredth of a percent, halves away from zero, without a sum that
    // could pass the end of the sums.
    const Wide quotient = m_weightedSum / m_weight;
    const Wide remainder = m_weightedSum % m_weight;
    const Wide size = remainder < 0 ? -remainder : remainder;
    Wide rounded = quotient;
    if (size >= m_weight - size)
        rounded = remainder < 0 ? quotient - 1 : quotient + 1;
    return qint64(std::clamp(rounded, Wide(m_lowest), Wide(m_highest)));
}

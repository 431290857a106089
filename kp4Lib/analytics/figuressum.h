#pragma once

#include "analytics/weightedmean.h"

class SalesFigures;

// Adds the current figures of points into one sum: the whole business, or the chosen points.
// Food cost is a percentage, so the sum holds the revenue-weighted mean of it.
class FiguresSum
{
public:
    // Adds onto what `sum` already holds.
    explicit FiguresSum(SalesFigures& sum);

    void add(const SalesFigures& figures);
    // Writes the food cost and the average receipt of what has been added.
    void finish();

private:
    SalesFigures& m_sum;
    WeightedMean m_foodCost;
};

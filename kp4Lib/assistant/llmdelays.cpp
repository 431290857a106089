#include "llmdelays.h"

#include <QtGlobal>

#include <cmath>

double LlmDelays::s_factor = 1.0;

int LlmDelays::scaled(int ms)
{
    return qMax(0, int(std::lround(ms * s_factor)));
}

void LlmDelays::setFactor(double factor)
{
    s_factor = factor > 0 ? factor : 1.0;
}

double LlmDelays::factor()
{
    return s_factor;
}

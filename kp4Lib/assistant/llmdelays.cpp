#include "llmdelays.h"

#include <QtGlobal>

#include <cmath>

double LlmDelays::s_factor = 1.0;
double LlmDelays::s_limitFactor = 1.0;

namespace {

int scale(int ms, double factor)
{
    return qMax(0, int(std::lround(ms * factor)));
}

} // namespace

int LlmDelays::scaled(int ms)
{
    return scale(ms, s_factor);
}

void LlmDelays::setFactor(double factor)
{
    s_factor = factor > 0 ? factor : 1.0;
}

double LlmDelays::factor()
{
    return s_factor;
}

int LlmDelays::limit(int ms)
{
    return scale(ms, s_limitFactor);
}

void LlmDelays::setLimitFactor(double factor)
{
    s_limitFactor = factor > 0 ? factor : 1.0;
}

double LlmDelays::limitFactor()
{
    return s_limitFactor;
}

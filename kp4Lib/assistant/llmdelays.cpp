/*
 * Scales milliseconds by a process-wide factor, rounding to nearest, never below 0.
 */
#include "assistant/llmdelays.h"

#include <QtGlobal>

#include <cmath>

double LlmDelays::s_factor = 1.0;
double LlmDelays::s_limitFactor = 1.0;

int LlmDelays::scale(int ms, double factor)
{
    return qMax(0, int(std::lround(ms * factor)));
}

#pragma once

#include <QVariant>

// A value of the same type as `held` that differs from it, for the kinds AppEnv's state
// properties hold (text, flag, number, moment, JSON list or object); an invalid QVariant for any
// other kind. Tests and benchmarks write it to see which signals a change wakes.
QVariant differentValue(const QVariant& held);

#pragma once

#include "testenvironment.h"

#include <QObject>

// The clock that drives Qt Quick's animations, transitions and QML Timers, for a test to wait
// on instead of on wall time: by the time it has ticked, an animation started before has
// moved and a zero-interval Timer started before has fired. The QML tests reach it as the
// singleton `AnimationClock` of module "kp4Test".
class AnimationClock : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Keeps the event loop running until the clock has ticked `count` times after the call;
    // false when it has not within the time limit.
    static bool wait(int count, int timeoutMs = kHangMs);
    Q_INVOKABLE bool waitForTicks(int count) const { return wait(count); }
};

#include "animationclock.h"

#include <QAbstractAnimation>
#include <QtCore/qtestsupport_core.h>

namespace {

// An animation without end that counts the clock's ticks.
class TickCounter : public QAbstractAnimation
{
public:
    int duration() const override { return -1; }
    int ticks = 0;

protected:
    void updateCurrentTime(int) override { ++ticks; }
};

} // namespace

bool AnimationClock::wait(int count, int timeoutMs)
{
    TickCounter counter;
    counter.start();
    // Starting sets the time to 0 at once; only the ticks after that are the clock's.
    const int started = counter.ticks;
    return QTest::qWaitFor([&] { return counter.ticks - started >= count; }, timeoutMs);
}

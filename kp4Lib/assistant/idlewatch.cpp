/*
 * Adds up silence tick by tick and emits `expired` once the sum reaches the limit. Each watch
 * enters itself in a shared list while it lives, which is how `expireAll` finds it.
 */
#include "assistant/idlewatch.h"

#include <QList>
#include <QPointer>
#include <QtGlobal>

namespace {

constexpr int kTicksPerLimit = 10;

// The watches of the window's thread, for expireAll.
QList<IdleWatch*>& watches()
{
    static QList<IdleWatch*> all;
    return all;
}

} // namespace

IdleWatch::IdleWatch(QObject* parent)
    : QObject(parent)
{
    m_ticker.setTimerType(Qt::PreciseTimer);
    connect(&m_ticker, &QTimer::timeout, this, &IdleWatch::tick);
    watches().append(this);
}

IdleWatch::~IdleWatch()
{
    watches().removeOne(this);
}

void IdleWatch::expireAll()
{
    // Held weakly, since a handler of an earlier `expired` may delete a later watch.
    QList<QPointer<IdleWatch>> counting;
    for (IdleWatch* watch : std::as_const(watches())) {
        if (watch->isActive())
            counting.append(watch);
    }
    // A handler may end or start other watches: each one counting now expires once.
    for (const QPointer<IdleWatch>& watch : counting) {
        if (!watch || !watch->isActive())
            continue;
        watch->m_ticker.stop();
        emit watch->expired();
    }
}

void IdleWatch::start(int limitMs)
{
    m_limitMs = qMax(1, limitMs);
    m_silentMs = 0;
    m_ticker.start(int(qMax<qint64>(1, m_limitMs / kTicksPerLimit)));
    m_sinceTick.start();
}

void IdleWatch::stop()
{
    m_ticker.stop();
}

void IdleWatch::tick()
{
    const qint64 interval = m_ticker.interval();
    // With a limit of 30000 ms the interval is 3000, so a tick arriving after 60000 ms adds only
    // 6000 to the silence.
    m_silentMs += qMin(m_sinceTick.restart(), 2 * interval);
    if (m_silentMs < m_limitMs)
        return;
    m_ticker.stop();
    emit expired();
}

#include "assistant/idlewatch.h"

#include <QtGlobal>

namespace {

constexpr int kTicksPerLimit = 10;

} // namespace

IdleWatch::IdleWatch(QObject* parent)
    : QObject(parent)
{
    m_ticker.setTimerType(Qt::PreciseTimer);
    connect(&m_ticker, &QTimer::timeout, this, &IdleWatch::tick);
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
    m_silentMs += qMin(m_sinceTick.restart(), 2 * interval);
    if (m_silentMs < m_limitMs)
        return;
    m_ticker.stop();
    emit expired();
}

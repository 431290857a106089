#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

// A time-out for silence that counts only the time the event loop runs: it ticks a tenth of
// its limit at a time, and a tick that comes late (the window was busy laying out, or the
// machine stalled) counts as two ticks at most. Data that waited in the queue during a stall
// is read before the silence can reach the limit, so a stall never passes for silence.
class IdleWatch : public QObject
{
    Q_OBJECT

public:
    explicit IdleWatch(QObject* parent = nullptr);
    ~IdleWatch() override;

    // Every watch counting now reaches its limit at once, as if the silence had lasted it.
    // Only for tests, which drive the time-out with it instead of waiting for it.
    static void expireAll();

    // (Re)starts counting silence from zero.
    void start(int limitMs);
    void stop();
    bool isActive() const { return m_ticker.isActive(); }

signals:
    void expired();

private:
    void tick();

    QTimer m_ticker;
    QElapsedTimer m_sinceTick;
    qint64 m_limitMs = 0;
    qint64 m_silentMs = 0;
};

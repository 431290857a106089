#include "shooter.h"

#include <QImage>
#include <QQuickWindow>
#include <QTextStream>

namespace {

// An animation draws a frame every few milliseconds; a window this long without one is still,
// and longer than the interface's own short timers (a card brought into view after 220 ms).
constexpr int kStillMs = 250;

} // namespace

Shooter::Shooter(QQuickWindow* window, const QDir& output)
    : m_window(window)
    , m_output(output)
{
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(kStillMs);
    m_longest.setSingleShot(true);
    connect(&m_quiet, &QTimer::timeout, this, [this] {
        // The state's own change is on screen only once a frame has been drawn after it.
        if (m_framed)
            settled();
        else
            m_quiet.start();
    });
    connect(&m_longest, &QTimer::timeout, this, &Shooter::settled);
    if (m_window)
        connect(m_window, &QQuickWindow::frameSwapped, this, &Shooter::onFrame);
}

void Shooter::waitForStill(int longestMs)
{
    m_waiting = true;
    m_framed = false;
    m_longest.start(longestMs);
    m_quiet.start();
    if (m_window)
        m_window->update();
}

void Shooter::onFrame()
{
    if (!m_waiting)
        return;
    m_framed = true;
    m_quiet.start();
}

void Shooter::settled()
{
    if (!m_waiting)
        return;
    m_waiting = false;
    m_quiet.stop();
    m_longest.stop();
    emit still();
}

bool Shooter::save(const QString& name)
{
    const QString path = m_output.filePath(name + QLatin1String(".png"));
    const QImage frame = m_window ? m_window->grabWindow() : QImage();
    if (frame.isNull() || !frame.save(path)) {
        QTextStream(stderr) << "could not write " << path << '\n';
        return false;
    }
    QTextStream(stdout) << path << '\n';
    return true;
}

void Shooter::finish(bool ok)
{
    emit finished(ok);
}

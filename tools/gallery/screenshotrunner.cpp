/*
 * Walks all pages in one theme, then in the next, driven by a single step counter. showNext() sets
 * theme and page and starts a timer; capture() saves the frame and calls showNext() again. A
 * failed save is remembered while the walk goes on, but a lost window ends it.
 */
#include "screenshotrunner.h"

#include <QImage>
#include <QQuickWindow>
#include <QTextStream>
#include <QTimer>

namespace {
// Long enough for the page's images to load and its popups to open; the spinner keeps turning.
constexpr int settleMs = 700;
} // namespace

ScreenshotRunner::ScreenshotRunner(QQuickWindow* window, int pageCount, const QDir& output)
    : m_window(window), m_output(output), m_pageCount(pageCount)
{
}

void ScreenshotRunner::start()
{
    QTimer::singleShot(settleMs, this, &ScreenshotRunner::showNext);
}

void ScreenshotRunner::showNext()
{
    ++m_step;
    // With 5 pages, step 7 is page 2 in light and step 10 ends the walk. Zero pages end it here,
    // before the divisions below.
    if (!m_window || m_step >= m_pageCount * m_themes.size()) {
        emit finished(m_ok && m_window);
        return;
    }
    m_window->setProperty("themeName", m_themes.at(m_step / m_pageCount));
    m_window->setProperty("page", m_step % m_pageCount);
    QTimer::singleShot(settleMs, this, &ScreenshotRunner::capture);
}

void ScreenshotRunner::capture()
{
    if (!m_window) {
        emit finished(false);
        return;
    }
    const QString name = QStringLiteral("%1-%2-%3.png")
                             .arg(m_step % m_pageCount, 2, 10, QLatin1Char('0'))
                             .arg(m_window->property("pageName").toString(),
                                  m_themes.at(m_step / m_pageCount));
    const QImage frame = m_window->grabWindow();
    const QString path = m_output.filePath(name);
    if (frame.isNull() || !frame.save(path)) {
        QTextStream(stderr) << "could not write " << path << '\n';
        m_ok = false;
    } else {
        QTextStream(stdout) << path << '\n';
    }
    showNext();
}

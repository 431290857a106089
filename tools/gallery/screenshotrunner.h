#pragma once

#include <QDir>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QQuickWindow;

// Walks the gallery through every page in both themes and saves each frame as a PNG.
class ScreenshotRunner : public QObject
{
    Q_OBJECT

public:
    ScreenshotRunner(QQuickWindow* window, int pageCount, const QDir& output);

    void start();

signals:
    void finished(bool ok);

private:
    void showNext();
    void capture();

    QPointer<QQuickWindow> m_window;
    QDir m_output;
    QStringList m_themes{QStringLiteral("dark"), QStringLiteral("light")};
    int m_pageCount = 0;
    int m_step = -1;
    bool m_ok = true;
};

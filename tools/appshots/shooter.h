#pragma once

#include <QDir>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QQuickWindow;

// Saves the window's current frame as "<name>.png" in the output folder once the window has
// stopped drawing, and hears the end of the walk.
class Shooter : public QObject
{
    Q_OBJECT

public:
    Shooter(QQuickWindow* window, const QDir& output);

    // Emits `still` once the window has drawn no frame for a short while, or after `longestMs`
    // if something keeps drawing (a spinner): a picture waits only for what moves.
    Q_INVOKABLE void waitForStill(int longestMs);
    Q_INVOKABLE bool save(const QString& name);
    Q_INVOKABLE void finish(bool ok);

signals:
    void still();
    void finished(bool ok);

private:
    void onFrame();
    void settled();

    QPointer<QQuickWindow> m_window;
    QDir m_output;
    QTimer m_quiet;
    QTimer m_longest;
    bool m_waiting = false;
    bool m_framed = false;
};

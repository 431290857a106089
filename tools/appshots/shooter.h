#pragma once

#include <QDir>
#include <QObject>
#include <QPointer>

class QQuickWindow;

// Saves the window's current frame as "<name>.png" in the output folder, and hears the end of
// the walk.
class Shooter : public QObject
{
    Q_OBJECT

public:
    Shooter(QQuickWindow* window, const QDir& output);

    Q_INVOKABLE bool save(const QString& name);
    Q_INVOKABLE void finish(bool ok);

signals:
    void finished(bool ok);

private:
    QPointer<QQuickWindow> m_window;
    QDir m_output;
};

#include "shooter.h"

#include <QImage>
#include <QQuickWindow>
#include <QTextStream>

Shooter::Shooter(QQuickWindow* window, const QDir& output)
    : m_window(window)
    , m_output(output)
{}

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

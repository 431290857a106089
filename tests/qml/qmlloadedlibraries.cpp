/*
 * Lists files mapped into the test process by reading Linux's /proc/self/maps anew on each
 * matching() call, so a library loaded between two calls appears in the second.
 */
#include "qmlloadedlibraries.h"

#include <QFile>
#include <QJSEngine>
#include <QQmlEngine>

namespace {

QmlLoadedLibraries* g_instance = nullptr;

} // namespace

void QmlLoadedLibraries::install()
{
    if (g_instance)
        return;
    g_instance = new QmlLoadedLibraries;
    qmlRegisterSingletonType<QmlLoadedLibraries>("kp4Test", 1, 0, "LoadedLibraries",
                                                 &QmlLoadedLibraries::create);
}

QStringList QmlLoadedLibraries::matching(const QString& part) const
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    // An unreadable map gives the same empty list as no match.
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    QStringList found;
    // Each line: address, permissions, offset, device, inode, then the path (if any).
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const qsizetype slash = line.indexOf('/');
        // Entries such as [heap] have no slash and name no file.
        if (slash < 0)
            continue;
        const QString path = QString::fromUtf8(line.mid(slash));
        // A library is usually mapped in several segments, each with its own line, hence the check
        // for repeats.
        if (path.contains(part, Qt::CaseInsensitive) && !found.contains(path))
            found.append(path);
    }
    return found;
}

QObject* QmlLoadedLibraries::create(QQmlEngine*, QJSEngine*)
{
    QJSEngine::setObjectOwnership(g_instance, QJSEngine::CppOwnership);
    return g_instance;
}

#pragma once

#include <QObject>
#include <QStringList>

class QQmlEngine;
class QJSEngine;

// The shared objects mapped into the test process, from /proc/self/maps: the QML tests check
// what the interface made the process load. The singleton `LoadedLibraries` of module
// "kp4Test".
class QmlLoadedLibraries : public QObject
{
    Q_OBJECT

public:
    static void install();

    // The mapped files whose path holds `part` (case-insensitive), each once.
    Q_INVOKABLE QStringList matching(const QString& part) const;

private:
    QmlLoadedLibraries() = default;
    static QObject* create(QQmlEngine*, QJSEngine*);
};

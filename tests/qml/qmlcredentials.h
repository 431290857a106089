#pragma once

#include <QObject>
#include <QString>

class QQmlEngine;
class QJSEngine;

// The tests' in-memory credential store as the QML tests see it: its next writes or removals
// refused, as a locked keychain refuses them. The singleton `FakeCredentials` of module
// "kp4Test".
class QmlCredentials : public QObject
{
    Q_OBJECT

public:
    static void install();

    Q_INVOKABLE void refuseWrites(int count);
    Q_INVOKABLE void refuseRemovals(int count);
    // The texts the refusals are told with.
    Q_INVOKABLE QString writeRefused() const;
    Q_INVOKABLE QString removalRefused() const;

private:
    QmlCredentials() = default;
    static QObject* create(QQmlEngine*, QJSEngine*);
};

#pragma once

#include <QObject>
#include <QStringList>

class QQmlEngine;
class QJSEngine;

// The QML tests' view of the inputs under an object, reached through its whole object tree
// (what it owns and its visual children alike): `held` names every input that holds text, a
// choice or a scroll position, `fill` puts one in each as an owner would. A compound input
// (`restKeptInputs()` with `keptInputsAtRest`) counts as one. The singleton `HeldInputs` of
// module "kp4Test".
class QmlHeldInputs : public QObject
{
    Q_OBJECT

public:
    static void install();

    Q_INVOKABLE static QStringList held(QObject* root);
    // Types into every editable text, scrolls every list down and picks the second entry of
    // every choice box; returns how many inputs it filled.
    Q_INVOKABLE static int fill(QObject* root, const QString& text);

private:
    QmlHeldInputs() = default;
    static QObject* create(QQmlEngine*, QJSEngine*);
};

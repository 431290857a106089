#pragma once

#include <QObject>
#include <QString>

class QQmlEngine;
class QJSEngine;

// The objects alive in the test process, whether in a window's items or let go of and waiting
// to be deleted (a view's released delegates are deleted from the event loop, after the frame
// that released them): the QML tests bound how many of a kind live at once. The singleton
// `LiveObjects` of module "kp4Test".
class QmlLiveObjects : public QObject
{
    Q_OBJECT

public:
    static void install();

    // The live objects whose class name begins with `prefix` (a QML type's class is named after
    // its file: "AiAnswerPart_QMLTYPE_…").
    Q_INVOKABLE int count(const QString& prefix) const;

private:
    QmlLiveObjects() = default;
    static QObject* create(QQmlEngine*, QJSEngine*);
};

/*
 * Counts the live objects of a class for QML tests. count() gathers a set from the application
 * object and from each window, with collect() following object children and visual children, then
 * compares class names with the prefix.
 */
#include "qmlliveobjects.h"

#include <QGuiApplication>
#include <QJSEngine>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>

namespace {

QmlLiveObjects* g_instance = nullptr;

// `object` and everything under it, by the objects' parents and the items' parents: a view's
// delegates have an item parent but may have no object parent.
void collect(QObject* object, QSet<QObject*>& found)
{
    // An item can be reached both as an object child and as a visual child; the set keeps it from
    // being counted twice and stops the recursion there.
    if (!object || found.contains(object))
        return;
    found.insert(object);
    for (QObject* child : object->children())
        collect(child, found);
    if (auto* item = qobject_cast<QQuickItem*>(object)) {
        for (QQuickItem* child : item->childItems())
            collect(child, found);
    }
}

} // namespace

void QmlLiveObjects::install()
{
    if (g_instance)
        return;
    g_instance = new QmlLiveObjects;
    qmlRegisterSingletonType<QmlLiveObjects>("kp4Test", 1, 0, "LiveObjects",
                                             &QmlLiveObjects::create);
}

int QmlLiveObjects::count(const QString& prefix) const
{
    QSet<QObject*> found;
    collect(QCoreApplication::instance(), found);
    for (QWindow* window : QGuiApplication::allWindows()) {
        collect(window, found);
        if (auto* quick = qobject_cast<QQuickWindow*>(window))
            collect(quick->contentItem(), found);
    }
    const QByteArray name = prefix.toLatin1();
    int count = 0;
    for (const QObject* object : std::as_const(found)) {
        // Only the first name.size() characters are compared, case included, so "AiAnswer" also
        // counts "AiAnswerPart_QMLTYPE_3", and an empty prefix counts everything found.
        if (qstrncmp(object->metaObject()->className(), name.constData(), name.size()) == 0)
            ++count;
    }
    return count;
}

QObject* QmlLiveObjects::create(QQmlEngine*, QJSEngine*)
{
    QJSEngine::setObjectOwnership(g_instance, QJSEngine::CppOwnership);
    return g_instance;
}

#include "platform/keptinputs.h"

#include <QMetaObject>
#include <QPointer>
#include <QQuickItem>
#include <QSet>
#include <QVariant>

namespace {

bool isCompound(const QObject* object)
{
    return object->metaObject()->indexOfMethod("restKeptInputs()") >= 0;
}

// One input brought back to rest; anything else is left as it is.
void clearOne(QObject* object)
{
    if (object->inherits("QQuickTextInput") || object->inherits("QQuickTextEdit")) {
        if (!object->property("readOnly").toBool()
            && !object->property("text").toString().isEmpty())
            object->setProperty("text", QString());
    } else if (object->inherits("QQuickComboBox")) {
        if (object->property("currentIndex").toInt() > 0)
            object->setProperty("currentIndex", 0);
    }
    // A list stands at its top; across, a list is a row of pages or chips whose place another
    // part may own (the tabs' view).
    if (object->inherits("QQuickFlickable"))
        object->setProperty("contentY", object->property("originY"));
}

void clearTree(QObject* object, QSet<QObject*>& seen)
{
    if (!object || seen.contains(object))
        return;
    seen.insert(object);
    if (isCompound(object)) {
        QMetaObject::invokeMethod(object, "restKeptInputs");
        return;
    }
    clearOne(object);
    // Guarded copies: clearing may make or drop objects (a filtered list's delegates).
    QList<QPointer<QObject>> next;
    for (QObject* child : object->children())
        next.append(child);
    if (auto* item = qobject_cast<QQuickItem*>(object)) {
        for (QQuickItem* child : item->childItems())
            next.append(child);
    }
    for (const QPointer<QObject>& child : std::as_const(next))
        clearTree(child.data(), seen);
}

} // namespace

void KeptInputs::clear(QObject* root)
{
    QSet<QObject*> seen;
    clearTree(root, seen);
}

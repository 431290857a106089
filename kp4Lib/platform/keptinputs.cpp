#include "platform/keptinputs.h"

#include <QMetaObject>
#include <QPointer>
#include <QQuickItem>
#include <QSet>
#include <QVariant>

#include <functional>

namespace {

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
    // part may own (the tabs' view). One already at its top is left alone: setting its place
    // stops what moves it, and the tabs' view would halt in the middle of its slide.
    if (object->inherits("QQuickFlickable")) {
        const QVariant top = object->property("originY");
        if (!qFuzzyCompare(object->property("contentY").toReal(), top.toReal()))
            object->setProperty("contentY", top);
    }
}

void walk(QObject* object, QSet<QObject*>& seen, const std::function<void(QObject*)>& visit)
{
    if (!object || seen.contains(object))
        return;
    seen.insert(object);
    visit(object);
    if (KeptInputs::isCompound(object))
        return;
    // Guarded copies: a visit may make or drop objects (a filtered list's delegates).
    QList<QPointer<QObject>> next;
    for (QObject* child : object->children())
        next.append(child);
    if (auto* item = qobject_cast<QQuickItem*>(object)) {
        for (QQuickItem* child : item->childItems())
            next.append(child);
    }
    for (const QPointer<QObject>& child : std::as_const(next))
        walk(child.data(), seen, visit);
}

} // namespace

bool KeptInputs::isCompound(const QObject* object)
{
    return object->metaObject()->indexOfMethod("restKeptInputs()") >= 0;
}

void KeptInputs::forEachKept(QObject* root, const std::function<void(QObject*)>& visit)
{
    QSet<QObject*> seen;
    walk(root, seen, visit);
}

void KeptInputs::clear(QObject* root)
{
    forEachKept(root, [](QObject* object) {
        if (isCompound(object))
            QMetaObject::invokeMethod(object, "restKeptInputs");
        else
            clearOne(object);
    });
}

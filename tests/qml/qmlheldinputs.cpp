/*
 * Reports and fills the inputs below an object for QML tests. held() and fill() both let
 * KeptInputs walk the tree and run a callback on each kept object. For held(), heldBy() judges by
 * class and properties whether an input has left its resting state, and an empty string means it
 * has not.
 */
#include "qmlheldinputs.h"

#include "platform/keptinputs.h"

#include <QJSEngine>
#include <QQmlEngine>
#include <QVariant>

#include <functional>

namespace {

QmlHeldInputs* g_instance = nullptr;

bool isEditableText(const QObject* object)
{
    // inherits() matches class names, so no private Qt Quick header is needed and derived types
    // count too.
    return (object->inherits("QQuickTextInput") || object->inherits("QQuickTextEdit"))
           && !object->property("readOnly").toBool();
}

QString nameOf(const QObject* object)
{
    QString name = QString::fromLatin1(object->metaObject()->className());
    if (!object->objectName().isEmpty())
        name += QLatin1Char(' ') + object->objectName();
    return name;
}

QString heldBy(const QObject* object)
{
    // Asked first, so a compound input answers as a whole; one without the property reads as not
    // at rest.
    if (KeptInputs::isCompound(object))
        return object->property("keptInputsAtRest").toBool() ? QString()
                                                             : QStringLiteral("not at rest");
    if (isEditableText(object)) {
        const QString text = object->property("text").toString();
        return text.isEmpty() ? QString() : QStringLiteral("text \"%1\"").arg(text);
    }
    // Index 0, the first entry, and -1, no entry, both count as untouched.
    if (object->inherits("QQuickComboBox") && object->property("currentIndex").toInt() > 0)
        return QStringLiteral("entry %1").arg(object->property("currentIndex").toInt());
    if (object->inherits("QQuickAbstractButton") && object->property("checkable").toBool()
        && object->property("checked").toBool())
        return QStringLiteral("checked");
    // The top of a list is originY, which need not be 0: with originY -20, a contentY of -19.6 is
    // still at rest and -19 is scrolled.
    if (object->inherits("QQuickFlickable")
        && object->property("contentY").toReal() > object->property("originY").toReal() + 0.5)
        return QStringLiteral("scrolled to %1").arg(object->property("contentY").toReal());
    return {};
}

} // namespace

void QmlHeldInputs::install()
{
    if (g_instance)
        return;
    g_instance = new QmlHeldInputs;
    qmlRegisterSingletonType<QmlHeldInputs>("kp4Test", 1, 0, "HeldInputs", &QmlHeldInputs::create);
}

QObject* QmlHeldInputs::create(QQmlEngine*, QJSEngine*)
{
    QJSEngine::setObjectOwnership(g_instance, QJSEngine::CppOwnership);
    return g_instance;
}

QStringList QmlHeldInputs::held(QObject* root)
{
    QStringList found;
    KeptInputs::forEachKept(root, [&found](QObject* object) {
        const QString held = heldBy(object);
        if (!held.isEmpty())
            found.append(nameOf(object) + QLatin1String(": ") + held);
    });
    return found;
}

int QmlHeldInputs::fill(QObject* root, const QString& text)
{
    int filled = 0;
    KeptInputs::forEachKept(root, [&filled, &text](QObject* object) {
        if (KeptInputs::isCompound(object))
            return;
        if (isEditableText(object)) {
            object->setProperty("text", text);
            ++filled;
        } else if (object->inherits("QQuickComboBox")) {
            // Entry 0 would read as untouched in heldBy(), hence the second one.
            object->setProperty("currentIndex", 1);
            ++filled;
        }
        if (object->inherits("QQuickFlickable")) {
            // An offset of 40 lies well beyond the 0.5 that heldBy() tolerates.
            object->setProperty("contentY", object->property("originY").toReal() + 40);
            ++filled;
        }
    });
    return filled;
}

#pragma once

#include "core/appenv.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QMetaProperty>
#include <QVariantHash>

// The walk over every piece of state AppEnv shows, shared by the suites that compare it.
namespace EnvState {

// The properties a class of the project declares (not Qt's own bases'), by name.
inline QHash<QString, QMetaProperty> ownProperties(const QObject* object)
{
    QHash<QString, QMetaProperty> properties;
    for (const QMetaObject* meta = object->metaObject();
         meta && !QByteArray(meta->className()).startsWith('Q'); meta = meta->superClass()) {
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
            properties.insert(QString::fromLatin1(meta->property(i).name()), meta->property(i));
    }
    return properties;
}

inline QObject* objectProperty(const QObject* object, const QMetaProperty& property)
{
    return property.metaType().flags() & QMetaType::PointerToQObject
                   ? property.read(object).value<QObject*>()
                   : nullptr;
}

// Every piece of state the walk reaches: AppEnv's own properties (or another object's, such as
// the assistant's) and those of each object it holds (its models, the business, the point),
// named "model.property", and of the objects those hold ("model.listEnd.failed"); a model's
// rows as "model.rows".
inline QVariantHash stateOf(const QObject* env)
{
    QVariantHash state;
    const auto properties = ownProperties(env);
    for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
        QObject* held = objectProperty(env, it.value());
        if (!held) {
            state.insert(it.key(), it.value().read(env));
            continue;
        }
        const auto heldProperties = ownProperties(held);
        for (auto inner = heldProperties.cbegin(); inner != heldProperties.cend(); ++inner) {
            // An object a model holds (where its list ends) is walked as part of it.
            const QString name = it.key() + "." + inner.key();
            if (QObject* part = objectProperty(held, inner.value())) {
                const auto partProperties = ownProperties(part);
                for (auto own = partProperties.cbegin(); own != partProperties.cend(); ++own)
                    state.insert(name + "." + own.key(), own.value().read(part));
                continue;
            }
            state.insert(name, inner.value().read(held));
        }
        if (const auto* model = qobject_cast<const QAbstractItemModel*>(held))
            state.insert(it.key() + ".rows", model->rowCount());
    }
    return state;
}

// The entries of two walks that differ, "name: before -> after", for a failure's message.
inline QStringList differences(const QVariantHash& before, const QVariantHash& after)
{
    QStringList changed;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (before.value(it.key()) != it.value())
            changed.append(it.key() + ": " + before.value(it.key()).toString() + " -> "
                           + it.value().toString());
    }
    changed.sort();
    return changed;
}

} // namespace EnvState

#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>

// In platform: it acts on the interface's object tree, not on the account's data.
//
// The inputs of the pages and drawers the window keeps for the whole run belong to the
// account: `clear` brings every one of them under an object back to where a new page starts,
// so no text typed, entry chosen or list scrolled for one account is seen by the next. It walks
// the object tree (owned objects and visual children alike, so a page pushed onto a stack
// elsewhere is reached through its owner): an editable text is emptied, a choice box goes back
// to its first entry and a list to its top. A compound input that knows its own rest state
// (a function `restKeptInputs()`, as the filters' sections and the calendar have) is asked to go
// back to it, and what it holds is left to it.
class KeptInputs : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE static void clear(QObject* root);

    // Every object under root once, owned objects and visual children alike; a compound input
    // is visited, what it holds is left to it.
    static void forEachKept(QObject* root, const std::function<void(QObject*)>& visit);
    static bool isCompound(const QObject* object);
};

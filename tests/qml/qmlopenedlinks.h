#pragma once

#include <QObject>
#include <QStringList>

class QQmlEngine;
class QJSEngine;

// Stands in for the desktop's link handler in the QML tests: links the interface opens through
// the platform opener are recorded instead of launched. The singleton `OpenedLinks` of module
// "kp4Test".
class QmlOpenedLinks : public QObject
{
    Q_OBJECT

public:
    static void install();

    Q_INVOKABLE QStringList all() const { return m_links; }
    Q_INVOKABLE void clear() { m_links.clear(); }

private:
    QmlOpenedLinks() = default;
    static QObject* create(QQmlEngine*, QJSEngine*);

    QStringList m_links;
};

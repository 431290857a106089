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
    // Hands a notification link to the notification bridge, as the demo's "--open-link" does.
    Q_INVOKABLE void openNotification(const QString& link);

private:
    QmlOpenedLinks() = default;
    static QObject* create(QQmlEngine*, QJSEngine*);

    QStringList m_links;
};

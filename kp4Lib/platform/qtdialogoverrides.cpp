#include "platform/qtdialogoverrides.h"

#include <QQmlEngine>

namespace {

// Qt's file, as its dialogs' QML loads it, and the interface's file with the same interface.
struct Override
{
    const char* qt;
    const char* own;
};

constexpr Override kOverrides[] = {
        {"qrc:/qt-project.org/imports/QtQuick/Dialogs/quickimpl/qml/FileDialogDelegateLabel.qml",
         "qrc:/qt/qml/kp4App/KSUI/UIKit/KPFileDialogRowText.qml"},
};

} // namespace

QUrl QtDialogOverrides::intercept(const QUrl& url, DataType type)
{
    if (type != QmlFile)
        return url;
    const QString path = url.toString();
    for (const Override& entry : kOverrides) {
        if (path == QLatin1String(entry.qt))
            return QUrl(QString::fromLatin1(entry.own));
    }
    return url;
}

void QtDialogOverrides::install(QQmlEngine& engine)
{
    static QtDialogOverrides overrides;
    engine.addUrlInterceptor(&overrides);
}

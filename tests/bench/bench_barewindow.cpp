// The baseline of the start-up and memory benchmarks: a bare Qt Quick window that loads one
// Rectangle, with the application's style set up the same way. Prints its resident memory at
// its first frame and exits.
//   --controls   instead, the least sign-in window the interface's toolkit allows: a Qt Quick
//                Controls window in the Basic style with a label, three text fields and a
//                button, the floor under the application's own sign-in page

#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QQmlApplicationEngine engine;
    if (app.arguments().contains(QStringLiteral("--controls"))) {
        engine.loadData(R"(
import QtQuick
import QtQuick.Controls.Basic
ApplicationWindow {
    width: 400; height: 720; visible: true
    Column {
        anchors.centerIn: parent
        Label { text: "Вход" }
        TextField { placeholderText: "Домен" }
        TextField { placeholderText: "Эл. почта" }
        TextField { placeholderText: "Пароль"; echoMode: TextInput.Password }
        Button { text: "Войти" }
    }
})");
    } else {
        engine.loadData(R"(
import QtQuick
Window {
    width: 400; height: 720; visible: true
    Rectangle { anchors.fill: parent; color: "white" }
})");
    }
    auto* window = engine.rootObjects().isEmpty()
                           ? nullptr
                           : qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    if (!window)
        return 1;
    QObject::connect(window, &QQuickWindow::frameSwapped, &app, [] {
        QFile status(QStringLiteral("/proc/self/status"));
        if (status.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : status.readAll().split('\n')) {
                if (line.startsWith("VmRSS:"))
                    std::printf("rss_kib %s\n", line.mid(6).trimmed().split(' ').value(0).data());
            }
        }
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    return app.exec();
}

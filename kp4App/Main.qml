import QtQuick
import QtQuick.Window
import kp4Lib

Window {
    id: _window

    width: 375
    height: 812
    visible: true
    title: qsTr("Панель владельца")
    color: AppCore.env.theme === "light" ? "#FFFFFF" : "#15171A"

    Column {
        anchors.centerIn: parent
        spacing: 8

        Repeater {
            model: [
                "Домен: " + AppCore.env.domain,
                "Пользователь: " + AppCore.env.username,
                "Тема: " + AppCore.env.theme,
                "Версия: " + AppCore.env.versionName + "-" + AppCore.env.versionCode
            ]

            Text {
                required property string modelData

                text: modelData
                textFormat: Text.PlainText
                color: AppCore.env.theme === "light" ? "#15171A" : "#FFFFFF"
            }
        }
    }
}

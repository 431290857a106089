import QtQuick
import QtQuick.Controls
import kp4App

// The busy layer over a blurred copy of a colourful screen.
Item {
    id: _page

    Component.onCompleted: _dialog.open()

    Column {
        id: _content

        x: 16
        y: 12
        width: parent.width - 32
        spacing: 12

        Repeater {
            model: [Theme.colorBrand, Theme.colorGreen, Theme.colorOrange, Theme.colorRed, Theme.colorBrandLight]

            Rectangle {
                required property color modelData

                width: parent.width
                height: 96
                radius: 12
                color: modelData

                Label {
                    anchors.centerIn: parent
                    text: "Выручка 12 345,67 ₽"
                    color: Theme.colorTextButton
                    font.pixelSize: 22
                    font.weight: Font.Bold
                }
            }
        }
    }

    LoadingDialog {
        id: _dialog

        backgroundItem: _content
    }
}

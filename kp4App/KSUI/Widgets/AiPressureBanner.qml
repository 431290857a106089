import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"

// Offers to carry a conversation grown too long over into a new one. Its colours are fixed:
// it looks the same in both themes. Hidden, it takes no room.
Rectangle {
    id: _root

    signal continueClicked

    height: visible ? _column.height + DpiSettings.scaling(20) : 0
    color: Theme.colorOrangeLightest
    radius: DpiSettings.scaling(10)

    Column {
        id: _column

        x: DpiSettings.scaling(12)
        y: DpiSettings.scaling(10)
        width: _root.width - DpiSettings.scaling(24)
        spacing: DpiSettings.scaling(6)

        Label {
            width: _column.width
            wrapMode: Text.WordWrap
            text: qsTr("Диалог стал длинным. Продолжите в новом — контекст перенесётся.")
            color: Theme.colorTextDark
            font.pixelSize: DpiSettings.fontScaling(13)
        }

        Label {
            text: qsTr("Новый диалог с переносом контекста")
            color: Theme.colorBrandDark
            font.pixelSize: DpiSettings.fontScaling(13)
            font.weight: Font.DemiBold

            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: _root.continueClicked()
            }
        }
    }
}

import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"
import "../Features"

// Top bar of a page opened over the main page: back button, title and a red count badge.
// The page decides what "back" means.
Rectangle {
    id: _root

    property string pageName: ""
    property int notificationsCount: 0

    signal backClicked

    height: DpiSettings.scaling(48)
    color: Theme.colorBackgroundHeader

    Row {
        x: DpiSettings.scaling(8)
        width: _root.width - DpiSettings.scaling(16)
        height: _root.height
        spacing: DpiSettings.scaling(12)

        ImageButton {
            anchors.verticalCenter: parent.verticalCenter
            size: "xs"
            color: "transparent"
            source: "qrc:/icons/arrow-back-light.svg"
            onClicked: _root.backClicked()
        }

        Label {
            width: parent.width - DpiSettings.scaling(80)
            height: _root.height
            verticalAlignment: Text.AlignVCenter
            text: _root.pageName
            textFormat: Text.PlainText
            color: Theme.colorTextButton
            font.pixelSize: DpiSettings.scaling(16)
            font.weight: Font.Bold
        }

        Badge {
            anchors.verticalCenter: parent.verticalCenter
            width: DpiSettings.scaling(24)
            height: DpiSettings.scaling(20)
            visible: _root.notificationsCount !== 0
            bubbleColor: Theme.colorRed
            text: String(_root.notificationsCount)
            textColor: Theme.colorTextButton
            fontSize: DpiSettings.scaling(14)
            fontWeight: Font.Normal
            radius: DpiSettings.scaling(32)
        }
    }
}

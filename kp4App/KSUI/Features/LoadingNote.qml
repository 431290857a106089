import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"

// A line that says a read of the choice on screen is on its way where the figures it brings
// would stand (the comparison's, under its chips). Nothing (no height) while not `loading`.
Item {
    id: _root

    property bool loading: false
    property string text: ""

    height: loading ? DpiSettings.scaling(20) : 0
    visible: loading

    Row {
        anchors.centerIn: parent
        spacing: DpiSettings.scaling(8)

        KPWaiter {
            anchors.verticalCenter: parent.verticalCenter
            width: DpiSettings.scaling(16)
            height: DpiSettings.scaling(16)
        }

        Label {
            objectName: "loadingText"
            anchors.verticalCenter: parent.verticalCenter
            text: _root.text
            textFormat: Text.PlainText
            color: Theme.colorTextSecondary
            font.pixelSize: DpiSettings.scaling(13)
            font.weight: Font.Normal
        }
    }
}

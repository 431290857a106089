import QtQuick
import "../Shared"
import "../UIKit"

// The 52-high bar along the bottom of a warehouse screen with its total line: dimmed with a
// spinner in the middle while the total is read.
Rectangle {
    id: _root

    property alias currency: _label.currency
    property alias value: _label.value
    property alias isFailed: _label.isFailed
    property bool isLoading: false

    height: DpiSettings.scaling(52)
    color: Theme.colorBackgroundPrimary

    TotalLabel {
        id: _label

        x: DpiSettings.scaling(16)
        y: DpiSettings.scaling(16)
        width: _root.width - DpiSettings.scaling(32)
        height: DpiSettings.scaling(52)
        opacity: _root.isLoading ? 0.35 : 1

        Behavior on opacity {
            NumberAnimation {
                duration: 150
            }
        }
    }

    KPWaiter {
        objectName: "totalWaiter"
        anchors.centerIn: parent
        width: DpiSettings.scaling(20)
        height: DpiSettings.scaling(20)
        visible: _root.isLoading
    }
}

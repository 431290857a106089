import QtQuick
import "../Shared"
import "../UIKit"

// What stands over a figure while its answer for the choice on screen is on its way: the
// plate dimmed with a spinner. The host hides what it covers (an earlier choice's figures or
// zeros never show through). Takes no input: what lies under it stays usable.
Rectangle {
    objectName: "loadingCover"
    anchors.fill: parent
    radius: DpiSettings.scaling(8)
    color: "#99000000"

    KPWaiter {
        anchors.centerIn: parent
        width: DpiSettings.scaling(32)
        height: DpiSettings.scaling(32)
    }
}

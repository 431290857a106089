import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"

// Stand-in until the screen itself is built: the window already wires what it offers.
Drawer {
    id: _root

    required property var pointModel
    property int selectedPointsCount: 0

    signal acceptPointsClicked
    signal clearSelectedPointsClicked

    edge: Qt.BottomEdge
    dragMargin: 0
    height: DpiSettings.scaling(400)

    background: Rectangle {
        color: Theme.colorBackgroundPrimary
        radius: DpiSettings.scaling(12)
    }
}

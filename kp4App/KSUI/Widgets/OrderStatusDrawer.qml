import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"

// Stand-in until the screen itself is built: the window already wires what it offers.
Drawer {
    id: _root

    required property var filterModel
    property int selectedStatusesCount: 0

    signal acceptStatusesClicked
    signal clearSelectedStatusesClicked

    function clearStatusesCount() {
        _root.selectedStatusesCount = 0
    }

    edge: Qt.BottomEdge
    dragMargin: 0
    height: DpiSettings.scaling(400)

    background: Rectangle {
        color: Theme.colorBackgroundPrimary
        radius: DpiSettings.scaling(12)
    }
}

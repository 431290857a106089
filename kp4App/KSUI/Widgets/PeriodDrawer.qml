import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"

// Stand-in until the screen itself is built: the window already wires what it offers.
Drawer {
    id: _root

    property var shiftsModel
    property int selectedShiftsCount: 0
    property bool showShifts: false

    signal preparedPeriodSelected(var start, var end, var periodName)
    signal selectPeriodClicked
    signal shiftsSelectedClicked
    signal clearSelectedShiftsClicked

    edge: Qt.BottomEdge
    dragMargin: 0
    height: DpiSettings.scaling(400)

    background: Rectangle {
        color: Theme.colorBackgroundPrimary
        radius: DpiSettings.scaling(12)
    }
}

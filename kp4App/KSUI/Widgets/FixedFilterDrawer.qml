import QtQuick
import "../Shared"

// The design of the payment-status and order-type drawers. The fixed lists keep no running
// count, so the drawer counts ticks itself, starting from the model's count at each opening;
// the count only enables the buttons.
BottomDrawer {
    id: _root

    required property var filterModel
    property int tickedCount: 0
    property alias rowDelegate: _list.delegate

    signal acceptClicked
    signal clearClicked

    // Flips the tick of one row (its model object) and keeps the count in step.
    function toggleRow(row) {
        const ticked = !row.isSelectedRole
        tickedCount = ticked ? tickedCount + 1 : Math.max(0, tickedCount - 1)
        row.isSelectedRole = ticked
    }

    onOpened: tickedCount = filterModel ? filterModel.selectedCount() : 0

    ListView {
        id: _list

        objectName: "filterList"
        x: DpiSettings.scaling(16)
        y: _root.header.y + _root.header.height + DpiSettings.scaling(12)
        width: _root.width - DpiSettings.scaling(32)
        height: Math.max(0, _root.height - y - DpiSettings.scaling(110))
        clip: true
        spacing: DpiSettings.scaling(8)
        boundsBehavior: Flickable.StopAtBounds
        boundsMovement: Flickable.StopAtBounds
        model: _root.filterModel
    }

    DrawerButtonRow {
        x: DpiSettings.scaling(16)
        y: _root.height - height - DpiSettings.scaling(36)
        width: _root.width - DpiSettings.scaling(32)
        buttonsEnabled: _root.tickedCount > 0
        onResetClicked: {
            _root.tickedCount = 0
            _root.clearClicked()
        }
        onAcceptClicked: _root.acceptClicked()
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import "../Shared"
import "../Entities"

// Narrows the orders list by payment status; the window applies or resets the ticks.
FixedFilterDrawer {
    id: _root

    property alias selectedStatusesCount: _root.tickedCount

    signal acceptStatusesClicked
    signal clearSelectedStatusesClicked

    function clearStatusesCount() {
        tickedCount = 0
    }

    height: DpiSettings.scaling(378)
    title: qsTr("Статус оплаты")
    onAcceptClicked: acceptStatusesClicked()
    onClearClicked: clearSelectedStatusesClicked()

    rowDelegate: OrderStatusDelegate {
        required property var model

        width: ListView.view.width
        isSelected: model.isSelectedRole
        title: model.titleRole
        onStatusClicked: _root.toggleRow(model)
    }
}

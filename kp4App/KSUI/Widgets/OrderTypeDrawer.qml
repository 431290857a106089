pragma ComponentBehavior: Bound
import QtQuick
import "../Shared"
import "../Entities"

// Narrows the orders list by order type; the window applies or resets the ticks.
FixedFilterDrawer {
    id: _root

    property alias selectedTypesCount: _root.tickedCount

    signal acceptTypesClicked
    signal clearSelectedTypesClicked

    function clearTypesCount() {
        tickedCount = 0
    }

    height: DpiSettings.scaling(290)
    title: qsTr("Тип заказа")
    onAcceptClicked: acceptTypesClicked()
    onClearClicked: clearSelectedTypesClicked()

    rowDelegate: OrderTypeDelegate {
        required property var model

        width: ListView.view.width
        isSelected: model.isSelectedRole
        sourceTypeKey: model.keyRole
        title: model.titleRole
        onTypeClicked: _root.toggleRow(model)
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import "../Shared"
import "../UIKit"

// The positions of an expanded order card as a table of name, price, quantity and sum;
// deleted positions are greyed out and marked "x". Amounts carry no currency label.
OrderInfoPanel {
    id: _root

    property var itemsModel: []

    component Rule: Rectangle {
        width: parent ? parent.width : 0
        height: 1
        color: Theme.colorStrokeLight
    }

    title: qsTr("Позиции в заказе")

    OrderItemsRow {
        objectName: "itemsHeader"
        width: _root.contentWidth
        name: qsTr("Товар")
        price: qsTr("Цена")
        quantity: qsTr("Кол-во")
        sum: qsTr("Сумма")
    }

    Rule {}

    Repeater {
        model: _root.itemsModel ? Array.from(_root.itemsModel) : []

        Column {
            id: _position

            required property var modelData
            readonly property bool isDeleted: modelData.is_deleted === true

            width: _root.contentWidth

            OrderItemsRow {
                objectName: "itemRow"
                width: _root.contentWidth
                name: _position.isDeleted ? qsTr("x %1").arg(_position.modelData.menu_name ?? "") : (_position.modelData.menu_name ?? "")
                price: Utils.formatMoney(_position.modelData.menu_price)
                quantity: Utils.formatQuantity(_position.modelData.quantity)
                sum: Utils.formatMoney(_position.modelData.total_amount)
                nameSize: DpiSettings.scaling(14)
                sumWeight: Font.DemiBold
                textColor: _position.isDeleted ? Theme.colorTextDisable : Theme.colorTextPrimary
            }

            Rule {}
        }
    }
}

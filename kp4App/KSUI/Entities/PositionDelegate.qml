import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"

// One goods row: name (one line, elided at the right), quantity with its unit (red while the
// remains are critical) and the value of the stock.
Rectangle {
    id: _root

    property string name: ""
    property real amount: 0
    property string measure: ""
    property bool isRunningOut: false
    property real price: 0

    // The shortest decimal form with a point, no fraction for a whole number: 2, 1.5, 0.25.
    readonly property string quantityText: String(amount) + (measure !== "" ? " " + measure : "")

    height: DpiSettings.scaling(44)
    color: "transparent"

    Row {
        id: _row

        x: DpiSettings.scaling(20)
        width: _root.width - DpiSettings.scaling(40)
        height: _root.height

        Label {
            objectName: "positionName"
            width: _row.width * 0.45
            height: DpiSettings.scaling(28)
            anchors.verticalCenter: parent.verticalCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            text: _root.name
            textFormat: Text.PlainText
            color: Theme.colorTextPrimary
            font.pixelSize: DpiSettings.scaling(14)
        }

        Label {
            objectName: "positionQuantity"
            width: _row.width * 0.228
            height: DpiSettings.scaling(28)
            anchors.verticalCenter: parent.verticalCenter
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            text: _root.quantityText
            textFormat: Text.PlainText
            color: _root.isRunningOut ? Theme.colorRed : Theme.colorTextPrimary
            font.pixelSize: DpiSettings.scaling(14)
        }

        Label {
            objectName: "positionValue"
            width: _row.width * 0.321
            height: DpiSettings.scaling(28)
            anchors.verticalCenter: parent.verticalCenter
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            text: Utils.formatMoney(_root.price)
            textFormat: Text.PlainText
            color: Theme.colorTextPrimary
            font.pixelSize: DpiSettings.scaling(14)
            font.weight: Font.DemiBold
        }
    }

    Rectangle {
        y: _root.height - height
        width: _root.width
        height: 1
        color: Theme.colorStrokeDark
    }
}

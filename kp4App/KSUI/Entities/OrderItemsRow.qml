import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"

// One line of an order's positions table, the header included: name, price, quantity and
// sum in cells of 40, 20, 15 and 25 % of the width. The line is as high as the taller of
// 32 units and the name, which wraps onto at most three lines; every cell is centred
// vertically.
Item {
    id: _root

    property string name: ""
    property string price: ""
    property string quantity: ""
    property string sum: ""
    property real nameSize: DpiSettings.scaling(12)
    property int sumWeight: Font.Normal
    property color textColor: Theme.colorTextSecondary

    readonly property real _inset: DpiSettings.scaling(4)

    height: Math.max(DpiSettings.scaling(32), _name.height)

    component Cell: Label {
        anchors.verticalCenter: parent.verticalCenter
        textFormat: Text.PlainText
        font.pixelSize: DpiSettings.scaling(12)
    }

    Cell {
        id: _name

        objectName: "nameCell"
        color: _root.textColor
        x: _root._inset
        width: _root.width * 0.4 - _root._inset
        text: _root.name
        wrapMode: Text.WordWrap
        maximumLineCount: 3
        elide: Text.ElideRight
        font.pixelSize: _root.nameSize
    }

    Cell {
        objectName: "priceCell"
        color: _root.textColor
        x: _root.width * 0.4
        width: _root.width * 0.2 - _root._inset
        text: _root.price
    }

    Cell {
        objectName: "quantityCell"
        color: _root.textColor
        x: _root.width * 0.6
        width: _root.width * 0.15 - _root._inset
        horizontalAlignment: Text.AlignHCenter
        text: _root.quantity
    }

    Cell {
        objectName: "sumCell"
        color: _root.textColor
        x: _root.width * 0.75
        width: _root.width * 0.25 - _root._inset
        horizontalAlignment: Text.AlignRight
        text: _root.sum
        font.weight: _root.sumWeight
    }
}

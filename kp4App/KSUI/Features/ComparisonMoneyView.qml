import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"
import "../Shared/comparison.js" as Comparison

// A headline money tile: title, the amount in large type and, while the comparison is on,
// the previous amount with the coloured change. Amounts are JS numbers (64-bit sums from the
// core stay exact up to 2^53), never 32-bit ints.
Rectangle {
    id: _root

    property string currency: "₽"
    property bool isComparsionVisible: false
    property int percents: 0
    property real previousValue: 0
    property string title: ""
    property real value: 0

    height: _column.height
    radius: DpiSettings.scaling(8)
    color: "#1A009CF3"

    Column {
        id: _column

        width: _root.width
        topPadding: DpiSettings.scaling(12)
        bottomPadding: DpiSettings.scaling(12)
        spacing: DpiSettings.scaling(2)

        Label {
            x: DpiSettings.scaling(16)
            width: parent.width - DpiSettings.scaling(32)
            text: _root.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: Theme.colorBrandNeutral
            font.pixelSize: DpiSettings.scaling(12)
            font.weight: Font.Normal
        }

        Row {
            x: DpiSettings.scaling(16)
            spacing: DpiSettings.scaling(8)

            Label {
                id: _value

                objectName: "value"
                text: Utils.formatMoney(_root.value)
                textFormat: Text.PlainText
                color: Theme.colorTextPrimary
                font.pixelSize: DpiSettings.scaling(16)
                font.weight: Font.Bold
            }

            // As high as the value, text at the bottom: the unit sits on the value's base line.
            Label {
                height: _value.height
                bottomPadding: DpiSettings.scaling(1)
                verticalAlignment: Text.AlignBottom
                text: _root.currency
                textFormat: Text.PlainText
                color: Theme.colorTextSecondary
                font.pixelSize: DpiSettings.scaling(12)
                font.weight: Font.Bold
            }
        }

        Row {
            objectName: "comparisonLine"
            x: DpiSettings.scaling(16)
            spacing: DpiSettings.scaling(6)
            visible: _root.isComparsionVisible

            Label {
                objectName: "previousValue"
                text: Utils.formatMoneyWith(_root.previousValue, _root.currency)
                textFormat: Text.PlainText
                color: Theme.colorTextSecondary
                font.pixelSize: DpiSettings.scaling(12)
                font.weight: Font.Normal
            }

            Label {
                objectName: "badge"
                text: Comparison.badgeText(_root.percents)
                textFormat: Text.PlainText
                color: Comparison.isRise(_root.percents) ? Theme.colorGreen : Theme.colorRed
                font.pixelSize: DpiSettings.scaling(12)
                font.weight: Font.DemiBold
            }
        }
    }
}

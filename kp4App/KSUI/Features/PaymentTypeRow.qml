import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"
import "../Shared/comparison.js" as Comparison

// One kind of payment on the payments card: swatch (or icon), title, amount and, with the
// comparison on, how the amount compares with the previous period.
Column {
    id: _row

    property string title: ""
    // Kopecks as script numbers: exact far beyond the 32-bit range.
    property real amount: 0
    property real previousAmount: 0
    property string currency: "₽"
    property bool isComparisonVisible: false
    property string previousPeriodLabel: ""
    property color swatchColor: "transparent"
    property string iconSource: ""
    readonly property bool hasIcon: iconSource !== ""
    readonly property int leadingSlotWidth: DpiSettings.scaling(20)
    readonly property real percent: Comparison.percentOf(amount, previousAmount)

    spacing: DpiSettings.scaling(2)

    Item {
        width: _row.width
        height: DpiSettings.scaling(24)

        Item {
            id: _slot

            anchors.verticalCenter: parent.verticalCenter
            width: _row.leadingSlotWidth
            height: _row.leadingSlotWidth

            Rectangle {
                objectName: "swatch"
                anchors.centerIn: parent
                width: DpiSettings.scaling(16)
                height: DpiSettings.scaling(16)
                radius: DpiSettings.scaling(4)
                visible: !_row.hasIcon
                color: _row.swatchColor
            }

            Image {
                anchors.fill: parent
                visible: _row.hasIcon
                source: _row.iconSource
                sourceSize.width: width
                sourceSize.height: height
                fillMode: Image.PreserveAspectFit
            }
        }

        Label {
            objectName: "title"
            anchors.verticalCenter: parent.verticalCenter
            x: _slot.width + DpiSettings.scaling(8)
            width: Math.max(0, parent.width - x - _amount.width - DpiSettings.scaling(8))
            elide: Text.ElideRight
            text: _row.title
            textFormat: Text.PlainText
            color: Theme.colorTextPrimary
            font.pixelSize: DpiSettings.scaling(14)
            font.weight: Font.Normal
        }

        MoneyLabel {
            id: _amount

            objectName: "amount"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            amount: _row.amount
            currency: _row.currency
            pixelSize: DpiSettings.scaling(14)
        }
    }

    ComparisonLine {
        objectName: "comparison"
        width: _row.width
        visible: _row.isComparisonVisible
        percent: _row.percent
        previousPeriodLabel: _row.previousPeriodLabel
        previousText: Utils.formatMoney(_row.previousAmount)
        currency: _row.currency
    }
}

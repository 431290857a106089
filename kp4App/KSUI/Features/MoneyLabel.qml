import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"

// An amount of kopecks followed by its currency label in the secondary colour, both in one
// weight and size: the totals and amounts of the home cards.
Row {
    id: _root

    property var amount: 0
    property string currency: "₽"
    property int pixelSize: DpiSettings.scaling(14)
    property int fontWeight: Font.DemiBold
    readonly property string amountText: Utils.formatMoney(amount)

    spacing: DpiSettings.scaling(2)

    Label {
        anchors.verticalCenter: parent.verticalCenter
        text: _root.amountText
        textFormat: Text.PlainText
        color: Theme.colorTextPrimary
        font.pixelSize: _root.pixelSize
        font.weight: _root.fontWeight
    }

    Label {
        anchors.verticalCenter: parent.verticalCenter
        text: _root.currency
        textFormat: Text.PlainText
        color: Theme.colorTextSecondary
        font.pixelSize: _root.pixelSize
        font.weight: _root.fontWeight
    }
}

import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"

// The line under a figure that compares it with the previous period: "Больше, чем …" at the
// left, the coloured badge and the previous value at the right. Hosts hide it with `visible`,
// so that inside a column it takes no room and no spacing.
Item {
    id: _root

    property real percent: 0
    property var previousValue: 0
    property bool isMoney: true
    property string currency: "₽"
    property string periodLabel: ""
    readonly property bool isRise: percent >= 0
    readonly property string captionText: Utils.comparisonCaption(percent, periodLabel)
    readonly property string badgeText: Utils.comparisonBadge(percent)
    readonly property string previousText: isMoney ? Utils.formatMoney(previousValue) : (previousValue === undefined || previousValue === null ? "0" : String(previousValue))

    implicitHeight: DpiSettings.scaling(16)

    Label {
        id: _caption

        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(0, _root.width - _values.width - DpiSettings.scaling(8))
        elide: Text.ElideRight
        text: _root.captionText
        textFormat: Text.PlainText
        color: Theme.colorTextSecondary
        font.pixelSize: DpiSettings.scaling(11)
        font.weight: Font.Normal
    }

    Row {
        id: _values

        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: DpiSettings.scaling(4)

        Label {
            id: _badge

            text: _root.badgeText
            textFormat: Text.PlainText
            color: _root.isRise ? Theme.colorGreen : Theme.colorRed
            font.pixelSize: DpiSettings.scaling(11)
            font.weight: Font.DemiBold
        }

        Row {
            spacing: DpiSettings.scaling(2)

            Label {
                id: _previous

                text: _root.previousText
                textFormat: Text.PlainText
                color: Theme.colorTextSecondary
                font.pixelSize: DpiSettings.scaling(11)
                font.weight: Font.Normal
            }

            Label {
                visible: _root.isMoney
                text: _root.currency
                textFormat: Text.PlainText
                color: Theme.colorTextSecondary
                font.pixelSize: DpiSettings.scaling(11)
                font.weight: Font.Normal
            }
        }
    }
}

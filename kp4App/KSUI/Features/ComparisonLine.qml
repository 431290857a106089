import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"
import "../Shared/comparison.js" as Comparison

// The line under a figure that compares it with the previous period: "Больше, чем 1 дек" at
// the left; the coloured badge, the previous value and its unit at the right. The host passes
// the previous value already formatted and leaves `currency` empty for counts.
Item {
    id: _root

    property int percent: 0
    property string previousPeriodLabel: ""
    property string previousText: ""
    property string currency: ""
    property int fontPixelSize: DpiSettings.scaling(11)

    readonly property bool isRise: Comparison.isRise(percent)
    readonly property string caption: qsTr("%1, чем %2").arg(isRise ? qsTr("Больше") : qsTr("Меньше")).arg(previousPeriodLabel)
    readonly property string badgeText: Comparison.badgeText(percent)
    readonly property color badgeColor: isRise ? Theme.colorGreen : Theme.colorRed

    implicitHeight: DpiSettings.scaling(16)

    Label {
        id: _caption

        anchors.left: parent.left
        anchors.right: _values.left
        anchors.rightMargin: DpiSettings.scaling(4)
        anchors.verticalCenter: parent.verticalCenter
        text: _root.caption
        textFormat: Text.PlainText
        elide: Text.ElideRight
        color: Theme.colorTextSecondary
        font.pixelSize: _root.fontPixelSize
        font.weight: Font.Normal
    }

    Row {
        id: _values

        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: DpiSettings.scaling(4)

        Label {
            text: _root.badgeText
            textFormat: Text.PlainText
            color: _root.badgeColor
            font.pixelSize: _root.fontPixelSize
            font.weight: Font.DemiBold
        }

        Row {
            spacing: DpiSettings.scaling(2)

            Label {
                text: _root.previousText
                textFormat: Text.PlainText
                color: Theme.colorTextSecondary
                font.pixelSize: _root.fontPixelSize
                font.weight: Font.Normal
            }

            Label {
                text: _root.currency
                textFormat: Text.PlainText
                visible: _root.currency !== ""
                color: Theme.colorTextSecondary
                font.pixelSize: _root.fontPixelSize
                font.weight: Font.Normal
            }
        }
    }
}

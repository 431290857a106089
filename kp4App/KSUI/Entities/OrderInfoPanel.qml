pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"

// The frame of the detail panels of an expanded order card: a rounded plate with a title,
// the shown lines (`lines`: objects with leftLabel, rightLabel and optionally currency and
// isReference) and whatever the panel adds below them. It fades in when it is shown and
// vanishes at once when it is hidden.
Item {
    id: _root

    property string title: ""
    property var lines: []
    readonly property real contentWidth: _content.width
    default property alias content: _extra.data

    signal lineClicked(int index)

    height: _panel.height
    opacity: visible ? 1 : 0

    Behavior on opacity {
        NumberAnimation {
            duration: 200
            easing.type: Easing.Linear
        }
    }

    Rectangle {
        id: _panel

        width: _root.width
        height: _content.height + DpiSettings.scaling(24)
        radius: DpiSettings.scaling(8)
        color: Theme.colorBackgroundAdditive

        Column {
            id: _content

            x: DpiSettings.scaling(12)
            y: DpiSettings.scaling(12)
            width: _panel.width - DpiSettings.scaling(24)
            spacing: DpiSettings.scaling(8)

            Label {
                objectName: "panelTitle"
                height: DpiSettings.scaling(18)
                verticalAlignment: Text.AlignVCenter
                text: _root.title
                textFormat: Text.PlainText
                color: Theme.colorTextPrimary
                font.pixelSize: DpiSettings.scaling(14)
                font.weight: Font.Bold
            }

            // Without lines the column is 0 high and takes no room or spacing.
            Column {
                objectName: "panelLines"
                width: _content.width

                Repeater {
                    model: _root.lines

                    OrderInfoLine {
                        required property var modelData
                        required property int index

                        width: _content.width
                        leftLabel: modelData.leftLabel
                        rightLabel: modelData.rightLabel
                        currency: modelData.currency ?? ""
                        isReference: modelData.isReference === true
                        showDivider: index < _root.lines.length - 1
                        onClicked: _root.lineClicked(index)
                    }
                }
            }

            Column {
                id: _extra

                width: _content.width
            }
        }
    }
}

import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"
import "../Shared/orderrules.js" as OrderRules

// One labelled row of the order page, a detail of the order or a money row: the caption with
// an optional icon at the left, the value with its currency label and an optional icon at the
// right, and a rule under it. A row without a caption, or without a value unless it is the
// comment, takes no room.
Column {
    id: _root

    property string beforeText: ""
    property string afterText: ""
    property color afterTextColor: Theme.colorTextPrimary
    property string beforeIcon: ""
    property string afterIcon: ""
    property string currency: ""
    property bool isComment: false

    readonly property bool hasAfterIcon: afterIcon.trim() !== ""
    readonly property bool hasBeforeIcon: beforeIcon.trim() !== ""
    // What the value is drawn in: the sent colour, with the primary text colour following the
    // theme shown now.
    readonly property color valueColor: OrderRules.rowValueColor(afterTextColor, Theme.colorTextPrimary)

    signal beforeIconClicked
    signal afterIconClicked

    visible: beforeText.trim() !== "" && (afterText.trim() !== "" || isComment)
    spacing: DpiSettings.scaling(12)

    Item {
        width: _root.width
        height: _root.isComment ? _caption.lineCount * DpiSettings.scaling(20) : _valueGroup.height + DpiSettings.scaling(12)

        Row {
            y: DpiSettings.scaling(_root.hasAfterIcon ? 14 : 12)
            spacing: DpiSettings.scaling(_root.isComment ? 8 : 12)

            Image {
                anchors.verticalCenter: parent.verticalCenter
                width: DpiSettings.scaling(20)
                height: DpiSettings.scaling(20)
                sourceSize.width: width
                sourceSize.height: height
                visible: _root.hasBeforeIcon
                source: _root.beforeIcon

                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: _root.beforeIconClicked()
                }
            }

            Label {
                id: _caption

                objectName: "caption"
                anchors.verticalCenter: parent.verticalCenter
                // A caption long enough to reach the value stops short of it.
                width: _root.isComment ? _root.width - DpiSettings.scaling(28) : Math.min(_root.width - DpiSettings.scaling(28), _root.width - _valueGroup.width - DpiSettings.scaling(12) - x)
                wrapMode: Text.Wrap
                maximumLineCount: _root.isComment ? 1000 : 1
                textFormat: Text.PlainText
                text: _root.beforeText
                color: Theme.colorTextPrimary
                font.pixelSize: DpiSettings.scaling(14)
            }
        }

        Row {
            id: _valueGroup

            anchors.right: parent.right
            y: DpiSettings.scaling(12)
            height: DpiSettings.scaling(_root.hasAfterIcon ? 24 : 20)
            spacing: DpiSettings.scaling(8)

            Label {
                objectName: "value"
                anchors.verticalCenter: parent.verticalCenter
                // A long value (a guest's, a waiter's, a hall's name) is elided within the row
                // and leaves the caption room.
                width: Math.min(implicitWidth, _root.width * 0.6 - (_root.hasAfterIcon ? DpiSettings.scaling(32) : 0))
                elide: Text.ElideRight
                rightPadding: (_root.currency.trim().length + 1) * DpiSettings.scaling(8)
                textFormat: Text.PlainText
                text: _root.afterText
                color: _root.valueColor
                font.pixelSize: DpiSettings.scaling(16)
                font.weight: Font.DemiBold

                Label {
                    objectName: "currency"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: _root.currency
                    color: Theme.colorTextDisable
                    font.pixelSize: DpiSettings.scaling(16)
                    font.weight: Font.DemiBold
                }
            }

            Image {
                objectName: "afterIcon"
                anchors.verticalCenter: parent.verticalCenter
                width: DpiSettings.scaling(24)
                height: DpiSettings.scaling(24)
                sourceSize.width: width
                sourceSize.height: height
                visible: _root.hasAfterIcon
                source: _root.afterIcon

                MouseArea {
                    objectName: "afterIconArea"
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: _root.afterIconClicked()
                }
            }
        }
    }

    Rectangle {
        width: _root.width
        height: DpiSettings.scaling(1)
        color: Theme.colorStrokeDark
    }
}

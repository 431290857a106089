import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"

// The small popup beside a goods row with its comment, deletion reason or discount. Its user
// sets the text, the side (isUnder), the place, and opens it; a press outside or Escape
// rejects it. Nothing behind it is dimmed: the order page dims the other rows itself.
Dialog {
    id: _root

    property string text: ""
    property bool isUnder: true

    parent: Overlay.overlay
    modal: true
    padding: 0
    topPadding: 0
    bottomPadding: 0
    leftPadding: 0
    rightPadding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: DpiSettings.scaling(228)
    height: contentItem.implicitHeight

    background: Item {}

    Overlay.modal: Item {}

    contentItem: Label {
        objectName: "receiptDialogText"
        width: DpiSettings.scaling(228)
        leftPadding: DpiSettings.scaling(12)
        rightPadding: DpiSettings.scaling(12)
        topPadding: DpiSettings.scaling(12)
        bottomPadding: DpiSettings.scaling(12)
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        text: _root.text
        color: Theme.colorTextPrimary
        font.pixelSize: DpiSettings.scaling(14)

        // Qt 6.4 rounds all four corners alike: the square corner next to the anchor is a
        // patch over the rounded one, with the border carried along its two outer edges.
        background: Rectangle {
            radius: DpiSettings.scaling(12)
            color: Theme.colorBackgroundFieldComment
            border.width: DpiSettings.scaling(1)
            border.color: Theme.colorBrand

            Item {
                objectName: "squareCorner"
                anchors.right: parent.right
                y: _root.isUnder ? 0 : parent.height - height
                width: DpiSettings.scaling(12)
                height: DpiSettings.scaling(12)

                Rectangle {
                    anchors.fill: parent
                    color: Theme.colorBackgroundFieldComment
                }

                Rectangle {
                    y: _root.isUnder ? 0 : parent.height - height
                    width: parent.width
                    height: DpiSettings.scaling(1)
                    color: Theme.colorBrand
                }

                Rectangle {
                    anchors.right: parent.right
                    width: DpiSettings.scaling(1)
                    height: parent.height
                    color: Theme.colorBrand
                }
            }
        }
    }
}

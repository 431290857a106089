import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"

// A settings row: label, an optional info icon and the switch. Only a user's toggle is
// reported; a value set from outside moves the switch silently, so bringing a row up to date
// never writes anything.
Item {
    id: _delegate

    property alias checked: _switch.checked
    property string comment: ""
    property string text: ""

    signal clicked(bool checked)
    signal showCommentClicked

    height: DpiSettings.scaling(48)

    Row {
        x: DpiSettings.scaling(8)
        height: DpiSettings.scaling(48)
        spacing: DpiSettings.scaling(8)

        Label {
            anchors.verticalCenter: parent.verticalCenter
            text: _delegate.text
            textFormat: Text.PlainText
            color: Theme.colorTextPrimary
            font.pixelSize: DpiSettings.scaling(14)
            font.weight: Font.DemiBold
        }

        Image {
            objectName: "commentIcon"
            anchors.verticalCenter: parent.verticalCenter
            width: DpiSettings.scaling(24)
            height: DpiSettings.scaling(24)
            sourceSize.width: width
            sourceSize.height: height
            source: "qrc:/icons/information-brand.svg"
            visible: _delegate.comment.trim() !== ""

            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: _delegate.showCommentClicked()
            }
        }
    }

    KPSwitch {
        id: _switch

        x: _delegate.width - DpiSettings.scaling(52)
        y: DpiSettings.scaling(12)
        width: DpiSettings.scaling(44)
        height: DpiSettings.scaling(24)
        radius: DpiSettings.scaling(20)
        leftPadding: 0
        text: ""
        onClicked: _delegate.clicked(_switch.checked)
    }
}

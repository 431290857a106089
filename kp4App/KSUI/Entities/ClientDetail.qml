import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"

// One personal detail of a client: caption, value and, for what one may copy or dial, the
// icons at the right edge; a rule along the bottom.
Item {
    id: _root

    property string name: ""
    property string text: ""
    property bool showCopyButton: false
    property bool showCallButton: false

    height: DpiSettings.scaling(44)

    Label {
        width: DpiSettings.scaling(108)
        height: _root.height
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        textFormat: Text.PlainText
        text: _root.name
        color: Theme.colorTextSecondary
        font.pixelSize: DpiSettings.scaling(14)
    }

    Label {
        objectName: "detailValue"
        x: DpiSettings.scaling(116)
        width: _root.width - DpiSettings.scaling(164)
        height: _root.height
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        textFormat: Text.PlainText
        text: _root.text
        color: Theme.colorTextPrimary
        font.pixelSize: DpiSettings.scaling(14)
    }

    Row {
        anchors.right: parent.right
        height: _root.height
        layoutDirection: Qt.RightToLeft
        spacing: DpiSettings.scaling(8)

        Image {
            objectName: "copyIcon"
            anchors.verticalCenter: parent.verticalCenter
            width: DpiSettings.scaling(20)
            height: DpiSettings.scaling(20)
            sourceSize.width: width
            sourceSize.height: height
            visible: _root.showCopyButton
            source: "qrc:/icons/copy-gray.svg"
        }

        Image {
            objectName: "callIcon"
            anchors.verticalCenter: parent.verticalCenter
            width: DpiSettings.scaling(20)
            height: DpiSettings.scaling(20)
            sourceSize.width: width
            sourceSize.height: height
            visible: _root.showCallButton
            source: "qrc:/icons/call-gray.svg"
        }
    }

    Rectangle {
        y: _root.height - height
        width: _root.width
        height: DpiSettings.scaling(1)
        color: Theme.colorStrokeDark
    }
}

import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"

// A point of sale in a pick list: name over address, and its tick. The whole row takes the
// tap; the check box only shows what the model holds.
Item {
    id: _root

    property bool isSelected: false
    property string mainText: ""
    property string secondaryText: ""

    signal pointClicked

    width: parent ? parent.width : 0
    height: DpiSettings.scaling(50)

    Column {
        width: _root.width - DpiSettings.scaling(40)
        spacing: DpiSettings.scaling(3)

        Label {
            objectName: "pointName"
            width: parent.width
            height: DpiSettings.scaling(25)
            text: _root.mainText
            textFormat: Text.PlainText
            color: Theme.colorTextPrimary
            font.pixelSize: DpiSettings.scaling(14)
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }

        Label {
            width: parent.width
            height: DpiSettings.scaling(15)
            text: _root.secondaryText
            textFormat: Text.PlainText
            color: Theme.colorTextSecondary
            font.pixelSize: DpiSettings.scaling(12)
            verticalAlignment: Text.AlignTop
            elide: Text.ElideRight
        }
    }

    KPCheckBox {
        objectName: "pointCheck"
        x: _root.width - DpiSettings.scaling(30)
        y: (_root.height - height) / 2
        width: DpiSettings.scaling(50)
        height: DpiSettings.scaling(50)
        focusPolicy: Qt.NoFocus
        checked: _root.isSelected
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: _root.pointClicked()
    }
}

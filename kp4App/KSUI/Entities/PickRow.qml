import QtQuick
import "../Shared"
import "../UIKit"

// A row of a pick list: what the row shows, with its tick near the right end. The whole row
// takes the tap and the check box only shows the mark, so a mark changes through the model
// alone.
Item {
    id: _root

    property bool isSelected: false
    property real checkBoxSize: DpiSettings.scaling(20)
    property real checkBoxX: width - checkBoxSize - DpiSettings.scaling(8)
    property string checkBoxName: "check"
    default property alias content: _content.data

    signal rowClicked

    width: parent ? parent.width : 0

    Item {
        id: _content

        anchors.fill: parent
    }

    KPCheckBox {
        objectName: _root.checkBoxName
        x: _root.checkBoxX
        y: (_root.height - height) / 2
        width: _root.checkBoxSize
        height: _root.checkBoxSize
        padding: 0
        focusPolicy: Qt.NoFocus
        checked: _root.isSelected
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: _root.rowClicked()
    }
}

import QtQuick
import "../Shared"
import "../UIKit"

// What the rows of the fixed filter drawers share: the faint line along the bottom, the tick
// at the right and a tap area over the whole row, above the tick, so that the tick follows
// the model only.
Item {
    id: _root

    property bool isSelected: false

    signal clicked

    Rectangle {
        y: _root.height - height
        width: _root.width
        height: 1
        color: Theme.colorTextSecondary
        opacity: 0.2
    }

    KPCheckBox {
        objectName: "rowCheck"
        x: _root.width - DpiSettings.scaling(30)
        y: (_root.height - height) / 2
        focusPolicy: Qt.NoFocus
        checked: _root.isSelected
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: _root.clicked()
    }
}

import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"

// A payment status in its drawer: the title and its tick; the whole row takes the tap.
Item {
    id: _root

    property bool isSelected: false
    property string title: ""

    signal statusClicked

    width: parent ? parent.width : 0
    height: DpiSettings.scaling(36)

    Label {
        width: _root.width - DpiSettings.scaling(40)
        height: _root.height
        text: _root.title
        textFormat: Text.PlainText
        color: Theme.colorTextPrimary
        font.pixelSize: DpiSettings.scaling(16)
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    FilterRowTail {
        anchors.fill: parent
        isSelected: _root.isSelected
        onClicked: _root.statusClicked()
    }
}

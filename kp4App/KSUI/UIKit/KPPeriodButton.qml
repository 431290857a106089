import QtQuick
import QtQuick.Controls
import "../Shared"

// A row of the period choice: a title over the day or range it stands for. It acts at once
// when pressed and never shows which period is in force.
Item {
    id: _root

    required property string title
    required property string subtitle
    required property bool isShowSroke

    signal clicked

    height: DpiSettings.scaling(52)

    Label {
        x: DpiSettings.scaling(16)
        y: DpiSettings.scaling(8)
        width: _root.width - DpiSettings.scaling(32)
        height: DpiSettings.scaling(20)
        text: _root.title
        textFormat: Text.PlainText
        color: Theme.colorTextPrimary
        font.pixelSize: DpiSettings.fontScaling(16)
        font.weight: Font.DemiBold
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    Label {
        x: DpiSettings.scaling(16)
        y: DpiSettings.scaling(28)
        width: _root.width - DpiSettings.scaling(32)
        height: DpiSettings.scaling(16)
        text: _root.subtitle
        textFormat: Text.PlainText
        color: Theme.colorTextSecondary
        font.pixelSize: DpiSettings.fontScaling(14)
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    Rectangle {
        y: _root.height - height
        width: _root.width
        height: DpiSettings.scaling(1)
        color: Theme.colorStrokeDark
        visible: _root.isShowSroke
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: _root.clicked()
    }
}

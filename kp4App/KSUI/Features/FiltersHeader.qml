import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"

// Title bar of the filter pages and of the full revenue rankings: the title and a cross that
// asks the window to close the page.
Rectangle {
    id: _root

    property string title: ""

    signal closeClicked

    width: parent ? parent.width : 0
    height: DpiSettings.scaling(56)
    color: Theme.colorBackgroundHeader

    Label {
        objectName: "title"
        x: DpiSettings.scaling(16)
        y: DpiSettings.scaling(20)
        width: Math.max(0, _close.x - x - DpiSettings.scaling(8))
        height: DpiSettings.scaling(24)
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        text: _root.title
        textFormat: Text.PlainText
        color: Theme.colorTextButton
        font.pixelSize: DpiSettings.fontScaling(18)
        font.weight: Font.DemiBold
    }

    ImageButton {
        id: _close

        objectName: "closeButton"
        x: _root.width - width - DpiSettings.scaling(16)
        y: DpiSettings.scaling(16)
        size: "xs"
        type: "clear"
        source: "qrc:/icons/cross-bold-white.svg"
        onClicked: _root.closeClicked()
    }

    Rectangle {
        anchors.bottom: parent.bottom
        width: _root.width
        height: 1
        color: Theme.colorStrokeDark
    }
}

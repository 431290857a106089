import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"

// The sheet that every choice drawer slides up in: opened only by the window, never dragged
// open, with its title and a cross in a header at the top.
Drawer {
    id: _root

    property string title: ""
    // The points drawer has a smaller cross and its title sits on the header's bottom line.
    property string closeButtonSize: "xs"
    property int titleVerticalAlignment: Text.AlignVCenter
    property real titleRightMargin: 0
    // The cross sits in the header's top right corner, or centred on the header's line.
    property bool crossCentred: false
    // False: the cross only reports, for a drawer that leaves a page of its own first.
    property bool crossCloses: true
    readonly property alias header: _header

    signal crossClicked

    edge: Qt.BottomEdge
    dragMargin: 0
    padding: 0

    background: Rectangle {
        color: Theme.colorBackgroundPrimary
        radius: DpiSettings.scaling(12)
    }

    Item {
        id: _header

        x: DpiSettings.scaling(16)
        y: DpiSettings.scaling(20)
        z: 1
        width: _root.width - DpiSettings.scaling(32)
        height: DpiSettings.scaling(24)

        Label {
            width: _header.width - _root.titleRightMargin
            height: _header.height
            text: _root.title
            textFormat: Text.PlainText
            color: Theme.colorTextPrimary
            font.pixelSize: DpiSettings.fontScaling(18)
            font.weight: Font.DemiBold
            verticalAlignment: _root.titleVerticalAlignment
            elide: Text.ElideRight
        }

        ImageButton {
            objectName: "drawerCross"
            x: _header.width - width
            y: _root.crossCentred ? (_header.height - height) / 2 : 0
            type: "clear"
            size: _root.closeButtonSize
            source: Theme.isDark ? "qrc:/icons/cross-bold-white.svg" : "qrc:/icons/cross-bold-gray.svg"
            onClicked: {
                const closes = _root.crossCloses
                _root.crossClicked()
                if (closes)
                    _root.close()
            }
        }
    }
}

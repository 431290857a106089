import QtQuick
import QtQuick.Controls
import "../Shared"

// Message card at the top of the window: a title, a body and a close cross. Texts are shown
// as plain text since they often come from a server.
Dialog {
    id: _root

    property string text: ""
    property string body: ""
    property color color: Theme.colorRed
    property bool overlayEnabled: false

    // A failure told through the window's one turn of dialogs (ErrorTurns): shown now, or once
    // the dialog on screen is closed.
    function tell(title, message) {
        ErrorTurns.tell(_root, title, String(message))
    }

    parent: Overlay.overlay
    modal: true
    focus: true
    x: DpiSettings.scaling(8)
    y: DpiSettings.scaling(8)
    width: parent ? parent.width - DpiSettings.scaling(16) : 0
    height: contentItem.implicitHeight + 2 * DpiSettings.scaling(16)
    padding: DpiSettings.scaling(16)
    header: null
    footer: null
    title: ""
    onClosed: ErrorTurns.closed(_root)
    Component.onDestruction: ErrorTurns.forget(_root)

    background: Rectangle {
        color: _root.color
        radius: DpiSettings.scaling(16)
    }

    // The popup creates this component in a context of its own, where Qt 6.4 cannot create
    // bound components; the outer ids resolve through the document's context.
    Overlay.modal: Rectangle {
        color: "#AA1D1D1D"
        visible: _root.overlayEnabled // qmllint disable unqualified
    }

    contentItem: Item {
        implicitHeight: children[0].implicitHeight

        Column {
            width: parent.width
            spacing: DpiSettings.scaling(4)

            Label {
                width: parent.width
                visible: _root.text.trim() !== ""
                text: _root.text
                textFormat: Text.PlainText
                color: Theme.colorTextButton
                font.pixelSize: DpiSettings.scaling(16)
                font.weight: Font.DemiBold
                wrapMode: Text.WordWrap
            }

            Label {
                width: parent.width
                visible: _root.body.trim() !== ""
                text: _root.body
                textFormat: Text.PlainText
                // The dark theme's secondary grey all but vanishes on the red card.
                color: Theme.isDark ? Theme.colorTextButton : Theme.colorTextSecondary
                font.pixelSize: DpiSettings.scaling(14)
                font.weight: Font.Normal
                wrapMode: Text.WordWrap
            }
        }

        // Drawn over the content so it takes taps before the popup does; it sits in the
        // padding, 8 from the card's top and right edges.
        Image {
            x: parent.width + _root.rightPadding - width - DpiSettings.scaling(8)
            y: DpiSettings.scaling(8) - _root.topPadding
            width: DpiSettings.scaling(16)
            height: DpiSettings.scaling(16)
            sourceSize.width: width
            sourceSize.height: height
            source: "qrc:/icons/cross-white.svg"

            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: _root.close()
            }
        }
    }
}

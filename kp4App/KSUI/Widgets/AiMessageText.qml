import QtQuick
import kp4Lib
import "../Shared"
import "../UIKit"

// The text of a transcript bubble: a message, an answer or one block of it. Links open only
// through the controller (http and https).
Text {
    id: _root

    wrapMode: Text.WrapAtWordBoundaryOrAnywhere
    linkColor: Theme.colorBrand
    font.pixelSize: DpiSettings.fontScaling(15)
    onLinkActivated: link => AppCore.aiChat.openLink(link)

    HoverHandler {
        cursorShape: _root.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
}

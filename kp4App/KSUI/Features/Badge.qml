import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"

// Text on a rounded bubble of a freely chosen colour (counts, discount and status tags).
Label {
    id: _root

    property color bubbleColor: "transparent"
    property color textColor: Theme.colorTextButton
    property int fontSize: DpiSettings.scaling(14)
    property int fontWeight: Font.Normal
    property int radius: DpiSettings.scaling(8)

    width: contentWidth + DpiSettings.scaling(8)
    padding: 0
    textFormat: Text.PlainText
    color: textColor
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    font.pixelSize: fontSize
    font.weight: fontWeight

    background: Rectangle {
        color: _root.bubbleColor
        radius: _root.radius
    }
}

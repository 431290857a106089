import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"

// One thumb of an answer's rating, on a pill of the page's raised colour so that it stands out
// in either theme: bright while it is the stored feedback, dimmed otherwise. A dimmed emoji
// fades into a light page sooner than into a dark one, so the light theme dims it less. A click
// asks for its value, or for none when it is already the stored one.
Rectangle {
    id: _root

    property string value: ""
    property string feedback: ""
    property alias text: _emoji.text
    readonly property bool isStored: feedback === value
    readonly property real emojiOpacity: isStored ? 1 : Theme.isDark ? 0.35 : 0.6

    signal chosen(string value)

    width: _emoji.implicitWidth + DpiSettings.scaling(12)
    height: DpiSettings.scaling(22)
    radius: height / 2
    color: Theme.colorBackgroundBasic

    Label {
        id: _emoji

        anchors.centerIn: parent
        opacity: _root.emojiOpacity
        font.pixelSize: DpiSettings.fontScaling(14)
        textFormat: Text.PlainText
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: _root.chosen(_root.isStored ? "" : _root.value)
    }
}

import QtQuick
import QtQuick.Controls
import "../Shared"

// One thumb of an answer's rating: bright while it is the stored feedback. A click asks for
// its value, or for none when it is already the stored one.
Label {
    id: _root

    property string value: ""
    property string feedback: ""

    signal chosen(string value)

    opacity: _root.feedback === _root.value ? 1 : 0.35
    font.pixelSize: DpiSettings.fontScaling(14)
    textFormat: Text.PlainText

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: _root.chosen(_root.feedback === _root.value ? "" : _root.value)
    }
}

pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"

// The transcript list. While it sticks to the bottom, growth of the content (a new row, the
// answer streaming in, another conversation) keeps its end in view; any movement by the user
// lets go, and coming to rest at the very end takes hold again; so does a shorter list, and so
// does a transcript read anew (another conversation shown, its history loaded), which opens at
// its end however far up the one before was read. Over it, fixed to its area: the empty-state
// text and the busy indicator of the set-up.
Item {
    id: _root

    property alias model: _list.model
    property alias stickToBottom: _list.stickToBottom
    property bool initializing: false
    readonly property alias list: _list

    signal feedbackClicked(string runId, string value)
    signal fileClicked(string fileId)

    ListView {
        id: _list

        property bool stickToBottom: true
        // What the rows draw of themselves: from a viewport above the view to one below it, moved
        // a viewport at a time, so a row's parts decide again whether they are drawn only as the
        // view crosses a viewport, not on every move (the answer streaming in moves it on each
        // flush, and a long answer has hundreds of parts).
        readonly property real drawnTop: (Math.floor(contentY / Math.max(1, height)) - 1) * height
        readonly property real drawnBottom: (Math.floor(contentY / Math.max(1, height)) + 3) * height

        anchors.fill: parent
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        cacheBuffer: DpiSettings.scaling(800)

        onContentHeightChanged: {
            if (stickToBottom && !dragging && !flicking && contentHeight > height)
                positionViewAtEnd()
        }
        // The list grows shorter when the input gains a row of files or a card shows: the last
        // message stays in view above them instead of going under them.
        onHeightChanged: {
            if (stickToBottom && !dragging && !flicking && contentHeight > height)
                positionViewAtEnd()
        }
        onDraggingChanged: if (dragging) stickToBottom = false
        onMovementStarted: stickToBottom = false
        onMovementEnded: stickToBottom = atYEnd

        Connections {
            function onModelReset() {
                _list.stickToBottom = true
            }

            target: _list.model
        }

        delegate: AiMessageDelegate {
            required property var model

            // An answer's blocks show it, each made safe on its own: its whole text (made safe
            // as a whole, in time with its length) is never asked for.
            content: blocks ? "" : model.content
            onFeedbackClicked: (runId, value) => _root.feedbackClicked(runId, value)
            onFileClicked: fileId => _root.fileClicked(fileId)
        }
    }

    Column {
        x: DpiSettings.scaling(32)
        y: _root.height / 2 - height / 2
        width: _root.width - DpiSettings.scaling(64)
        spacing: DpiSettings.scaling(8)
        visible: _list.count === 0 && !_root.initializing

        Label {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "🤖"
            font.pixelSize: DpiSettings.fontScaling(28)
        }

        Label {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: qsTr("Спросите о выручке, заказах или складе — ассистент видит данные вашего заведения")
            color: Theme.colorTextSecondary
            font.pixelSize: DpiSettings.fontScaling(14)
        }
    }

    BusyIndicator {
        x: _root.width / 2 - width / 2
        y: _root.height / 2 - height / 2
        visible: _root.initializing
        running: visible
    }
}

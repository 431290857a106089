import QtQuick
import QtQuick.Controls
import kp4Lib
import "../Shared"
import "../UIKit"

// The transcript list. While it sticks to the bottom, growth of the content (a new row, the
// answer streaming in, another conversation) keeps its end in view; any movement by the user
// lets go, and coming to rest at the very end takes hold again; so does a shorter list, and so
// does a transcript read anew (another conversation shown, its history loaded), which opens at
// its end however far up the one before was read. Over it, fixed to its area: the empty-state
// text and the busy indicator of the set-up.
//
// The list is flat (`TranscriptRows`): a message is a row, an answer a row per block, slice or
// piece and its footer, so the list makes items only for what lies in its cache and releases
// what leaves it, however long the answers. While an answer has rows still to show (one opened
// from the history), once a frame is drawn the list asks for the rows and pieces not shown yet
// among the items it made, where each comes nearest the middle of the viewport, and steps the
// answers it shows; while the owner reads further up, the first row shown in the viewport stays
// where it is on the screen: at once, and again a frame later for what the rows above it laid
// out once drawn, unless the list was moved meanwhile.
Item {
    id: _root

    // The transcript (`ChatMessagesModel`).
    property alias model: _rows.source
    property alias stickToBottom: _list.stickToBottom
    property bool initializing: false
    readonly property alias list: _list

    signal feedbackClicked(string runId, string value)
    signal fileClicked(string fileId)

    TranscriptRows {
        id: _rows
    }

    ListView {
        id: _list

        property bool stickToBottom: true
        // The row the owner reads while the rows around it are shown, how far below the top of
        // the viewport it stood after the last step, and where the list stood then.
        property Item readRow: null
        property real readOffset: 0
        property real readContentY: 0
        // The list is to go to its end once the frame's layout is done.
        property bool endWanted: false

        function keepToTheEnd() {
            endWanted = stickToBottom && !dragging && !flicking && contentHeight > height
            if (endWanted && _root.Window.window)
                _root.Window.window.update()
        }

        // The rows of answers the list has made (each the item of its row's loader), in no order.
        function madeRows(): var {
            const rows = []
            const children = contentItem.children
            for (let at = 0; at < children.length; ++at) {
                const row = children[at].item
                if (row && row.hasOwnProperty("blockRow"))
                    rows.push(row)
            }
            return rows
        }

        // The first row shown in the viewport, if any: what the owner reads. A row's place is its
        // loader's.
        function rowRead(rows: var): var {
            let read = null
            for (const row of rows) {
                const top = row.parent.y
                if (row.shown && !row.hidden && row.height > 0 && top + row.height > contentY && top < contentY + height && (!read || top < read.parent.y))
                    read = row
            }
            return read
        }

        // One step of the rows still to show, made after a frame is drawn. A step that changes
        // nothing drawn still asks for the next frame.
        function showMore() {
            const held = readRow && !stickToBottom && Math.abs(contentY - readContentY) < 1 ? readRow : null
            if (held)
                contentY = held.parent.y - readOffset
            readRow = null
            if (!_rows.pending)
                return
            const rows = madeRows()
            const middle = contentY + height / 2
            const answers = []
            for (const row of rows) {
                if (!row.blocks || !row.blocks.pending)
                    continue
                if (answers.indexOf(row.blocks) < 0)
                    answers.push(row.blocks)
                if (row.shown || row.footer)
                    continue
                const at = (middle - row.parent.y) / Math.max(1, row.height)
                if (row.piece)
                    row.blocks.wantPiece(row.blockRow, row.subRow, at)
                else
                    row.blocks.want(row.blockRow, at)
            }
            const anchor = !stickToBottom ? rowRead(rows) : null
            const below = anchor && anchor === held ? readOffset : anchor ? anchor.parent.y - contentY : 0
            for (const answer of answers)
                answer.step()
            if (anchor) {
                forceLayout()
                contentY = anchor.parent.y - below
                readRow = anchor
                readOffset = below
                readContentY = contentY
            }
            if (_root.Window.window)
                _root.Window.window.update()
        }

        anchors.fill: parent
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        cacheBuffer: DpiSettings.scaling(800)

        // Kept to its end once a frame, after the frame's layout: moved there at every change of
        // the content's height inside a layout, the list would let go of its items and make a
        // viewport's worth again at each new estimate of the end, a whole answer's rows in one
        // frame, each of them (and its bindings) alive until the frame is done.
        onContentHeightChanged: keepToTheEnd()
        // The list grows shorter when the input gains a row of files or a card shows: the last
        // message stays in view above them instead of going under them.
        onHeightChanged: keepToTheEnd()
        onDraggingChanged: if (dragging) stickToBottom = false
        onMovementStarted: stickToBottom = false
        onMovementEnded: stickToBottom = atYEnd

        model: _rows

        Connections {
            function onModelReset() {
                _list.stickToBottom = true
            }

            target: _rows
        }

        Connections {
            function onAfterAnimating() {
                _list.endWanted = false
                if (_list.stickToBottom && !_list.dragging && !_list.flicking && _list.contentHeight > _list.height)
                    _list.positionViewAtEnd()
            }

            target: _list.endWanted ? _root.Window.window : null
        }

        Connections {
            function onAfterAnimating() {
                // qmllint disable
                Qt.callLater(_list.showMore)
                // qmllint enable
            }

            target: _rows.pending || _list.readRow ? _root.Window.window : null
        }

        // A message's row or a part of an answer: each kind a component of its own, given the
        // row's roles. Qt 6.4 cannot load components bound to this file's context, so their
        // content reaches the row's ids unqualified.
        // qmllint disable unqualified
        delegate: Loader {
            id: _row

            required property var model
            required property int part
            required property int index

            // A row stacks above the rows before it whatever order they were made in, so a
            // slice's top edge, drawn over the slice above, shows.
            z: index
            width: ListView.view ? ListView.view.width : 0
            height: item ? (item as Item).height : 0
            sourceComponent: part === TranscriptRows.MessagePart ? _messageRow : _answerPart

            Component {
                id: _messageRow

                AiMessageDelegate {
                    width: _row.width
                    type: _row.model.type
                    content: _row.model.content
                    isStreaming: _row.model.isStreaming
                    toolStatus: _row.model.toolStatus
                    sources: _row.model.sources
                    runId: _row.model.runId
                    feedback: _row.model.feedback
                    attachments: _row.model.attachments
                    fileId: _row.model.fileId
                    onFeedbackClicked: (runId, value) => _root.feedbackClicked(runId, value)
                    onFileClicked: fileId => _root.fileClicked(fileId)
                }
            }

            Component {
                id: _answerPart

                AiAnswerPart {
                    width: _row.width
                    part: _row.part
                    message: _row.model.message
                    text: _row.model.text
                    shown: _row.model.shown
                    blank: _row.model.blank
                    lines: _row.model.lines
                    characters: _row.model.characters
                    opens: _row.model.opens
                    beginsBlock: _row.model.beginsBlock
                    endsText: _row.model.endsText
                    isStreaming: _row.model.isStreaming
                    sources: _row.model.sources
                    runId: _row.model.runId
                    feedback: _row.model.feedback
                    blocks: _row.model.blocks
                    blockRow: _row.model.blockRow
                    subRow: _row.model.subRow
                    onFeedbackClicked: (runId, value) => _root.feedbackClicked(runId, value)
                }
            }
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

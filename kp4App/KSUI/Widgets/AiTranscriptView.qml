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
// answers it shows. A row of an answer the list makes while the owner has moved it waits for its
// text, as tall as it was when last laid out, or else as its text is estimated to take; once a
// frame is drawn the list lays out the rows waiting nearest the middle of the viewport, some
// half a frame of text (`layoutBudget`), before it steps anything, so a fast move back through
// long answers makes rows, not their layout, whatever their count. While the owner reads further
// up, the first row shown in the viewport stays where it is on the screen: at once, and again a
// frame later for what the rows above it laid out once drawn, unless the list was moved
// meanwhile.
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
        // Some row made waits for its text (`AiAnswerPart.laidOut`).
        property bool rowsWait: false
        // The heights of the answers' rows laid out, by `rowKey`, for the rows made again; the
        // transcript read anew forgets them.
        property var keptHeights: ({})
        // What laying out the rows waiting may cost after a frame, in microseconds (their `cost`):
        // half a frame. The row nearest the middle of the viewport is laid out whatever it costs
        // (a row fits half a frame but for a long block laid out once).
        readonly property real layoutBudget: 8333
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

        // What a row of an answer is known by among the heights kept: its place in the transcript
        // and the width it was laid out at.
        function rowKey(row: var): string {
            return [width, row.message, row.part, row.blockRow, row.subRow].join("/")
        }

        // The first row shown in the viewport, if any, one laid out before one waiting for its text
        // (which shows none yet): what the owner reads. A row's place is its loader's.
        function rowRead(rows: var): var {
            let read = null
            for (const row of rows) {
                const top = row.parent.y
                if (row.shown && !row.hidden && row.height > 0 && top + row.height > contentY && top < contentY + height && (!read || (row.laidOut && !read.laidOut) || (row.laidOut === read.laidOut && top < read.parent.y)))
                    read = row
            }
            return read
        }

        // Lays out the rows waiting for their text, nearest the middle of the viewport first,
        // within `layoutBudget`; true when there were any.
        function layOutWaiting(rows: var): bool {
            const middle = contentY + height / 2
            const distance = row => Math.abs(row.parent.y + row.height / 2 - middle)
            const waiting = rows.filter(row => !row.laidOut).sort((a, b) => distance(a) - distance(b))
            let spent = 0
            let left = false
            for (const row of waiting) {
                // A run of rows not shown yet has no text to lay out.
                const cost = row.shown ? row.cost : 0
                if (spent > 0 && spent + cost > layoutBudget) {
                    left = true
                    break
                }
                spent += cost
                row.laidOut = true
            }
            rowsWait = left
            return waiting.length > 0
        }

        // One step of the rows still to show, made after a frame is drawn: the rows waiting for
        // their text laid out, or else the answers stepped. A step that changes nothing drawn still
        // asks for the next frame.
        function showMore() {
            const held = readRow && !stickToBottom && Math.abs(contentY - readContentY) < 1 ? readRow : null
            if (held)
                contentY = held.parent.y - readOffset
            readRow = null
            if (!_rows.pending && !rowsWait)
                return
            const rows = madeRows()
            const anchor = !stickToBottom ? rowRead(rows) : null
            const below = anchor && anchor === held ? readOffset : anchor ? anchor.parent.y - contentY : 0
            if (!layOutWaiting(rows))
                stepAnswers(rows)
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

        // Asks for the rows and pieces not shown yet among `rows`, each where it comes nearest the
        // middle of the viewport, and steps each answer they belong to.
        function stepAnswers(rows: var) {
            if (!_rows.pending)
                return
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
            for (const answer of answers)
                answer.step()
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
        // A move that ends with the last row in view ends at the end, though rows the move made
        // on its way, laid out after it, may have taken other heights than estimated.
        onMovementEnded: stickToBottom = atYEnd || indexAt(width / 2, contentY + height - 1) === count - 1

        model: _rows

        Connections {
            function onModelReset() {
                _list.stickToBottom = true
                _list.keptHeights = {}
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

            target: _rows.pending || _list.readRow || _list.rowsWait ? _root.Window.window : null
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
                    laidOut: _list.stickToBottom
                    // Read once laid out: a block's HTML is made when first asked for.
                    text: laidOut ? _row.model.text : ""
                    shown: _row.model.shown
                    blank: _row.model.blank
                    lines: _row.model.lines
                    characters: _row.model.characters
                    opens: _row.model.opens
                    beginsBlock: _row.model.beginsBlock
                    endsText: _row.model.endsText
                    cost: _row.model.cost
                    isStreaming: _row.model.isStreaming
                    sources: _row.model.sources
                    runId: _row.model.runId
                    feedback: _row.model.feedback
                    blocks: _row.model.blocks
                    blockRow: _row.model.blockRow
                    subRow: _row.model.subRow
                    onFeedbackClicked: (runId, value) => _root.feedbackClicked(runId, value)
                    // As it was made: the list taking hold of its end, or letting go, lays out no
                    // row made already.
                    Component.onCompleted: {
                        laidOut = laidOut
                        if (!laidOut) {
                            keptHeight = _list.keptHeights[_list.rowKey(this)] ?? 0
                            _list.rowsWait = true
                        }
                    }
                    onHeightChanged: {
                        if (laidOut && shown && !footer)
                            _list.keptHeights[_list.rowKey(this)] = height
                    }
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

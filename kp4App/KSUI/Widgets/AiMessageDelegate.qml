import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"

// One row of the assistant's transcript, drawn by its kind: the owner's message, an answer
// (Markdown, with the typing cursor, sources and thumbs), tool progress, a generated file or a
// notice. It keeps no state: the thumbs and files leave as signals. Answers arrive already
// made safe by the transcript model (no raw HTML, no images); everything else is plain text.
Item {
    id: _root

    required property string type
    // The row's text (a tool's label, a file's name, a notice, the owner's message); an answer
    // with `blocks` shows them instead.
    property string content
    required property bool isStreaming
    required property string toolStatus
    required property var sources
    required property string runId
    required property string feedback
    required property var attachments
    required property string fileId
    // An answer's Markdown blocks (a list model of "shownHtml", "plain", "pieces", "slices"), each laid
    // out by an item of its own: a growing answer lays out again only its open last block. Without it the
    // whole `content` is one text. An answer opened from the history shows its rows half a frame a frame
    // (`blocks.pending`), and so does a block shown as text its pieces: a row or piece not shown yet
    // takes the height its text is estimated to take.
    required property var blocks

    readonly property bool isUser: type === "user"
    readonly property bool _inBlocks: !isUser && blocks !== null && blocks !== undefined
    // The model's lists as arrays (not `??`, which Qt 6.4's compiled bindings get wrong for lists).
    readonly property var _files: Utils.asList(attachments)
    readonly property var _sources: Utils.asList(sources)
    readonly property real maxBubbleWidth: width - DpiSettings.scaling(56)

    signal feedbackClicked(string runId, string value)
    signal fileClicked(string fileId)

    width: ListView.view ? ListView.view.width : 0
    height: _content.item ? _content.height + DpiSettings.scaling(8) : 0

    // The kinds are components loaded on demand; Qt 6.4 cannot load components bound to this
    // file's context, so their content reaches the row's ids unqualified.
    // qmllint disable unqualified
    Loader {
        id: _content

        y: DpiSettings.scaling(4)
        width: _root.width
        sourceComponent: _root.type === "tool" ? _toolChip : _root.type === "file" ? _fileRow : _root.type === "info" ? _notice : _bubble
    }

    Component {
        id: _bubble

        Item {
            id: _bubbleItem

            height: _bubbleRect.height + (_thumbs.visible ? DpiSettings.scaling(24) : 0)

            // The row the owner reads while the rows around it are shown, how far below the top of
            // the viewport it stood after the last step, and where the list stood then.
            property Item readRow: null
            property real readOffset: 0
            property real readContentY: 0

            // One step of the rows still to show a frame, made after the frame is drawn: first the
            // rows in the band the list draws, then the rest from the end. While the owner reads
            // further up, the row at the top of the viewport stays where it is on the screen,
            // however the rows above it change: at once, and again a frame later for what those
            // rows laid out once drawn, unless the list was moved meanwhile (it rounds its own
            // position to whole pixels). A step that changes nothing drawn still asks for the next
            // frame.
            function showMore() {
                const view = _root.ListView.view
                const held = view && readRow && !view.stickToBottom && Math.abs(view.contentY - readContentY) < 1 ? readRow : null
                if (held)
                    view.contentY = topOf(held, view) - readOffset
                readRow = null
                if (!view || !_root._inBlocks || !_root.blocks.pending)
                    return
                const offset = _root.y + _content.y + _column.y
                wantDrawn(view, offset)
                const anchor = !view.stickToBottom ? rowRead(view, offset) : null
                const below = anchor === held ? readOffset : anchor ? topOf(anchor, view) - view.contentY : 0
                _root.blocks.step()
                if (anchor) {
                    // A piece read: the pieces before it in its row are placed first.
                    if (anchor.parent !== _column)
                        anchor.parent.forceLayout()
                    _column.forceLayout()
                    view.contentY = topOf(anchor, view) - below
                    readRow = anchor
                    readOffset = below
                    readContentY = view.contentY
                }
                if (_root.Window.window)
                    _root.Window.window.update()
            }

            function topOf(row: Item, view: var): real {
                return row.mapToItem(view.contentItem, 0, 0).y
            }

            // The first row whose bottom reaches `top` (the column's own coordinates), found among
            // the rows, placed in order, by halving. A row still being made (the list makes rows
            // off its viewport in the background) counts as reaching it.
            function rowReaching(top: real): int {
                let low = 0
                let high = _blockTexts.count - 1
                while (low < high) {
                    const half = (low + high) >> 1
                    const row = _blockTexts.itemAt(half)
                    if (row && row.y + row.height < top)
                        low = half + 1
                    else
                        high = half
                }
                return low
            }

            // The first row shown in the viewport, if any: what the owner reads; of a row shown as
            // text, its first piece shown there. While the text is read it is one row, which its rows
            // then replace.
            function rowRead(view: var, offset: real): var {
                const top = view.contentY - offset
                const bottom = view.contentY + view.height - offset
                for (let at = rowReaching(top); at < _blockTexts.count; ++at) {
                    const row = _blockTexts.itemAt(at)
                    if (!row || row.y > bottom)
                        break
                    if (!row.shown)
                        continue
                    const pieces = row.pieceTexts
                    for (let piece = 0; pieces && piece < pieces.count; ++piece) {
                        const item = pieces.itemAt(piece)
                        if (item && item.shown && row.y + item.y + item.height >= top && row.y + item.y <= bottom)
                            return item
                    }
                    return row
                }
                return null
            }

            // The runs of rows not shown yet in the band the list draws, and of pieces not shown
            // yet of the rows shown as text there, each asked for where it comes nearest the middle
            // of the viewport.
            function wantDrawn(view: var, offset: real) {
                const top = view.drawnTop - offset
                const bottom = view.drawnBottom - offset
                const middle = view.contentY + view.height / 2 - offset
                const nearest = (y, height) => (middle - y) / Math.max(1, height)
                for (let at = rowReaching(top); at < _blockTexts.count; ++at) {
                    const row = _blockTexts.itemAt(at)
                    if (!row || row.y > bottom)
                        break
                    if (!row.shown) {
                        _root.blocks.want(at, nearest(row.y, row.height))
                        continue
                    }
                    const pieces = row.pieceTexts
                    for (let piece = 0; pieces && piece < pieces.count; ++piece) {
                        const item = pieces.itemAt(piece)
                        const y = item ? row.y + item.y : 0
                        if (item && !item.shown && y + item.height >= top && y <= bottom)
                            _root.blocks.wantPiece(at, piece, nearest(y, item.height))
                    }
                }
            }

            Connections {
                target: _root._inBlocks && (_root.blocks.pending || _bubbleItem.readRow) ? _root.Window.window : null

                function onAfterAnimating() {
                    Qt.callLater(showMore)
                }
            }

            FontMetrics {
                id: _answerMetrics

                font: _message.font
            }

            // The user bubble is as wide as the message's longest line, in the shown font.
            Text {
                id: _measure

                visible: false
                text: _root.isUser ? _root.content : ""
                textFormat: Text.PlainText
                font: _message.font
            }

            Rectangle {
                id: _bubbleRect

                readonly property real userWidth: Math.max(DpiSettings.scaling(48), Math.min(_measure.implicitWidth + DpiSettings.scaling(24), _root.maxBubbleWidth))

                x: _root.isUser ? _root.width - width - DpiSettings.scaling(16) : DpiSettings.scaling(16)
                width: _root.isUser ? userWidth : _root.maxBubbleWidth
                height: _column.height + DpiSettings.scaling(20)
                radius: DpiSettings.scaling(12)
                color: _root.isUser ? Theme.colorBrand : Theme.colorBackgroundSecondary

                Column {
                    id: _column

                    x: DpiSettings.scaling(12)
                    y: DpiSettings.scaling(10)
                    width: _bubbleRect.width - DpiSettings.scaling(24)
                    spacing: DpiSettings.scaling(6)

                    AiMessageText {
                        id: _message

                        width: _column.width
                        visible: !_root._inBlocks && (_root.content !== "" || _root.isStreaming)
                        // Not laid out at all while the blocks show the answer.
                        text: _root._inBlocks ? "" : _root.isUser || !_root.isStreaming ? _root.content : _root.content + " ▍"
                        textFormat: _root.isUser ? Text.PlainText : Text.MarkdownText
                        color: _root.isUser ? Theme.colorTextButton : Theme.colorTextPrimary
                    }

                    Repeater {
                        id: _blockTexts

                        model: _root._inBlocks ? _root.blocks : null

                        // An open block too costly to lay out on each flush shows as its plain
                        // text until it closes, a block too costly to lay out even once for good.
                        // Each format has a text of its own, so the raw
                        // text is never laid out as Markdown, whichever binding is updated first.
                        // A block away from the list's viewport keeps its size but is not drawn:
                        // the blocks off screen cost no frame anything.
                        delegate: Loader {
                            id: _block

                            required property string shownHtml
                            required property var pieces
                            required property var slices
                            required property bool plain
                            required property bool shown
                            required property bool blank
                            required property int lines
                            required property int characters
                            required property int index

                            // What the shown content takes, once it is made.
                            property real shownHeight: 0
                            // The pieces' items, once the row is made (none unless it shows as text).
                            property Repeater pieceTexts: null

                            width: _column.width
                            // Until the row is shown: its lines, and its characters wrapped at the
                            // text's width, each a line of the answer's font.
                            height: item ? shownHeight : (lines + Math.ceil(characters * _answerMetrics.averageCharacterWidth / Math.max(1, width))) * _answerMetrics.lineSpacing
                            visible: !blank || (index === _blockTexts.count - 1 && _root.isStreaming)
                            // Made once the row is shown: until then a row is only its height.
                            active: shown
                            sourceComponent: _shownContent

                            Component {
                                id: _shownContent

                                Item {
                                    id: _shownBlock

                                    readonly property bool last: _block.index === _blockTexts.count - 1
                                    readonly property string cursor: last && _root.isStreaming ? " ▍" : ""
                                    readonly property var listView: _root.ListView.view
                                    readonly property real contentTop: _root.y + _content.y + _column.y + _block.y
                                    readonly property bool inView: drawn(contentTop, height)

                                    // Whether a part from `top`, `partHeight` tall, lies in the band the
                                    // list draws.
                                    function drawn(top: real, partHeight: real): bool {
                                        return !listView || (top + partHeight >= listView.drawnTop && top <= listView.drawnBottom)
                                    }

                                    // The height of what the row shows, given to the row.
                                    readonly property real shownHeight: _block.plain ? _plainText.height : _block.slices ? _tableSlices.height : _richText.height

                                    onShownHeightChanged: _block.shownHeight = shownHeight
                                    Component.onCompleted: {
                                        _block.shownHeight = shownHeight
                                        _block.pieceTexts = _pieceTexts
                                    }

                                    AiMessageText {
                                        id: _richText

                                        width: _block.width
                                        visible: !_block.plain && _shownBlock.inView
                                        // The model gives the open block's HTML with the typing cursor
                                        // at the end of its last paragraph while the answer streams, so
                                        // a block that closes changes its text once.
                                        text: _block.plain || _block.slices ? "" : _block.shownHtml
                                        textFormat: Text.RichText
                                        color: Theme.colorTextPrimary
                                    }

                                    // A table in slices of its rows stacked as one table: each slice
                                    // overlaps the one above by the rows' border, spacing and border
                                    // (1, 2 and 1 px, as Qt's reader draws a table), so the slices'
                                    // edges draw what a row edge draws. A flush, or the table closing,
                                    // lays out only the last slice. A slice away from the viewport is not
                                    // drawn.
                                    Column {
                                        id: _tableSlices

                                        width: _block.width
                                        spacing: -4
                                        visible: !!_block.slices && !_block.plain

                                        Repeater {
                                            model: _block.plain ? null : _block.slices

                                            delegate: Item {
                                                id: _slice

                                                required property string html

                                                readonly property real sliceTop: _shownBlock.contentTop + _tableSlices.y + y

                                                width: _tableSlices.width
                                                height: _sliceText.height

                                                AiMessageText {
                                                    id: _sliceText

                                                    width: _slice.width
                                                    visible: _shownBlock.drawn(_slice.sliceTop, _slice.height)
                                                    text: _slice.html
                                                    textFormat: Text.RichText
                                                    color: Theme.colorTextPrimary
                                                }
                                            }
                                        }
                                    }

                                    // The text in pieces of a few KB stacked as its lines: a flush lays out
                                    // only the piece that grew. A piece away from the viewport is not drawn;
                                    // one not shown yet is its estimated height.
                                    Column {
                                        id: _plainText

                                        width: _block.width
                                        visible: _block.plain && _shownBlock.inView

                                        Repeater {
                                            id: _pieceTexts

                                            model: _block.plain ? _block.pieces : null

                                            delegate: Item {
                                                id: _piece

                                                required property string piece
                                                required property bool shown
                                                required property int lines
                                                required property int characters
                                                required property int index

                                                readonly property real pieceTop: _shownBlock.contentTop + _plainText.y + y

                                                width: _plainText.width
                                                height: shown ? _pieceText.height : (lines + Math.ceil(characters * _answerMetrics.averageCharacterWidth / Math.max(1, width))) * _answerMetrics.lineSpacing

                                                AiMessageText {
                                                    id: _pieceText

                                                    width: _piece.width
                                                    visible: _piece.shown && _shownBlock.drawn(_piece.pieceTop, _piece.height)
                                                    text: _piece.index === _pieceTexts.count - 1 ? _piece.piece + _shownBlock.cursor : _piece.piece
                                                    textFormat: Text.PlainText
                                                    color: Theme.colorTextPrimary
                                                }
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }

                    Repeater {
                        model: _root.isUser ? _root._files : []

                        delegate: AttachmentLabel {
                            required property var modelData

                            attachment: modelData
                            maxWidth: _column.width
                            color: Theme.colorTextButton
                            opacity: 0.85
                        }
                    }

                    Flow {
                        width: _column.width
                        spacing: DpiSettings.scaling(6)
                        visible: !_root.isUser && _root._sources.length > 0

                        Repeater {
                            model: _root.isUser ? [] : _root._sources

                            delegate: AiSourcePill {
                                required property var modelData

                                source: modelData
                                maxWidth: _column.width
                            }
                        }
                    }
                }
            }

            Row {
                id: _thumbs

                x: _bubbleRect.x
                y: _bubbleRect.height + DpiSettings.scaling(2)
                height: DpiSettings.scaling(24)
                spacing: DpiSettings.scaling(4)
                visible: !_root.isUser && _root.runId !== "" && !_root.isStreaming

                Repeater {
                    model: [{ text: "👍", value: "up" }, { text: "👎", value: "down" }]

                    delegate: AiFeedbackThumb {
                        required property var modelData

                        y: _thumbs.height / 2 - height / 2
                        text: modelData.text
                        value: modelData.value
                        feedback: _root.feedback
                        onChosen: value => _root.feedbackClicked(_root.runId, value)
                    }
                }
            }
        }
    }

    Component {
        id: _toolChip

        Item {
            height: DpiSettings.scaling(28)

            Rectangle {
                x: DpiSettings.scaling(16)
                width: _toolRow.width + DpiSettings.scaling(20)
                height: parent.height
                radius: DpiSettings.scaling(14)
                color: Theme.colorBackgroundSecondary

                Row {
                    id: _toolRow

                    x: DpiSettings.scaling(10)
                    height: parent.height
                    spacing: DpiSettings.scaling(6)

                    BusyIndicator {
                        y: _toolRow.height / 2 - height / 2
                        width: DpiSettings.scaling(14)
                        height: DpiSettings.scaling(14)
                        padding: 0
                        visible: _root.toolStatus === "calling"
                        running: visible
                    }

                    Label {
                        y: _toolRow.height / 2 - height / 2
                        text: (_root.toolStatus === "done" ? "✓ " : "") + _root.content
                        textFormat: Text.PlainText
                        color: Theme.colorTextSecondary
                        font.pixelSize: DpiSettings.fontScaling(12)
                    }
                }
            }
        }
    }

    Component {
        id: _fileRow

        Item {
            height: DpiSettings.scaling(40)

            Rectangle {
                id: _fileRect

                x: DpiSettings.scaling(16)
                width: Math.min(_fileLine.width + DpiSettings.scaling(24), _root.maxBubbleWidth)
                height: parent.height
                radius: DpiSettings.scaling(10)
                color: Theme.colorBackgroundSecondary

                Row {
                    id: _fileLine

                    x: DpiSettings.scaling(12)
                    height: parent.height
                    spacing: DpiSettings.scaling(8)

                    Label {
                        id: _fileIcon

                        y: _fileLine.height / 2 - height / 2
                        text: "📄"
                        font.pixelSize: DpiSettings.fontScaling(15)
                    }

                    Label {
                        id: _fileName

                        y: _fileLine.height / 2 - height / 2
                        // Measured apart: an elided label's own implicit width follows its width.
                        width: Math.min(Math.ceil(_fileNameWidth.advanceWidth), Math.max(0, _root.maxBubbleWidth - DpiSettings.scaling(32) - _fileIcon.width))
                        text: _root.content
                        textFormat: Text.PlainText
                        elide: Text.ElideMiddle
                        color: Theme.colorBrand
                        font.pixelSize: DpiSettings.fontScaling(14)

                        TextMetrics {
                            id: _fileNameWidth

                            font: _fileName.font
                            text: _fileName.text
                        }
                    }
                }

                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: _root.fileClicked(_root.fileId)
                }
            }
        }
    }

    Component {
        id: _notice

        Item {
            height: _noticeText.height + DpiSettings.scaling(8)

            Label {
                id: _noticeText

                x: DpiSettings.scaling(32)
                y: DpiSettings.scaling(4)
                width: _root.width - DpiSettings.scaling(64)
                text: _root.content
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                color: Theme.colorTextSecondary
                font.pixelSize: DpiSettings.fontScaling(12)
            }
        }
    }
}

import QtQuick
import kp4Lib
import "../Shared"
import "../UIKit"

// One row of an answer in the transcript (`TranscriptRows`): a block (or blocks joined), a slice
// of a table, a piece of a block shown as text, or the answer's footer (its sources in the
// bubble, the thumbs under it). Each draws its stretch of the bubble: the first row rounds its
// top, the footer its bottom. A row or piece not shown yet is as tall as its text is estimated
// to take: its lines, and its characters wrapped at the text's width, each a line of the
// answer's font. The answer's rows arrive made safe (no raw HTML, no images, no links but http,
// https and tel); a piece is plain text.
Item {
    id: _root

    required property int part
    // The message's row in the transcript.
    required property int message
    required property string text
    required property bool shown
    required property bool blank
    required property int lines
    required property int characters
    required property bool opens
    required property bool beginsBlock
    required property bool endsText
    required property bool isStreaming
    required property var sources
    required property string runId
    required property string feedback
    // What the view asks and steps: the answer's blocks, the row of them and the piece.
    required property var blocks
    required property int blockRow
    required property int subRow

    readonly property bool footer: part === TranscriptRows.FooterPart
    readonly property bool piece: part === TranscriptRows.PiecePart
    readonly property bool slice: part === TranscriptRows.SlicePart
    readonly property real bubbleX: DpiSettings.scaling(16)
    readonly property real bubbleWidth: width - DpiSettings.scaling(56)
    readonly property real textWidth: bubbleWidth - DpiSettings.scaling(24)
    readonly property real radius: DpiSettings.scaling(12)
    // An empty block takes no room, but the answer's last while it streams: it ends in the cursor.
    readonly property bool hidden: !footer && blank && !(endsText && isStreaming)
    // Above the text: the message's margin and the bubble's padding for the first row, else the
    // space between blocks. A slice after the first overlaps the one above by the rows' border,
    // cell spacing and border (1, 2 and 1 px, as Qt's reader draws a table), so a slice edge
    // draws what a row edge draws.
    readonly property real above: (opens ? DpiSettings.scaling(14) : 0) + (!opens && beginsBlock && !hidden ? DpiSettings.scaling(6) : 0)
    readonly property real overlap: slice && !beginsBlock ? 4 : 0
    readonly property real estimated: (lines + Math.ceil(characters * _metrics.averageCharacterWidth / Math.max(1, textWidth))) * _metrics.lineSpacing
    readonly property real textHeight: hidden || footer ? 0 : shown ? Math.max(0, (piece ? _plainText.height : _richText.height) - overlap) : estimated
    readonly property var _sources: Utils.asList(sources)
    readonly property bool thumbsShown: runId !== "" && !isStreaming
    // Where the bubble ends in the row.
    readonly property real bubbleBottom: footer ? _pills.y + (_pills.visible ? _pills.height : 0) + DpiSettings.scaling(10) : height

    signal feedbackClicked(string runId, string value)

    width: ListView.view ? ListView.view.width : 0
    height: footer ? bubbleBottom + (thumbsShown ? DpiSettings.scaling(24) : 0) + DpiSettings.scaling(4) : above + textHeight

    FontMetrics {
        id: _metrics

        font: _richText.font
    }

    // The row's stretch of the bubble: the first row and the footer clip a rounded rectangle to
    // their part of it; a row between them fills its own height and a pixel more, which the row
    // below (stacked above it) covers, so no seam shows at a fractional edge. Nothing of it
    // reaches into a neighbour's text: rows are made in any order as the list scrolls.
    Item {
        x: _root.bubbleX
        y: _root.opens ? DpiSettings.scaling(4) : 0
        width: _root.bubbleWidth
        height: _root.bubbleBottom - y
        clip: _root.opens || _root.footer

        Rectangle {
            readonly property bool rounded: _root.opens || _root.footer

            y: _root.footer && !_root.opens ? -_root.radius : 0
            width: parent.width
            height: parent.height + (rounded ? (_root.opens && _root.footer ? 0 : _root.radius) : 1)
            radius: rounded ? _root.radius : 0
            color: Theme.colorBackgroundSecondary
        }
    }

    // One text per format, so a piece is never read as rich text.
    AiMessageText {
        id: _richText

        x: _root.bubbleX + DpiSettings.scaling(12)
        y: _root.above - _root.overlap
        width: _root.textWidth
        visible: _root.shown && !_root.piece && !_root.footer && !_root.hidden
        text: _root.shown && !_root.piece && !_root.footer ? _root.text : ""
        textFormat: Text.RichText
        color: Theme.colorTextPrimary
    }

    AiMessageText {
        id: _plainText

        x: _richText.x
        y: _root.above
        width: _root.textWidth
        visible: _root.shown && _root.piece
        text: _root.shown && _root.piece ? _root.text : ""
        textFormat: Text.PlainText
        color: Theme.colorTextPrimary
    }

    AiSourcePills {
        id: _pills

        x: _richText.x
        y: _root.opens ? DpiSettings.scaling(14) : visible ? DpiSettings.scaling(6) : 0
        width: _root.textWidth
        sources: _root.footer ? _root._sources : []
    }

    AiFeedbackThumbs {
        x: _root.bubbleX
        y: _root.bubbleBottom + DpiSettings.scaling(2)
        visible: _root.footer && _root.thumbsShown
        runId: _root.runId
        feedback: _root.feedback
        onFeedbackClicked: (runId, value) => _root.feedbackClicked(runId, value)
    }
}

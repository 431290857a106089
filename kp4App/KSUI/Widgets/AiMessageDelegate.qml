import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"

// One message of the assistant's transcript that is one row, drawn by its kind: the owner's
// message, tool progress, a generated file or a notice (an answer of the transcript is rows of
// its own, `AiAnswerPart`; an answer given whole as Markdown, with the typing cursor, sources
// and thumbs, is drawn here too). It keeps no state: the thumbs and files leave as signals.
// Everything but an answer is plain text.
Item {
    id: _root

    required property string type
    // The row's text (a tool's label, a file's name, a notice, the owner's message, an answer).
    property string content
    required property bool isStreaming
    required property string toolStatus
    required property var sources
    required property string runId
    required property string feedback
    required property var attachments
    required property string fileId
    readonly property bool isUser: type === "user"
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
                        visible: _root.content !== "" || _root.isStreaming
                        text: _root.isUser || !_root.isStreaming ? _root.content : _root.content + " ▍"
                        textFormat: _root.isUser ? Text.PlainText : Text.MarkdownText
                        color: _root.isUser ? Theme.colorTextButton : Theme.colorTextPrimary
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

                    AiSourcePills {
                        width: _column.width
                        sources: _root.isUser ? [] : _root._sources
                    }
                }
            }

            AiFeedbackThumbs {
                id: _thumbs

                x: _bubbleRect.x
                y: _bubbleRect.height + DpiSettings.scaling(2)
                visible: !_root.isUser && _root.runId !== "" && !_root.isStreaming
                runId: _root.runId
                feedback: _root.feedback
                onFeedbackClicked: (runId, value) => _root.feedbackClicked(runId, value)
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

pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"

// The assistant's message composer: chips of the files waiting for the next message, an
// attach button, a text box that grows with its text up to a limit, a stop button while a run
// is going and the send button. It keeps only the typed text; every action leaves as a signal.
Column {
    id: _root

    property var attachments: []
    // The entries as an array, whatever was bound. (Not `??`: Qt 6.4's compiled bindings read a
    // list there as undefined and fall back to the empty one.)
    readonly property var _files: Utils.asList(_root.attachments)
    property bool busy: false
    property bool uploading: false
    // The typed text, also for the page to hand back what could not be sent.
    property alias text: _textArea.text

    signal attachClicked
    signal removeAttachmentClicked(int index)
    signal sendClicked(string text)
    signal stopClicked

    // Sends the trimmed text. Attachments alone cannot join a running turn, and nothing at
    // all is not a message: the box keeps what was typed then.
    function submit() {
        const trimmed = _textArea.text.trim()
        if (trimmed === "" && (_root.busy || _root._files.length === 0))
            return
        _root.sendClicked(trimmed)
        _textArea.clear()
    }

    spacing: DpiSettings.scaling(8)

    Flow {
        id: _strip

        width: _root.width
        spacing: DpiSettings.scaling(6)
        visible: _root._files.length > 0 || _root.uploading

        Repeater {
            model: _root._files

            delegate: Rectangle {
                id: _chip

                required property var modelData
                required property int index

                height: DpiSettings.scaling(28)
                width: Math.min(_chipRow.width + DpiSettings.scaling(20), _root.width)
                radius: height / 2
                color: Theme.colorBackgroundAdditive

                Row {
                    id: _chipRow

                    x: DpiSettings.scaling(10)
                    height: _chip.height
                    spacing: DpiSettings.scaling(6)

                    AttachmentLabel {
                        y: _chipRow.height / 2 - height / 2
                        attachment: _chip.modelData
                        maxWidth: _root.width - DpiSettings.scaling(60)
                        color: Theme.colorTextPrimary
                    }

                    ImageButton {
                        y: _chipRow.height / 2 - height / 2
                        type: "clear"
                        size: "xxs"
                        source: Theme.isDark ? "qrc:/icons/cross-bold-white.svg" : "qrc:/icons/cross-bold-gray.svg"
                        onClicked: _root.removeAttachmentClicked(_chip.index)
                    }
                }
            }
        }

        BusyIndicator {
            width: DpiSettings.scaling(24)
            height: DpiSettings.scaling(24)
            visible: _root.uploading
            running: visible
        }
    }

    Item {
        id: _composer

        width: _root.width
        height: _box.height

        ImageButton {
            id: _attachButton

            y: _composer.height - height
            type: "secondary"
            size: "m"
            imageWidth: DpiSettings.scaling(20)
            imageHeight: DpiSettings.scaling(20)
            source: "qrc:/icons/plus-blue.svg"
            enabled: !_root.uploading
            onClicked: _root.attachClicked()
        }

        Rectangle {
            id: _box

            x: _attachButton.width + DpiSettings.scaling(8)
            width: _composer.width - DpiSettings.scaling(112) - (_stopButton.visible ? DpiSettings.scaling(56) : 0)
            height: Math.min(Math.max(_textArea.implicitHeight, DpiSettings.scaling(48)), DpiSettings.scaling(120))
            radius: DpiSettings.scaling(12)
            color: Theme.colorBackgroundSecondary

            Flickable {
                id: _scroller

                anchors.fill: parent
                clip: true
                contentWidth: width
                contentHeight: _textArea.implicitHeight
                boundsBehavior: Flickable.StopAtBounds

                TextArea.flickable: TextArea {
                    id: _textArea

                    width: _scroller.width
                    background: null
                    color: Theme.colorTextPrimary
                    font.pixelSize: DpiSettings.fontScaling(15)
                    wrapMode: TextEdit.Wrap
                    textFormat: TextEdit.PlainText

                    // The hint keeps to one line and elides where the box is too narrow for
                    // it, so the box's height is the typed text's alone.
                    Label {
                        id: _placeholder

                        objectName: "chatPlaceholder"
                        x: _textArea.leftPadding
                        y: _textArea.topPadding
                        width: _textArea.width - _textArea.leftPadding - _textArea.rightPadding
                        visible: _textArea.length === 0 && _textArea.preeditText === ""
                        text: _root.busy ? qsTr("Дописать, пока агент думает…") : qsTr("Спросите о вашем бизнесе…")
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.colorTextSecondary
                        font: _textArea.font
                    }
                }
            }
        }

        ImageButton {
            id: _stopButton

            x: _box.x + _box.width + DpiSettings.scaling(8)
            y: _composer.height - height
            visible: _root.busy
            type: "secondary"
            size: "m"
            imageWidth: DpiSettings.scaling(16)
            imageHeight: DpiSettings.scaling(16)
            source: Theme.isDark ? "qrc:/icons/cross-bold-white.svg" : "qrc:/icons/cross-bold-gray.svg"
            onClicked: _root.stopClicked()
        }

        ImageButton {
            id: _sendButton

            x: _composer.width - width
            y: _composer.height - height
            type: "brand"
            size: "m"
            imageWidth: DpiSettings.scaling(20)
            imageHeight: DpiSettings.scaling(20)
            source: "qrc:/icons/arrow-forward-light.svg"
            onClicked: _root.submit()
        }
    }
}

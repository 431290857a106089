import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import kp4Lib
import "../Shared"
import "../UIKit"
import "../Widgets"

// The assistant's tab: the transcript of the current conversation, and pinned to the bottom
// the run status, the question and plan cards and the input. It keeps no chat state: all it
// shows is the controller's, and every action is one call of it. Network work starts only
// once the tab is shown.
Rectangle {
    id: _root

    readonly property var chat: AppCore.aiChat
    readonly property bool hasPendingAsk: _root.chat.pendingAsk?.questions !== undefined
    readonly property bool hasPendingPlan: _root.chat.pendingPlan?.operations !== undefined
    // Whether this is the tab shown: the main page, which makes its tabs when first shown,
    // binds it to the tab's place in its view.
    property bool shownTab: SwipeView.isCurrentItem
    readonly property bool _isCurrentTab: shownTab

    signal conversationsClicked
    signal reportsClicked

    function activateChat() {
        _root.chat.activate()
        _root.chat.resumeIfNeeded()
        _root.chat.loadReports()
    }

    function send(text) {
        _root.chat.sendMessage(text)
    }

    function showError(message) {
        _errorDialog.text = qsTr("AI-ассистент")
        _errorDialog.body = message
        _errorDialog.open()
    }

    // Text the controller could not hand to the service comes back before what was typed since.
    function restoreUnsentText(text) {
        _input.text = _input.text === "" ? text : text + "\n" + _input.text
    }

    color: Theme.colorBackgroundMain
    on_IsCurrentTabChanged: if (_root._isCurrentTab) _root.activateChat()
    // Made as the tab is first shown: already shown.
    Component.onCompleted: if (_root._isCurrentTab) _root.activateChat()

    Connections {
        target: _root.chat

        function onReadyChanged() {
            if (!_root.chat.ready && _root._isCurrentTab)
                _root.chat.activate()
        }

        function onErrorOccurred(message) {
            _root.showError(message)
        }

        function onUnsentTextReturned(text) {
            _root.restoreUnsentText(text)
        }
    }

    Item {
        id: _header

        x: DpiSettings.scaling(16)
        width: _root.width - DpiSettings.scaling(32)
        height: DpiSettings.scaling(40)

        Label {
            y: _header.height / 2 - height / 2
            text: qsTr("Агент")
            color: Theme.colorTextPrimary
            font.pixelSize: DpiSettings.fontScaling(22)
            font.weight: Font.DemiBold
        }

        Row {
            x: _header.width - width
            y: _header.height / 2 - height / 2
            spacing: DpiSettings.scaling(8)

            ImageButton {
                id: _reportsButton

                type: "secondary"
                size: "s"
                source: "qrc:/icons/reciept-gray.svg"
                points: _root.chat.unreadReports
                onClicked: _root.reportsClicked()
            }

            ImageButton {
                id: _conversationsButton

                type: "secondary"
                size: "s"
                source: "qrc:/icons/message-square-gray.svg"
                onClicked: _root.conversationsClicked()
            }
        }
    }

    AiPressureBanner {
        id: _pressureBanner

        x: DpiSettings.scaling(16)
        y: _header.height + DpiSettings.scaling(4)
        width: _root.width - DpiSettings.scaling(32)
        visible: _root.chat.contextPressure
        onContinueClicked: _root.chat.continueCurrentConversation()
    }

    AiTranscriptView {
        id: _messagesView

        y: _pressureBanner.y + _pressureBanner.height + DpiSettings.scaling(4)
        width: _root.width
        height: _bottomControls.y - y - DpiSettings.scaling(4)
        model: _root.chat.messages
        initializing: _root.chat.initializing
        onFeedbackClicked: (runId, value) => _root.chat.setFeedback(runId, value)
        onFileClicked: fileId => _root.chat.openGeneratedFile(fileId)
    }

    Column {
        id: _bottomControls

        x: DpiSettings.scaling(16)
        y: _root.height - height - DpiSettings.scaling(12)
        width: _root.width - DpiSettings.scaling(32)
        spacing: DpiSettings.scaling(8)

        Row {
            id: _statusRow

            width: _bottomControls.width
            height: DpiSettings.scaling(20)
            spacing: DpiSettings.scaling(8)
            visible: _root.chat.busy

            BusyIndicator {
                y: _statusRow.height / 2 - height / 2
                width: DpiSettings.scaling(16)
                height: DpiSettings.scaling(16)
                padding: 0
                running: _statusRow.visible
            }

            Label {
                y: _statusRow.height / 2 - height / 2
                width: _statusRow.width - DpiSettings.scaling(32)
                text: _root.chat.statusText !== "" ? _root.chat.statusText : qsTr("Ассистент думает…")
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Theme.colorTextSecondary
                font.pixelSize: DpiSettings.fontScaling(13)
            }
        }

        AiAskCard {
            id: _askCard

            width: _bottomControls.width
            visible: _root.hasPendingAsk
            ask: _root.chat.pendingAsk
            onAnswerClicked: formattedAnswer => _root.chat.answerAsk(formattedAnswer)
        }

        AiPlanCard {
            id: _planCard

            width: _bottomControls.width
            visible: _root.hasPendingPlan
            enabled: _root.chat.planEnabled
            plan: _root.chat.pendingPlan
            onConfirmClicked: (operations, comment) => _root.chat.confirmPlan(operations, comment)
            onRejectClicked: _root.chat.rejectPlan()
        }

        AiChatInput {
            id: _input

            width: _bottomControls.width
            attachments: _root.chat.pendingAttachments
            busy: _root.chat.busy
            uploading: _root.chat.uploadingAttachment
            onAttachClicked: _fileDialog.open()
            onRemoveAttachmentClicked: index => _root.chat.removeAttachment(index)
            onSendClicked: text => _root.send(text)
            onStopClicked: _root.chat.stopRun()
        }
    }

    FileDialog {
        id: _fileDialog

        title: qsTr("Прикрепить файл")
        fileMode: FileDialog.OpenFile
        onAccepted: _root.chat.attachFile(selectedFile)
    }

    ErrorDialog {
        id: _errorDialog
    }
}

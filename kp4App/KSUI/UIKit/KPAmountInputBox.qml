import QtQuick
import QtQuick.Controls
import "../Shared"

// A labelled box for one amount. It reports the user's edits and the end of an edit (Enter or
// leaving the box); writes to `text` report nothing, so the owner can rewrite it freely.
Item {
    id: _root

    property string label: ""
    property alias text: _textInput.text
    readonly property alias inputItem: _textInput

    signal textEdited
    signal editingFinished

    height: DpiSettings.scaling(62)

    Rectangle {
        anchors.fill: parent
        radius: DpiSettings.scaling(8)
        color: Theme.colorBackgroundSecondary
    }

    Label {
        objectName: "caption"
        x: DpiSettings.scaling(12)
        y: DpiSettings.scaling(8)
        text: _root.label
        textFormat: Text.PlainText
        color: Theme.colorTextSecondary
        font.pixelSize: DpiSettings.fontScaling(12)
    }

    TextInput {
        id: _textInput

        objectName: "amountText"
        x: DpiSettings.scaling(12)
        y: DpiSettings.scaling(28)
        width: _root.width - DpiSettings.scaling(24)
        height: DpiSettings.scaling(28)
        verticalAlignment: TextInput.AlignVCenter
        color: Theme.colorTextPrimary
        selectionColor: Qt.rgba(Theme.colorBrand.r, Theme.colorBrand.g, Theme.colorBrand.b, 0.3)
        selectedTextColor: Theme.colorTextPrimary
        font.family: "Onest"
        font.pixelSize: DpiSettings.fontScaling(16)
        font.weight: Font.DemiBold
        selectByMouse: true
        inputMethodHints: Qt.ImhFormattedNumbersOnly
        onTextEdited: _root.textEdited()
        onEditingFinished: _root.editingFinished()
    }
}

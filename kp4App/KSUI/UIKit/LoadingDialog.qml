import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import "../Shared"

// Modal "busy" layer over a blurred live copy of the screen. Only the screen that opened it
// closes it: neither Escape nor a press outside does.
Dialog {
    id: _root

    property Item backgroundItem: null

    parent: Overlay.overlay
    modal: true
    focus: true
    dim: true
    closePolicy: Popup.NoAutoClose
    padding: 0
    x: 0
    y: parent ? parent.height / 2 - height / 2 : 0
    width: parent ? parent.width : 0
    header: null
    footer: null
    background: null

    // The popup creates this component in a context of its own, where Qt 6.4 cannot create
    // bound components; the outer ids resolve through the document's context.
    Overlay.modal: Rectangle {
        color: Theme.isDark ? "#1D1D1D" : "#EBEDF4"

        FastBlur {
            anchors.fill: parent
            visible: _root.backgroundItem !== null // qmllint disable unqualified
            source: _root.backgroundItem ? _source : null // qmllint disable unqualified
            radius: 64
        }

        ShaderEffectSource {
            id: _source

            sourceItem: _root.backgroundItem // qmllint disable unqualified
            live: true
            hideSource: false
            visible: false
        }
    }

    contentItem: Column {
        spacing: DpiSettings.scaling(20)

        KPWaiter {
            anchors.horizontalCenter: parent.horizontalCenter
            width: DpiSettings.scaling(60)
            height: DpiSettings.scaling(60)
        }

        Label {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("Загружаем данные...")
            color: Theme.colorTextSecondary
            font.pixelSize: DpiSettings.scaling(16)
            font.weight: Font.Normal
        }
    }
}

import QtQuick
import QtQuick.Controls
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

        // The screen behind, copied live at half its size and blurred across, then
        // down while stretched back over the layer: a strong blur over a quarter of the
        // pixels.
        ShaderEffectSource {
            id: _source

            readonly property Item screen: _root.backgroundItem // qmllint disable unqualified

            sourceItem: screen
            textureSize.width: screen ? Math.max(1, Math.ceil(screen.width / 2)) : 1
            textureSize.height: screen ? Math.max(1, Math.ceil(screen.height / 2)) : 1
            live: true
            hideSource: false
            visible: false
        }

        ShaderEffect {
            id: _across

            property Item source: _source
            property vector2d delta: Qt.vector2d(1 / width, 0)
            property real deviation: 10

            width: _source.textureSize.width
            height: _source.textureSize.height
            visible: false
            fragmentShader: "qrc:/shaders/blur.frag.qsb"
        }

        ShaderEffectSource {
            id: _acrossTexture

            sourceItem: _source.screen ? _across : null
            live: true
            hideSource: false
            visible: false
        }

        ShaderEffect {
            property Item source: _acrossTexture
            property vector2d delta: Qt.vector2d(0, 1 / _across.height)
            property real deviation: _across.deviation

            anchors.fill: parent
            visible: _source.screen !== null
            fragmentShader: "qrc:/shaders/blur.frag.qsb"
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

import QtQuick

// An icon drawn in one colour: the image's own transparency painted in `tint`, a transparent
// tint leaving the icon in its own colours. The controls load this file by its URL only while
// they show an icon, so a bare label makes no shader effect.
Item {
    id: _root

    property string source: ""
    property color tint: "transparent"

    Image {
        id: _icon

        anchors.fill: parent
        source: _root.source
        sourceSize.width: width
        sourceSize.height: height
        fillMode: Image.PreserveAspectFit
        visible: false
    }

    ShaderEffect {
        property Item source: _icon
        property color color: _root.tint

        anchors.fill: parent
        fragmentShader: "qrc:/shaders/tint.frag.qsb"
    }
}

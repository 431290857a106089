import QtQuick
import Qt5Compat.GraphicalEffects

// An icon drawn in one colour. The tint is a shader effect from Qt5Compat, so the controls load
// this file by its URL when they show an icon: the effects' types then load only then.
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

    ColorOverlay {
        anchors.fill: parent
        source: _icon
        color: _root.tint
    }
}

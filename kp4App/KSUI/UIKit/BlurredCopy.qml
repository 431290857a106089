import QtQuick
import Qt5Compat.GraphicalEffects

// A blurred live copy of `sourceItem`. The blur comes from Qt5Compat, so the busy layer loads
// this file by its URL when it opens: the effects' types then load only then.
Item {
    id: _root

    property Item sourceItem: null

    FastBlur {
        anchors.fill: parent
        source: _source
        radius: 64
    }

    ShaderEffectSource {
        id: _source

        sourceItem: _root.sourceItem
        live: true
        hideSource: false
        visible: false
    }
}

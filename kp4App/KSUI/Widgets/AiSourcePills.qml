pragma ComponentBehavior: Bound

import QtQuick
import "../Shared"

// An answer's sources as pills that wrap within the bubble; nothing without sources.
Flow {
    id: _root

    // The sources as an array (`Utils.asList` of the model's list).
    property var sources: []
    property real maxWidth: width

    spacing: DpiSettings.scaling(6)
    visible: sources.length > 0

    Repeater {
        model: _root.sources

        delegate: AiSourcePill {
            required property var modelData

            source: modelData
            maxWidth: _root.maxWidth
        }
    }
}

pragma ComponentBehavior: Bound

import QtQuick
import "../Shared"

// The two thumbs under an answer of a run: the one stored is lit; a tap leaves as a signal.
Row {
    id: _root

    property string runId
    property string feedback
    // The thumbs are made: false leaves the row empty, for a row that never shows them.
    property bool made: true

    signal feedbackClicked(string runId, string value)

    height: DpiSettings.scaling(24)
    spacing: DpiSettings.scaling(4)

    Repeater {
        model: _root.made ? [{ text: "👍", value: "up" }, { text: "👎", value: "down" }] : []

        delegate: AiFeedbackThumb {
            required property var modelData

            y: _root.height / 2 - height / 2
            text: modelData.text
            value: modelData.value
            feedback: _root.feedback
            onChosen: value => _root.feedbackClicked(_root.runId, value)
        }
    }
}

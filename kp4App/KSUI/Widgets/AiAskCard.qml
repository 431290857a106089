pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"

// The agent's clarifying questions with their options as chips to tick (one per question, or
// several where the question allows it). "Ответить" hands out one plain answer text; the card
// sends nothing itself and forgets its ticks whenever the questions change.
Rectangle {
    id: _root

    property var ask: ({})
    readonly property var questions: Utils.asList(_root.ask?.questions)
    // Question index -> Map of option label -> ticked. A Map holds any label as it is, even
    // "__proto__", which a plain object would swallow; replaced on every change so that
    // bindings follow. A plain object handed in from outside is read as well.
    property var selections: ({})

    signal answerClicked(string formattedAnswer)

    function labelsOf(questionIndex) {
        const entry = _root.selections[questionIndex]
        if (entry instanceof Map)
            return entry
        return new Map(entry && typeof entry === "object" ? Object.entries(entry) : [])
    }

    // Labels in the order of a script object's keys: canonical array indices first, ascending,
    // then the others in the order they were first ticked.
    function orderedLabels(labels) {
        const isIndex = key => /^(0|[1-9][0-9]*)$/.test(key) && Number(key) < 4294967295
        const keys = Array.from(labels.keys())
        const indices = keys.filter(isIndex).sort((a, b) => Number(a) - Number(b))
        return indices.concat(keys.filter(key => !isIndex(key)))
    }

    function isSelected(questionIndex, label) {
        return labelsOf(questionIndex).get(String(label)) === true
    }

    function hasAnySelection() {
        return Object.keys(_root.selections).some(index => Array.from(labelsOf(index).values()).includes(true))
    }

    function toggleOption(questionIndex, label, multiSelect) {
        const key = String(label)
        const labels = new Map(labelsOf(questionIndex))
        if (multiSelect) {
            labels.set(key, labels.get(key) !== true)
        } else {
            const wasTicked = labels.get(key) === true
            labels.clear()
            if (!wasTicked)
                labels.set(key, true)
        }
        const next = Object.assign({}, _root.selections)
        next[questionIndex] = labels
        _root.selections = next
    }

    function buildAnswer() {
        const several = _root.questions.length > 1
        const lines = []
        _root.questions.forEach((question, index) => {
            const labels = labelsOf(index)
            const ticked = orderedLabels(labels).filter(label => labels.get(label) === true)
            if (ticked.length === 0)
                return
            const joined = ticked.join(", ")
            lines.push(several ? String(question?.header ?? "") + ": " + joined : joined)
        })
        return lines.join("\n")
    }

    onAskChanged: _root.selections = {}

    height: _content.height + DpiSettings.scaling(32)
    color: Theme.colorBackgroundSecondary
    border.width: 1
    border.color: Theme.colorBrand
    radius: DpiSettings.scaling(12)

    Column {
        id: _content

        x: DpiSettings.scaling(16)
        y: DpiSettings.scaling(16)
        width: _root.width - DpiSettings.scaling(32)
        spacing: DpiSettings.scaling(12)

        Repeater {
            model: _root.questions

            delegate: Column {
                id: _question

                required property var modelData
                required property int index

                width: _content.width
                spacing: DpiSettings.scaling(8)

                Label {
                    width: _content.width
                    text: String(_question.modelData?.question ?? "")
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    color: Theme.colorTextPrimary
                    font.pixelSize: DpiSettings.fontScaling(15)
                    font.weight: Font.DemiBold
                }

                Flow {
                    width: _content.width
                    spacing: DpiSettings.scaling(6)

                    Repeater {
                        model: Utils.asList(_question.modelData?.options)

                        delegate: AiOptionChip {
                            required property var modelData

                            label: String(modelData?.label ?? "")
                            description: String(modelData?.description ?? "")
                            maxWidth: _content.width
                            ticked: _root.isSelected(_question.index, label)
                            onClicked: _root.toggleOption(_question.index, label, _question.modelData?.multiSelect === true)
                        }
                    }
                }
            }
        }

        TextButton {
            width: _content.width
            text: qsTr("Ответить")
            type: "primary"
            size: "s"
            enabled: _root.hasAnySelection()
            onClicked: _root.answerClicked(_root.buildAnswer())
        }
    }
}

pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"

// The agent's plan of changes to the owner's data: its heading, summary lines and operations,
// with "Отменить" and "Подтвердить". Confirming hands the operations back exactly as they came;
// the card keeps no state of its own.
Rectangle {
    id: _root

    property var plan: ({})
    readonly property var planOperations: Utils.asList(_root.plan?.operations)
    readonly property var summaryLines: Utils.asList(_root.plan?.summary?.lines)

    signal confirmClicked(var operations, string comment)
    signal rejectClicked

    // A piece of the payload as text: a missing value reads as nothing, never "undefined".
    function textOf(value) {
        return value === undefined || value === null ? "" : String(value)
    }

    // "label: value", or whichever of the two is there.
    function summaryText(line) {
        const label = textOf(line?.label)
        const value = textOf(line?.value)
        return label !== "" && value !== "" ? label + ": " + value : label + value
    }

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
        spacing: DpiSettings.scaling(8)

        Label {
            width: _content.width
            text: _root.textOf(_root.plan?.summary?.title) || qsTr("План операций")
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: Theme.colorTextPrimary
            font.pixelSize: DpiSettings.fontScaling(16)
            font.weight: Font.DemiBold
        }

        Repeater {
            model: _root.summaryLines

            delegate: Label {
                required property var modelData

                width: _content.width
                visible: text !== ""
                text: _root.summaryText(modelData)
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.colorTextSecondary
                font.pixelSize: DpiSettings.fontScaling(13)
            }
        }

        Repeater {
            model: _root.planOperations

            delegate: AiPlanOperationRow {
                required property var modelData

                width: _content.width
                kind: _root.textOf(modelData?.kind)
                text: _root.textOf(modelData?.label) || _root.textOf(modelData?.name)
            }
        }

        // While another answer runs the card waits: its buttons are disabled, and this says why.
        Label {
            width: _content.width
            visible: !_root.enabled
            text: qsTr("Дождитесь окончания ответа")
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: Theme.colorTextSecondary
            font.pixelSize: DpiSettings.fontScaling(13)
        }

        Row {
            width: _content.width
            spacing: DpiSettings.scaling(8)

            TextButton {
                width: _content.width / 2 - DpiSettings.scaling(4)
                text: qsTr("Отменить")
                type: "system"
                size: "s"
                onClicked: _root.rejectClicked()
            }

            TextButton {
                width: _content.width / 2 - DpiSettings.scaling(4)
                text: qsTr("Подтвердить")
                type: "primary"
                size: "s"
                onClicked: _root.confirmClicked(_root.planOperations, "")
            }
        }
    }
}

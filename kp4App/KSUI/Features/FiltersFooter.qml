import QtQuick
import "../Shared"
import "../UIKit"

// Bottom bar of the filter pages: "Сбросить" and the apply button side by side, both waiting
// for something to reset or apply. The host decides what either does.
Rectangle {
    id: _root

    property string applyText: qsTr("Выбрать")
    property string resetText: qsTr("Сбросить")
    property bool hasAnyFilter: false

    signal applyClicked
    signal resetClicked

    height: DpiSettings.scaling(78)
    color: Theme.colorBackgroundPrimary

    Row {
        id: _buttons

        anchors.centerIn: parent
        width: _root.width - DpiSettings.scaling(32)
        height: DpiSettings.scaling(48)
        spacing: DpiSettings.scaling(8)

        TextButton {
            objectName: "resetButton"
            width: _buttons.width / 2 - _buttons.spacing / 2
            text: _root.resetText
            type: "system"
            size: "m"
            enabled: _root.hasAnyFilter
            onClicked: _root.resetClicked()
        }

        TextButton {
            objectName: "applyButton"
            width: _buttons.width / 2 - _buttons.spacing / 2
            text: _root.applyText
            type: "primary"
            size: "m"
            enabled: _root.hasAnyFilter
            onClicked: _root.applyClicked()
        }
    }
}

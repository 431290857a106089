import QtQuick
import "../Shared"
import "../UIKit"

// "Сбросить" and "Выбрать" side by side at the foot of a choice drawer; both wait for at
// least one ticked row.
Item {
    id: _root

    property bool buttonsEnabled: false

    signal resetClicked
    signal acceptClicked

    height: DpiSettings.scaling(48)

    TextButton {
        objectName: "resetButton"
        width: _root.width / 2 - DpiSettings.scaling(4)
        text: qsTr("Сбросить")
        type: "system"
        size: "m"
        enabled: _root.buttonsEnabled
        onClicked: _root.resetClicked()
    }

    TextButton {
        objectName: "acceptButton"
        x: _root.width / 2 + DpiSettings.scaling(4)
        width: _root.width / 2 - DpiSettings.scaling(4)
        text: qsTr("Выбрать")
        type: "primary"
        size: "m"
        enabled: _root.buttonsEnabled
        onClicked: _root.acceptClicked()
    }
}

import QtQuick
import "../Shared"
import "../UIKit"

// A screen's one note for the reads of its choice that failed: what could not be loaded, and
// "Повторить", which reads them again. Nothing (no height) while nothing failed.
Item {
    id: _root

    property bool failed: false
    property string text: qsTr("Не удалось загрузить данные")

    signal retryClicked

    height: failed ? _column.height : 0
    visible: failed

    Column {
        id: _column

        width: _root.width
        spacing: DpiSettings.scaling(8)

        LoadFailedNote {
            objectName: "failureText"
            width: parent.width
            text: _root.text
            failed: _root.failed
        }

        TextButton {
            objectName: "failureRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Повторить")
            type: "stroke"
            size: "s"
            onClicked: _root.retryClicked()
        }
    }
}

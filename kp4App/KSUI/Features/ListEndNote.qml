import QtQuick
import "../Shared"
import "../UIKit"

// The end of a list read page by page (its model's `listEnd`): while its next page is read, a
// spinner where the rows stop; when that page could not be read, the list says so there, with
// a way to ask for that page again, so a short list never reads as the whole of it. Nothing (no
// height) while no page is on its way and the pages read well. Placed under the list, which
// gives up the note's height: the read was asked for with the list's end in view, so the note
// stands where the rows stop.
Item {
    id: _root

    // The model's ListEnd; null shows nothing.
    property var listEnd: null
    readonly property bool failed: !!listEnd && listEnd.failed
    readonly property bool reading: !!listEnd && listEnd.loading && !failed

    height: failed ? _column.height + DpiSettings.scaling(16) : reading ? _waiter.height + DpiSettings.scaling(16) : 0
    visible: failed || reading

    KPWaiter {
        id: _waiter

        objectName: "listEndReading"
        anchors.horizontalCenter: parent.horizontalCenter
        y: DpiSettings.scaling(8)
        width: DpiSettings.scaling(24)
        height: DpiSettings.scaling(24)
        visible: _root.reading
    }

    Column {
        id: _column

        y: DpiSettings.scaling(8)
        width: _root.width
        spacing: DpiSettings.scaling(8)
        visible: _root.failed

        LoadFailedNote {
            objectName: "listEndFailed"
            width: parent.width
            failed: _root.failed
        }

        TextButton {
            objectName: "listEndRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Повторить")
            type: "stroke"
            size: "s"
            onClicked: _root.listEnd.retry()
        }
    }
}

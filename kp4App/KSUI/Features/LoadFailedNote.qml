import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"

// The line a screen shows where a list stands that the refresh could not read, so that the
// missing list never reads as an empty one. Shown while `failed`; the next pull to refresh
// reads the list again and the line goes with the failure.
Label {
    property bool failed: false

    visible: failed
    horizontalAlignment: Text.AlignHCenter
    wrapMode: Text.WordWrap
    text: qsTr("Не удалось загрузить данные")
    textFormat: Text.PlainText
    color: Theme.colorTextSecondary
    font.pixelSize: DpiSettings.scaling(13)
    font.weight: Font.Normal
}

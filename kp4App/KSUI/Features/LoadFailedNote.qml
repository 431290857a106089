import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"

// The line a screen shows where data stand that could not be read (a list the refresh could
// not read, the comparison period's figures), so that missing data never read as empty ones.
// Shown while `failed`; the next read that succeeds takes the line away with the failure.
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

import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"

// What stands where data could not be read: a plate over the whole of its parent with "Не
// удалось загрузить данные" in its middle, so that missing data never read as "no data", as
// zeros or as an earlier choice's. The home cards and the home figures show it.
Rectangle {
    property string text: qsTr("Не удалось загрузить данные")

    objectName: "failedCover"
    anchors.fill: parent
    radius: DpiSettings.scaling(8)
    color: Theme.colorBackgroundBasic

    Label {
        anchors.centerIn: parent
        width: parent.width - DpiSettings.scaling(32)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        text: parent.text
        textFormat: Text.PlainText
        color: Theme.colorTextSecondary
        font.pixelSize: DpiSettings.scaling(13)
        font.weight: Font.Normal
    }
}

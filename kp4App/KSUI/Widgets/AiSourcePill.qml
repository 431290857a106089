import QtQuick
import QtQuick.Controls
import kp4Lib
import "../Shared"
import "../UIKit"

// A source of an answer as a pill. A source with a link opens it through the assistant, which
// opens only http and https; one without is shown greyed and takes no clicks.
Rectangle {
    id: _root

    property var source: ({})
    property real maxWidth: 0

    readonly property string url: String(_root.source?.url ?? "")
    readonly property bool clickable: url !== ""

    width: Math.min(_label.width + DpiSettings.scaling(20), maxWidth)
    height: _label.height + DpiSettings.scaling(8)
    radius: height / 2
    color: Theme.colorBackgroundPrimary
    border.width: 1
    border.color: Theme.colorStrokeDark

    Label {
        id: _label

        x: DpiSettings.scaling(10)
        y: _root.height / 2 - height / 2
        // Measured apart from the label: an elided label's own implicit width follows its width.
        width: Math.min(Math.ceil(_natural.advanceWidth), Math.max(0, _root.maxWidth - DpiSettings.scaling(20)))
        text: "📎 " + String(_root.source?.title ?? "") + (_root.clickable ? " ↗" : "")
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.pixelSize: DpiSettings.fontScaling(11)
        color: _root.clickable ? Theme.colorBrand : Theme.colorTextSecondary

        TextMetrics {
            id: _natural

            font: _label.font
            text: _label.text
        }
    }

    MouseArea {
        anchors.fill: parent
        enabled: _root.clickable
        cursorShape: Qt.PointingHandCursor
        onClicked: AppCore.aiChat.openLink(_root.url)
    }
}

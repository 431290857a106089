import QtQuick
import QtQuick.Controls
import "../Shared"

// One attached file by its name ("файл" when it has none), at its natural width up to
// `maxWidth`, elided in the middle so both the start and the extension stay readable.
Label {
    id: _root

    property var attachment: ({})
    property real maxWidth: 0

    width: Math.min(implicitWidth, Math.max(0, maxWidth))
    text: "📎 " + (String(_root.attachment?.name ?? "") || qsTr("файл"))
    textFormat: Text.PlainText
    elide: Text.ElideMiddle
    font.pixelSize: DpiSettings.fontScaling(12)
}

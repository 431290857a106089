import QtQuick
import QtQuick.Controls
import "../Shared"

// One attached file by its name ("файл" when it has none), at its natural width up to
// `maxWidth`, elided in the middle so both the start and the extension stay readable.
Label {
    id: _root

    property var attachment: ({})
    property real maxWidth: 0

    // Measured apart from the label: an elided label's own implicit width follows its width.
    width: Math.min(Math.ceil(_natural.advanceWidth), Math.max(0, maxWidth))
    text: "📎 " + (String(_root.attachment?.name ?? "") || qsTr("файл"))
    textFormat: Text.PlainText
    elide: Text.ElideMiddle
    font.pixelSize: DpiSettings.fontScaling(12)

    TextMetrics {
        id: _natural

        font: _root.font
        text: _root.text
    }
}

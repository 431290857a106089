import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"

// A shift's first line, "%1 • %2 ₽": its number and dates, then its revenue. What tells one
// shift from the next is the number and the dates, so they are never cut: a line too long for
// its width writes the years with two digits ("16.12.26", as the period names do), and only
// then gives way at its end.
Label {
    id: _root

    // The shift's number and dates, as the shift list writes them ("dd.MM.yyyy").
    property string title: ""
    property int revenue: 0

    readonly property string fullText: qsTr("%1 • %2").arg(title).arg(Utils.formatMoneyWith(revenue, "₽"))
    readonly property string shortText: qsTr("%1 • %2").arg(title.replace(/(\d\d\.\d\d\.)\d\d(\d\d)/g, "$1$2")).arg(Utils.formatMoneyWith(revenue, "₽"))
    // The widths the two forms take whole.
    readonly property real fullWidth: Math.ceil(_full.advanceWidth)
    readonly property real shortWidth: Math.ceil(_short.advanceWidth)

    text: fullWidth <= width ? fullText : shortText
    textFormat: Text.PlainText
    elide: Text.ElideRight
    verticalAlignment: Text.AlignVCenter
    color: Theme.colorTextPrimary
    font.pixelSize: DpiSettings.fontScaling(16)

    TextMetrics {
        id: _full

        font: _root.font
        text: _root.fullText
    }

    TextMetrics {
        id: _short

        font: _root.font
        text: _root.shortText
    }
}

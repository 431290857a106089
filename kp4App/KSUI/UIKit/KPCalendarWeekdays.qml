import QtQuick
import QtQuick.Controls
import "../Shared"

// The weekday names over the range calendar's months: Russian and from Monday whatever the
// system's locale, each as wide as a day column.
DayOfWeekRow {
    id: _row

    objectName: "daysOfWeek"
    padding: 0
    locale: Qt.locale("ru_RU") // qmllint disable

    delegate: Label {
        required property string shortName

        text: Utils.capitalize(shortName)
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: Theme.colorTextPrimary
        font.pixelSize: DpiSettings.scaling(14)
    }
}

import QtQuick
import QtQuick.Controls
import "../Shared"

// One day cell of the range calendar's month grid. Days of the neighbouring months that the
// grid also lays out stay invisible and inert. The start day is a brand circle, the end day an
// orange one, the days between a band; a half band joins each end to the days between.
Label {
    id: _day

    required property int day
    required property int month
    required property int year
    required property var calendar
    required property int gridMonth
    property real spacing: 0

    readonly property bool inMonth: month === gridMonth
    readonly property date _date: calendar.dayOf(year, month, day)
    readonly property bool available: inMonth && calendar.isAvailableDate(_date)
    readonly property bool isStart: inMonth && calendar.matchesDay(calendar.selectedStartDate, _date)
    readonly property bool isEnd: inMonth && calendar.matchesDay(calendar.selectedEndDate, _date)
    readonly property bool isToday: inMonth && calendar.matchesDay(calendar.today, _date)
    readonly property bool inRange: inMonth && calendar.hasSelectedRange && _between()
    // Under the calendar's one pointer, not by the day's own hover, which a day moved away
    // under a pointer at rest may keep.
    readonly property bool hovered: available && calendar.pointerInside && _underPointer(calendar.pointerPosition, calendar.layoutEpoch)

    readonly property real _side: Math.min(width, height)
    readonly property real _bandWidth: Math.max(width, height) + spacing

    function _underPointer(position, epoch) {
        const local = _dayArea.mapFromItem(calendar, position.x, position.y)
        return local.x >= 0 && local.y >= 0 && local.x < _dayArea.width && local.y < _dayArea.height
    }

    function _between() {
        const time = _date.getTime()
        return time > new Date(calendar.selectedStartDate).getTime() && time < new Date(calendar.selectedEndDate).getTime()
    }

    objectName: inMonth ? "day-" + year + "-" + (month + 1) + "-" + day : ""
    text: day
    textFormat: Text.PlainText
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    color: inMonth ? Theme.colorTextPrimary : "transparent"
    font.pixelSize: DpiSettings.scaling(14)
    font.bold: true

    background: Rectangle {
        objectName: "dayBackground"
        x: (_day.width - width) / 2
        y: (_day.height - height) / 2
        width: _day.inRange ? _day._bandWidth : _day._side
        height: _day._side
        radius: _day.inRange ? 0 : width / 2
        color: !_day.inMonth ? "transparent" : _day.isStart ? Theme.colorBrand : _day.isEnd ? Theme.colorOrange : _day.inRange ? Theme.colorSelected : "transparent"
        border.width: 1
        border.color: _day.hovered ? Theme.colorBrand : _day.isToday ? Theme.colorGreen : "transparent"

        Rectangle {
            objectName: "halfBand"
            x: _day.isStart ? parent.width / 2 : parent.width / 2 - width
            width: _day._bandWidth / 2
            height: parent.height
            // On both ends of a chosen range, a range of one day included (its start's, to the
            // right).
            visible: _day.calendar.hasSelectedRange && (_day.isStart || _day.isEnd)
            color: Theme.colorSelected
        }
    }

    // Taken on every day of the month, so that a tap just after midnight finds the new day
    // open; only the days within the bounds show the hand and react.
    MouseArea {
        id: _dayArea

        anchors.centerIn: parent
        width: _day._side
        height: _day._side
        enabled: _day.inMonth
        cursorShape: _day.available ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: _day.calendar.tapDay(_day.year, _day.month, _day.day)
    }
}

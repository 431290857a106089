pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import kp4Lib
import "../Shared"

// A date-range calendar: whole months in a scrolling list, from the month of `minimumDate` to
// the month of `maximumDate`. A tap chooses the start, the next one the end (the two swapped
// when the end comes first) and a third one starts a new range.
//
// A chosen day is the start of the tapped cell's local day, from the native day arithmetic: the
// grid's own dates are UTC midnights, a day early west of UTC, and the script engine's local
// dates are a day early where a clock change skips midnight. Weeks start on Monday and the names are
// Russian whatever the system's locale, as the row count assumes. Today is read from
// `currentTime` when the calendar is shown and at every tap, so it holds past midnight.
Rectangle {
    id: _calendar

    property date minimumDate
    property date maximumDate
    property var selectedStartDate: undefined
    property var selectedEndDate: undefined
    readonly property int monthTitleHeight: DpiSettings.scaling(64)
    readonly property int weekRowHeight: DpiSettings.scaling(36)
    readonly property bool hasSelectedRange: _isSet(selectedStartDate) && _isSet(selectedEndDate)
    readonly property bool keptInputsAtRest: !_isSet(selectedStartDate) && !_isSet(selectedEndDate)
    // The months from that of the minimum to that of the maximum.
    readonly property int monthCount: Math.max(0, (maximumDate.getFullYear() - minimumDate.getFullYear()) * 12 + maximumDate.getMonth() - minimumDate.getMonth() + 1)
    // The present moment; the day it falls on is `today`.
    property var currentTime: function () {
        return new Date()
    }
    readonly property date today: _today
    // Where the pointer rests over the calendar, in its own coordinates; `pointerInside` false
    // when it is elsewhere. One pointer for every day: a day is ringed only while it lies
    // under this point, so a day that missed the pointer's leaving (moved away under a pointer
    // at rest, as the list settles on its month or the page slides in) shows no ring.
    readonly property bool pointerInside: _pointer.hovered
    readonly property point pointerPosition: _pointer.point.position
    // Moves on whenever the days may have moved under the pointer, so they look again.
    readonly property int layoutEpoch: _layoutEpoch

    property date _today: Utils.dateAtMidnight(0, currentTime()) // qmllint disable
    readonly property real _spacing: DpiSettings.scaling(2)
    property bool _listReady: false
    property bool _positioned: false
    property int _layoutEpoch: 0

    signal rangeSelected(date startDate, date endDate)

    function clear() {
        selectedEndDate = undefined
        selectedStartDate = undefined
    }

    // What the window's reset of the kept inputs asks (KeptInputs): no day picked, the current
    // month in view.
    function restKeptInputs() {
        clear()
        _positioned = false
        _positionOnCurrentMonth()
    }

    function countWeeksInMonth(year, month) {
        return Math.ceil((PeriodDays.firstDayColumn(year, month + 1) + PeriodDays.daysInMonth(year, month + 1)) / 7)
    }

    function isAvailableDate(date) {
        const time = new Date(date).getTime()
        return time > minimumDate.getTime() && time < maximumDate.getTime()
    }

    function monthDelegateHeight(year, month) {
        return monthTitleHeight + countWeeksInMonth(year, month) * weekRowHeight
    }

    function refreshToday() {
        const now = Utils.dateAtMidnight(0, currentTime()) // qmllint disable
        if (now.getTime() !== _today.getTime())
            _today = now
    }

    function _isSet(value) {
        return value !== undefined && value !== null
    }

    // The start of a cell's local day (month 0 to 11, as the grid counts).
    function dayOf(year, month, day) {
        return PeriodDays.day(year, month + 1, day)
    }

    // Whether a chosen value falls on a day (a start from dayOf).
    function matchesDay(value, day) {
        return _isSet(value) && PeriodDays.sameDay(new Date(value), day)
    }

    function tapDay(year, month, day) {
        refreshToday()
        const date = dayOf(year, month, day)
        if (!isAvailableDate(date))
            return
        if (!_isSet(selectedStartDate)) {
            selectedStartDate = date
        } else if (!_isSet(selectedEndDate)) {
            if (date.getTime() < new Date(selectedStartDate).getTime()) {
                selectedEndDate = selectedStartDate
                selectedStartDate = date
            } else {
                selectedEndDate = date
            }
            rangeSelected(selectedStartDate, selectedEndDate)
        } else {
            selectedEndDate = undefined
            selectedStartDate = date
        }
    }

    // Once the list has its size, and again when a new month joins it (a reset of the list).
    function _positionOnCurrentMonth() {
        if (!_listReady || _positioned || _listView.height <= 0 || _listView.count === 0)
            return
        const now = new Date(currentTime()) // qmllint disable
        const index = (now.getFullYear() - minimumDate.getFullYear()) * 12 + now.getMonth() - minimumDate.getMonth()
        if (index >= 0 && index < _listView.count)
            _listView.positionViewAtIndex(index, ListView.Beginning)
        _positioned = true
        ++_layoutEpoch
    }

    width: DpiSettings.scaling(276)
    height: DpiSettings.scaling(302)
    radius: DpiSettings.scaling(12)
    color: Theme.colorBackgroundSecondary
    border.width: 1
    border.color: Theme.colorStrokeDark

    onVisibleChanged: {
        if (visible)
            refreshToday()
        ++_layoutEpoch
    }
    Component.onCompleted: refreshToday()

    HoverHandler {
        id: _pointer
    }

    Timer {
        id: _repositioning

        interval: 0
        onTriggered: _calendar._positionOnCurrentMonth()
    }

    Column {
        id: _column

        x: DpiSettings.scaling(20)
        width: _calendar.width - DpiSettings.scaling(40)
        height: _calendar.height - DpiSettings.scaling(32)

        KPCalendarWeekdays {
            id: _daysOfWeek

            width: _column.width
            height: DpiSettings.scaling(32)
            spacing: _calendar._spacing
        }

        Rectangle {
            width: _daysOfWeek.width
            height: 1
            color: Theme.colorStrokeDark
        }

        ListView {
            id: _listView

            objectName: "months"
            width: _column.width
            height: Math.max(0, _column.height - DpiSettings.scaling(92))
            clip: true
            interactive: contentHeight > height
            boundsBehavior: Flickable.StopAtBounds
            // One row a month. Qt's CalendarModel takes a new bound into its count only at the
            // change after it, so the months are counted here.
            model: _calendar.monthCount
            delegate: KPCalendarMonth {
                required property int index

                width: _listView.width
                year: _calendar.minimumDate.getFullYear() + Math.floor((_calendar.minimumDate.getMonth() + index) / 12)
                month: (_calendar.minimumDate.getMonth() + index) % 12
                calendar: _calendar
                spacing: _calendar._spacing
            }
            // A new month rebuilds the list: it opens on the current month again.
            onCountChanged: {
                _calendar._positioned = false
                _repositioning.restart()
            }
            onHeightChanged: _calendar._positionOnCurrentMonth()
            onContentYChanged: ++_calendar._layoutEpoch
            Component.onCompleted: {
                _calendar._listReady = true
                _calendar._positionOnCurrentMonth()
            }
        }
    }
}

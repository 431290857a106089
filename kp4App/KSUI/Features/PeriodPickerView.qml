import QtQuick
import kp4Lib
import "../Shared"
import "../UIKit"

// The range calendar over the filter footer: "Сбросить" empties the calendar, the apply
// button hands the chosen range on. Both wait for a whole range. The upper bound is the start
// of tomorrow, worked out again whenever the calendar reads the clock.
Item {
    id: _root

    property alias startDate: _calendar.selectedStartDate
    property alias endDate: _calendar.selectedEndDate
    readonly property bool hasSelectedRange: _calendar.hasSelectedRange
    property date minimumDate: PeriodDays.day(2000, 2, 1)
    property date maximumDate: Utils.dateAtMidnight(1, _calendar.today)
    property alias currentTime: _calendar.currentTime
    property alias applyText: _footer.applyText
    // Room around the calendar: at each side, and between it and the footer.
    property real calendarInset: 0
    property real calendarBottomGap: 0

    signal rangeSelected(date startDate, date endDate)

    KPCalendarExtended {
        id: _calendar

        objectName: "calendar"
        x: _root.calendarInset
        width: _root.width - 2 * _root.calendarInset
        height: Math.max(0, _footer.y - _root.calendarBottomGap)
        color: Theme.colorBackgroundPrimary
        border.color: Theme.colorBackgroundPrimary
        minimumDate: _root.minimumDate
        maximumDate: _root.maximumDate
    }

    FiltersFooter {
        id: _footer

        objectName: "footer"
        y: _root.height - height
        width: _root.width
        applyText: qsTr("Показать")
        hasAnyFilter: _root.hasSelectedRange
        onResetClicked: _calendar.clear()
        onApplyClicked: _root.rangeSelected(_root.startDate, _root.endDate)
    }
}

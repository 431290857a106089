import QtQuick
import kp4App
import kp4Lib

// The custom period page of the order filters with a range chosen, and the bars and row of
// the filter pages.
Item {
    id: _page

    FilterPeriodPage {
        id: _period

        anchors.fill: parent
        Component.onCompleted: {
            const today = new Date()
            _period.calendarStartDate = PeriodDays.day(today.getFullYear(), today.getMonth() + 1, 1)
            _period.calendarEndDate = PeriodDays.day(today.getFullYear(), today.getMonth() + 1, Math.min(today.getDate(), 9))
        }
    }
}

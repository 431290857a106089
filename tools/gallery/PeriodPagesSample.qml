import QtQuick
import kp4App

// The custom period page of the order filters with a range chosen, and the bars and row of
// the filter pages.
Item {
    id: _page

    FilterPeriodPage {
        id: _period

        anchors.fill: parent
        Component.onCompleted: {
            const today = new Date()
            _period.calendarStartDate = new Date(today.getFullYear(), today.getMonth(), 1)
            _period.calendarEndDate = new Date(today.getFullYear(), today.getMonth(), Math.min(today.getDate(), 9))
        }
    }
}

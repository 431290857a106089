import QtQuick
import kp4Lib
import "KSUI/Pages"

// The window's staff and guest revenue, pushed from the home tab.
RevenueByStaffPage {
    required property WindowPages pages

    onCloseClicked: pages.stack.pop()
    onPreperedPeriodClicked: (start, end, periodName) => pages.app.applyPeriod(start, end, periodName)
    onSelectAllBusinessClicked: AppCore.selectedBusiness()
    onSelectPeriodClicked: pages.openDrawer("WindowPeriodDrawer.qml")
    onSelectPointsClicked: pages.openDrawer("WindowBusinessDrawer.qml")
}

import QtQuick
import kp4Lib
import "KSUI/Widgets"

// The window's period drawer, made the first time it opens (WindowPages.drawer).
PeriodDrawer {
    required property WindowPages pages

    width: pages.app.width
    selectedShiftsCount: AppCore.env.shiftModel.selectedCount
    shiftsModel: AppCore.env.filterShiftModel
    shiftsFailed: AppCore.env.listFailures.shifts
    onClearSelectedShiftsClicked: AppCore.env.shiftModel.clearSelectedShifts()
    onPreparedPeriodSelected: (start, end, periodName) => {
        pages.app.applyPeriod(start, end, periodName)
        close()
    }
    onSelectPeriodClicked: {
        close()
        pages.stack.push(pages.app.datePickerPage())
    }
    onShiftsSelectedClicked: {
        AppCore.selectedShifts()
        close()
    }
}

import QtQuick
import QtQuick.Controls
import kp4App
import kp4Lib

// The period drawer open over the whole window, on its presets or on its shift list.
Item {
    id: _page

    property bool showShifts: false

    DrawerSamples {}

    PeriodDrawer {
        parent: Overlay.overlay
        width: parent.width
        showShifts: _page.showShifts
        shiftsModel: AppCore.env.filterShiftModel
        selectedShiftsCount: AppCore.env.shiftModel.selectedCount
        Component.onCompleted: open()
    }
}

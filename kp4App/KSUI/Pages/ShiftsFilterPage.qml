import QtQuick
import kp4Lib
import "../Shared"
import "../UIKit"
import "../Entities"

// Shifts to narrow the orders by, among the shifts of the points applied to the figures; the
// marks are the shift selector's own.
FilterPickListPage {
    id: _page

    readonly property int selectedShiftsCount: AppCore.env.shiftModel.selectedCount

    title: qsTr("Смены")
    placeholderText: qsTr("Номер смены, адрес точки, название точки")
    pageColor: Theme.colorBackgroundPrimary
    view: AppCore.env.filterShiftModel
    loadFailed: AppCore.env.listFailures.shifts
    selectedCount: selectedShiftsCount
    listInset: DpiSettings.scaling(16)
    listSpacing: DpiSettings.scaling(15)
    listBottomMargin: DpiSettings.scaling(110)
    onSearchRequested: text => AppCore.env.filterShiftModel.filterBySearch(text)
    onResetClicked: AppCore.env.shiftModel.clearSelectedShifts()

    delegate: ShiftFilterDelegate {
        required property var model

        width: ListView.view.width
        isSelected: model.isSelectedRole
        title: model.nameStringRole
        revenue: model.revenueRole
        isClosed: model.isClosedRole
        pointName: model.pointNameRole
        onRowClicked: model.isSelectedRole = !model.isSelectedRole
    }
}

import QtQuick
import kp4Lib
import "../Shared"
import "../UIKit"
import "../Entities"

// Points of sale to narrow the orders by; the marks are the point selector's own.
FilterPickListPage {
    id: _page

    readonly property int selectedPointsCount: AppCore.env.pointModel.selectedCount

    title: qsTr("Точки")
    placeholderText: qsTr("Название, адрес")
    pageColor: Theme.colorBackgroundMain
    view: AppCore.env.filteredPointsModel
    loadFailed: AppCore.env.listFailures.points
    selectedCount: selectedPointsCount
    listSpacing: DpiSettings.scaling(15)
    listBottomMargin: DpiSettings.scaling(110)
    onSearchRequested: text => AppCore.env.filteredPointsModel.filterBySearch(text)
    onResetClicked: AppCore.env.pointModel.resetSelectedPoints()

    delegate: BusinessDelegate {
        required property var model

        width: ListView.view.width
        isSelected: model.isSelectedRole
        mainText: model.nameRole
        secondaryText: model.addressRole
        onPointClicked: model.isSelectedRole = !model.isSelectedRole
    }
}

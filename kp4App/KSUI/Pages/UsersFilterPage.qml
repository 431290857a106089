import QtQuick
import kp4Lib
import "../UIKit"
import "../Entities"

// Staff to narrow the orders by, read page by page as the list is scrolled.
FilterPickListPage {
    id: _page

    readonly property int selectedWaitersCount: AppCore.env.userModel.selectedCount // qmllint disable

    title: qsTr("Официант")
    placeholderText: qsTr("Имя официанта")
    searchColor: Theme.colorBackgroundBasic
    view: AppCore.env.filterUserModel
    loadFailed: AppCore.env.listFailures.staff
    pagedModel: AppCore.env.userModel
    selectedCount: selectedWaitersCount
    onSearchRequested: text => AppCore.env.filterUserModel.filterByName(text)
    onResetClicked: AppCore.selectedFiltersModel.resetPicks("user")

    delegate: StaffFilterDelegate {
        required property var model

        width: ListView.view.width
        isSelected: model.isSelectedRole
        name: model.nameRole
        onRowClicked: model.isSelectedRole = !model.isSelectedRole
    }
}

import QtQuick
import kp4Lib
import "../Shared"
import "../UIKit"
import "../Entities"

// Guests to narrow the orders by, read page by page as the list is scrolled.
FilterPickListPage {
    id: _page

    readonly property int selectedGuestsCount: AppCore.env.clientModel.selectedCount // qmllint disable

    title: qsTr("Гость")
    placeholderText: qsTr("Имя, телефон гостя")
    searchColor: Theme.colorBackgroundBasic
    view: AppCore.env.filterClientModel
    loadFailed: AppCore.env.listFailures.clients
    pagedModel: AppCore.env.clientModel
    selectedCount: selectedGuestsCount
    onSearchRequested: text => AppCore.env.filterClientModel.filterByName(text)
    onResetClicked: AppCore.selectedFiltersModel.resetPicks("client")

    delegate: BusinessDelegate {
        required property var model

        width: ListView.view.width
        textRightInset: DpiSettings.scaling(50)
        mainPixelSize: DpiSettings.fontScaling(16)
        secondaryPixelSize: DpiSettings.fontScaling(12)
        isSelected: model.isSelectedRole
        mainText: model.nameRole
        secondaryText: Utils.formatPhoneNumber(model.phoneNumberRole)
        onPointClicked: model.isSelectedRole = !model.isSelectedRole
    }
}

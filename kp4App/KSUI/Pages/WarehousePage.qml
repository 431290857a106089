pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import kp4Lib
import "../Shared"
import "../UIKit"
import "../Entities"
import "../Features"
import "../Widgets"

// Warehouse stock: a search over the categories, the warehouse chips, the categories and the
// value of the chosen warehouse. A category opens its goods on the page's own inner stack,
// which destroys a goods page once it has been popped. A total is shown only for the chip it
// was asked for; the page loads neither warehouses nor categories itself.
Rectangle {
    id: _page

    property bool showHeader: false
    property bool showTotal: false
    property int selectedWareHouseId: 0
    property real value: 0
    property bool isLoadingTotal: false
    property bool isTotalFailed: false
    property Component warehouseCategoryPageComponent: Qt.createComponent("WarehouseCategoryPage.qml")
    readonly property bool showsGoods: _subCategoriesPagesStack.depth > 1
    property int _totalQuery: 0
    // Why the goods of the category tapped last could not be read; empty otherwise.
    property string categoryError: ""

    signal backClicked

    function selectWarehouse(warehouseId) {
        const query = ++_totalQuery
        selectedWareHouseId = warehouseId
        AppCore.env.filterRemainsModel.filterByWarehouseId(warehouseId)
        isTotalFailed = false
        if (warehouseId === 0) {
            value = 0
            isLoadingTotal = false
            return
        }
        isLoadingTotal = true
        AppCore.getWarehouseTotal(warehouseId, (total, error) => {
            // Overtaken (no arguments at all), or a choice made since that asked for nothing.
            if ((total === undefined && error === undefined) || query !== _page._totalQuery)
                return
            _page.isLoadingTotal = false
            _page.isTotalFailed = !!error
            if (!error)
                _page.value = total
        })
    }

    function openCategory(categoryId, categoryName) {
        categoryError = ""
        AppCore.getSubCategories(categoryId, selectedWareHouseId, error => {
            // Overtaken by a newer tap, whose own answer opens its page.
            if (error === undefined)
                return
            if (error) {
                _page.categoryError = qsTr("Не удалось открыть категорию «%1»: %2").arg(categoryName).arg(String(error))
                return
            }
            _page.createWarehouseSubCategoryPage({
                "category": categoryName,
                "selectedCategoryId": categoryId,
                "selectedWarehouseId": _page.selectedWareHouseId
            })
        })
    }

    function createWarehouseSubCategoryPage(object) {
        // One goods page at a time: a second tap while the first answer comes opens nothing more.
        if (showsGoods)
            return
        const page = _subCategoriesPagesStack.push(warehouseCategoryPageComponent, object)
        page.backClicked.connect(() => {
            if (_subCategoriesPagesStack.currentItem === page)
                _subCategoriesPagesStack.pop()
        })
    }

    function closeGoods() {
        if (showsGoods)
            _subCategoriesPagesStack.pop(null, StackView.Immediate)
    }

    color: Theme.colorBackgroundPrimary

    Header {
        id: _header

        width: _page.width
        height: visible ? DpiSettings.scaling(48) : 0
        visible: _page.showHeader && _subCategoriesPagesStack.depth <= 1
        pageName: qsTr("Остатки")
        onBackClicked: _page.backClicked()
    }

    StackView {
        id: _subCategoriesPagesStack

        objectName: "goodsStack"
        y: _header.visible ? _header.height + DpiSettings.scaling(8) : 0
        width: _page.width
        height: _page.height - y
        initialItem: _inititalItem
    }

    Item {
        id: _inititalItem

        KPTextInput {
            id: _search

            objectName: "categorySearch"
            x: DpiSettings.scaling(8)
            width: _inititalItem.width - DpiSettings.scaling(16)
            size: "s"
            fieldHeight: DpiSettings.scaling(40)
            placeholderText: qsTr("Поиск по категориям")
            beforeIcon: Theme.isDark ? "qrc:/icons/magnifier-white.svg" : "qrc:/icons/magnifier-gray.svg"
            onTextChanged: AppCore.env.filteredCategoryModel.searchText = text
            // The shared view starts from what this field shows and ends with the page.
            Component.onCompleted: AppCore.env.filteredCategoryModel.searchText = text
            Component.onDestruction: AppCore.env.filteredCategoryModel.searchText = ""
        }

        WarehouseChips {
            id: _wareHousesView

            objectName: "warehouseChips"
            x: DpiSettings.scaling(8)
            y: DpiSettings.scaling(52)
            width: _inititalItem.width - DpiSettings.scaling(16)
            // Another account's goods page must not stay open, nor its failure be told.
            onAccountReplaced: {
                _page.closeGoods()
                _page.categoryError = ""
            }
            onWarehouseClicked: (index, warehouseId) => _page.selectWarehouse(warehouseId)
        }

        ListView {
            id: _categoriesView

            objectName: "categoriesView"
            x: DpiSettings.scaling(8)
            // Below the notices of a list the refresh could not read and of a category that
            // could not be opened, while there are any.
            y: _categoryError.y + (_categoryError.visible ? _categoryError.height + DpiSettings.scaling(12) : 0)
            width: _inititalItem.width - DpiSettings.scaling(16)
            // Ends above the total bar, so the last category can be scrolled into view.
            height: _inititalItem.height - y - (_totalBar.visible ? _totalBar.height : DpiSettings.scaling(4))
            spacing: DpiSettings.scaling(8)
            clip: true
            model: AppCore.env.filteredCategoryModel
            delegate: WarehouseCategoryDelegate {
                required property int idRole
                required property string nameRole

                width: ListView.view.width
                categoryName: nameRole
                onCategoryClicked: _page.openCategory(idRole, nameRole)
            }
        }

        // The warehouses or the categories the refresh could not read.
        LoadFailedNote {
            id: _stockLoadFailed

            objectName: "stockLoadFailed"
            x: DpiSettings.scaling(16)
            y: DpiSettings.scaling(104)
            width: _inititalItem.width - DpiSettings.scaling(32)
            failed: AppCore.env.listFailures.warehouses || AppCore.env.listFailures.categories
        }

        Label {
            id: _categoryError

            objectName: "categoryError"
            x: DpiSettings.scaling(16)
            y: DpiSettings.scaling(104) + (_stockLoadFailed.visible ? _stockLoadFailed.height + DpiSettings.scaling(12) : 0)
            width: _inititalItem.width - DpiSettings.scaling(32)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            visible: _page.categoryError !== ""
            text: _page.categoryError
            textFormat: Text.PlainText
            color: Theme.colorTextSecondary
            font.pixelSize: DpiSettings.scaling(14)
        }

        TotalBar {
            id: _totalBar

            objectName: "warehouseTotal"
            y: _inititalItem.height - height
            width: _inititalItem.width
            visible: _page.showTotal && _page.selectedWareHouseId !== 0
            currency: AppCore.env.currency
            value: _page.value
            isLoading: _page.isLoadingTotal
            isFailed: _page.isTotalFailed
        }
    }
}

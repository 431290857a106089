pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import kp4Lib
import "../Shared"
import "../UIKit"
import "../Entities"
import "../Features"
import "../Shared/orderrules.js" as OrderRules

// The orders tab: the search, the filter buttons, the number of orders and the list of order
// cards, which pages itself and keeps an expanded card in view. The page changes no
// selection: the buttons only emit signals for the window; it calls the core for the search,
// the next page and a tapped guest.
Rectangle {
    id: _root

    // The newest client asked for; an overtaken answer opens nothing.

    property var ordersModel: AppCore.env.filteredOrdersModel
    readonly property real nextPageDistance: DpiSettings.scaling(50)
    // Page 1 of the listing on screen, or the order statuses its rows are coloured by, could not
    // be read (a later page's failure is told where the list ends).
    readonly property bool isFirstPageFailed: (AppCore.env.listFailures.orders && !AppCore.env.orderModel.listEnd.failed) || AppCore.env.listFailures.orderStatuses

    signal openAllFiltersClicked
    signal selectPointsClicked
    signal selectAllBusinessClicked
    signal selectPeriodClicked
    signal preperedPeriodClicked(date start, date end, string periodName)
    signal selectOrderStatusesClicked
    signal resetOrderStatusesClicked
    signal selectOrderSourceTypesClicked
    signal resetOrderSourceTypesClicked
    signal clientInfoClicked(int clientId)
    // The tapped guest could not be loaded; `error` says why.
    signal clientLoadFailed(string error)

    // The card's top in the list's content coordinates, which start at the list's origin:
    // cards of different heights move the origin as the list estimates what lies above.
    function _topOf(orderDelegate) {
        return orderDelegate.mapToItem(_list.contentItem, 0, 0).y
    }

    function shouldEnsureOrderVisible(orderDelegate) {
        if (!orderDelegate)
            return false
        const top = _topOf(orderDelegate)
        return top < _list.contentY || top + orderDelegate.height > _list.contentY + _list.height
    }

    function ensureOrderVisible(orderDelegate) {
        // The list lays out lazily: its content height must include the card's new height.
        _list.forceLayout()
        if (!shouldEnsureOrderVisible(orderDelegate))
            return
        const first = _list.originY
        const last = Math.max(first, _list.originY + _list.contentHeight + _list.bottomMargin - _list.height)
        const position = Math.min(last, Math.max(first, _topOf(orderDelegate)))
        if (Math.abs(position - _list.contentY) > DpiSettings.scaling(1)) {
            _list.cancelFlick()
            _list.contentY = position
        }
    }

    function openClient(clientId, clientUuid) {
        const id = Number(clientId) > 0 ? Number(clientId) : 0
        const uuid = typeof clientUuid === "string" ? clientUuid : ""
        if (!OrderRules.hasClientReference(id, uuid))
            return
        AppCore.getClientInformation(uuid, id, error => {
            // A newer tap has overtaken this one: its own answer opens the page.
            if (error === undefined)
                return
            if (error)
                _root.clientLoadFailed(String(error))
            else
                _root.clientInfoClicked(id)
        })
    }

    function _resetPeriod() {
        const now = new Date()
        _root.preperedPeriodClicked(now, new Date(now.getTime()), qsTr("Сегодня"))
    }

    color: Theme.colorBackgroundMain


    // Taps beside the controls end the search's editing; the list takes its own taps.
    MouseArea {
        anchors.fill: _root
        onClicked: _root.forceActiveFocus()
    }

    KPTextInput {
        id: _search

        objectName: "searchField"
        x: DpiSettings.scaling(8)
        width: _root.width - DpiSettings.scaling(16)
        size: "s"
        fieldHeight: DpiSettings.scaling(40)
        backgroundColor: Theme.colorBackgroundBasic
        beforeIcon: Theme.isDark ? "qrc:/icons/magnifier-white.svg" : "qrc:/icons/magnifier-gray.svg"
        placeholderText: qsTr("Поиск по заказам")
        onTextChanged: AppCore.env.filteredOrdersModel.filterBySearch(text)
    }

    Flickable {
        objectName: "filterRow"
        x: DpiSettings.scaling(8)
        y: DpiSettings.scaling(51)
        width: _root.width - DpiSettings.scaling(16)
        height: DpiSettings.scaling(32)
        clip: true
        contentWidth: _filters.width
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentWidth > width

        Row {
            id: _filters

            height: DpiSettings.scaling(32)
            spacing: DpiSettings.scaling(2)

            Item {
                z: 1
                width: _allFilters.width
                height: _allFilters.height

                ImageButton {
                    id: _allFilters

                    objectName: "allFiltersButton"
                    size: "xs"
                    type: AppCore.selectedFiltersModel.count > 0 ? "brand" : "custom"
                    source: Theme.isDark ? "qrc:/icons/sets-white.svg" : "qrc:/icons/sets-gray.svg"
                    onClicked: _root.openAllFiltersClicked()
                }

                KPNotifyDot {
                    objectName: "filtersCount"
                    anchors.right: parent.right
                    anchors.top: parent.top
                    type: "label"
                    points: AppCore.selectedFiltersModel.count
                }
            }

            KPFilterButton {
                objectName: "pointsButton"
                buttonHeight: DpiSettings.scaling(32)
                fontPixelSize: 16
                filterTitle: qsTr("Точки")
                filterDefaultValue: qsTr("Все")
                filterValue: AppCore.env.selectEntity === "business" ? qsTr("Все") : AppCore.env.selectedPointsName
                onSelectFilterClicked: _root.selectPointsClicked()
                onResetFilterClicked: _root.selectAllBusinessClicked()
            }

            KPFilterButton {
                objectName: "periodButton"
                buttonHeight: DpiSettings.scaling(32)
                fontPixelSize: 16
                filterTitle: qsTr("Период")
                filterDefaultValue: qsTr("Сегодня")
                filterValue: AppCore.env.isUsePeriodFilter ? AppCore.env.selectedPeriodName : AppCore.env.selectedShiftName
                onSelectFilterClicked: _root.selectPeriodClicked()
                onResetFilterClicked: _root._resetPeriod()
            }

            KPFilterButton {
                objectName: "statusButton"
                buttonHeight: DpiSettings.scaling(32)
                fontPixelSize: 16
                filterTitle: qsTr("Статус оплаты")
                filterDefaultValue: qsTr("Все")
                filterValue: AppCore.env.selectedOrderStatusName
                onSelectFilterClicked: _root.selectOrderStatusesClicked()
                onResetFilterClicked: _root.resetOrderStatusesClicked()
            }

            KPFilterButton {
                objectName: "typeButton"
                buttonHeight: DpiSettings.scaling(32)
                fontPixelSize: 16
                filterTitle: qsTr("Тип заказа")
                filterDefaultValue: qsTr("Все")
                filterValue: AppCore.env.selectedSourceTypeName
                onSelectFilterClicked: _root.selectOrderSourceTypesClicked()
                onResetFilterClicked: _root.resetOrderSourceTypesClicked()
            }
        }
    }

    Row {
        x: DpiSettings.scaling(8)
        y: DpiSettings.scaling(96)
        height: DpiSettings.scaling(16)
        spacing: DpiSettings.scaling(5)

        // The note and its "Повторить" take the count's line while page 1 could not be read.
        Label {
            anchors.verticalCenter: parent.verticalCenter
            visible: !_root.isFirstPageFailed
            text: qsTr("Всего заказов:")
            textFormat: Text.PlainText
            color: Theme.colorTextSecondary
            font.pixelSize: DpiSettings.fontScaling(14)
        }

        // The count of the listing on screen, from its page 1: none while that page is on its
        // way (a spinner) or could not be read (the note says so).
        Label {
            objectName: "ordersCount"
            anchors.verticalCenter: parent.verticalCenter
            visible: AppCore.env.ordersCountKnown && !_root.isFirstPageFailed
            text: String(AppCore.env.allOrdersCount)
            textFormat: Text.PlainText
            color: Theme.colorTextPrimary
            font.pixelSize: DpiSettings.fontScaling(14)
            font.weight: Font.DemiBold
        }

        KPWaiter {
            objectName: "ordersCountLoading"
            anchors.verticalCenter: parent.verticalCenter
            width: DpiSettings.scaling(16)
            height: DpiSettings.scaling(16)
            visible: !AppCore.env.ordersCountKnown && !_root.isFirstPageFailed
        }

        // The first page or the order statuses the refresh could not read: the cards shown,
        // if any, are not the current ones. A later page that failed is told where the list
        // ends instead.
        LoadFailedNote {
            objectName: "ordersLoadFailed"
            anchors.verticalCenter: parent.verticalCenter
            failed: _root.isFirstPageFailed
        }

        Label {
            objectName: "ordersRetry"
            anchors.verticalCenter: parent.verticalCenter
            visible: _root.isFirstPageFailed
            text: qsTr("Повторить")
            textFormat: Text.PlainText
            color: Theme.colorBrand
            font.pixelSize: DpiSettings.fontScaling(14)
            font.weight: Font.DemiBold

            TapHandler {
                onTapped: AppCore.retryOrders()
            }
        }
    }

    ListView {
        id: _list

        objectName: "ordersList"
        x: DpiSettings.scaling(8)
        y: DpiSettings.scaling(123)
        width: _root.width - DpiSettings.scaling(16)
        height: Math.max(0, _root.height - y - DpiSettings.scaling(6) - _listEnd.height)
        clip: true
        spacing: DpiSettings.scaling(8)
        // An expanded card keeps its state only while it lives: no reuse by another row.
        reuseItems: false
        // Cards are made as they come into view, none ahead of it: a new listing replaces the
        // rows at any moment, and a card half-made ahead of the view would be cancelled by a
        // row the new listing may not have; one whose row was removed leaves the list waiting.
        cacheBuffer: 0
        highlightFollowsCurrentItem: false
        currentIndex: -1
        // The free space after the last card.
        bottomMargin: DpiSettings.scaling(8)
        model: _root.ordersModel


        delegate: OrderDelegate {
            id: _card

            required property var model

            width: ListView.view.width
            orderNumber: model.numberRole
            openDate: model.openDateRole
            closeDate: model.closeDateRole
            pointName: model.pointNameRole
            sourceType: model.sourceTypeRole
            paymentIcons: model.paymentIconsRole
            isCanceled: model.isCanceledRole
            isReturned: model.isReturnedRole
            isPartlyReturned: model.isPartlyReturnedRole
            isPaid: model.isPaidRole
            isPartlyPaid: model.isPartlyPaidRole
            totalMoney: model.totalMoneyRole
            discount: model.discountRole
            costPrice: model.costPriceRole
            totalMargin: model.marginRole
            totalCashAmount: model.totalCashAmountRole
            totalCashlessAmount: model.totalCashlessAmountRole
            totalBonuseExpense: model.totalBonusExpenseRole
            totalBonusReplenishment: model.clientGetBonusRole
            clientId: model.clientIdRole
            clientUuid: model.clientUuidRole
            clientName: model.clientNameRole
            clientPhoneNumber: model.clientPhoneNumberRole
            username: model.userNameRole
            hallName: model.hallNameRole
            tableNumber: model.tableNameRole
            comment: model.commentTextRole
            receiptItems: model.receiptItemsRole
            currency: AppCore.env.currency
            onClientInfoClicked: _root.openClient(model.clientIdRole, model.clientUuidRole)
            // Once the height has settled, an expanded card that sticks out is brought in.
            onIsFullSizeChanged: isFullSize ? _keepInView.restart() : _keepInView.stop()

            Timer {
                id: _keepInView

                objectName: "keepInView"
                interval: 220
                onTriggered: _root.ensureOrderVisible(_card)
            }
        }
    }

    // A later page read or failed, told where the list stops.
    ListEndNote {
        id: _listEnd

        objectName: "ordersListEnd"
        x: _list.x
        y: _list.y + _list.height
        width: _list.width
        listEnd: AppCore.env.orderModel.listEnd
    }

    // The next page also while the list does not fill its view, so that a search or a filter
    // that keeps few orders goes on reading pages until the view is full or the pages end.
    PagesToFill {
        view: _list
        rows: _root.ordersModel
        listEnd: AppCore.env.orderModel.listEnd
        readNext: AppCore.env.orderModel.loadNextPage
        distance: _root.nextPageDistance
    }
}

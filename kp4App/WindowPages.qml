import QtQuick
import QtQuick.Controls.Basic
import kp4Lib
import "KSUI/Pages"
import "KSUI/Widgets"

// The window's pages and drawers, kept out of the window's own file so that none of their
// types is loaded before the sign-in page shows: the window makes this once, on the first
// page it needs after the sign-in page. The handlers move between pages through the window's
// functions and call the core.
// Qt 6.4's qmllint takes this file's ids for unqualified names inside its page components;
// bound components would not do, since the stack makes the pages in a context of its own.
// qmllint disable unqualified
Item {
    id: _pages

    required property Main app
    required property StackView stack

    anchors.fill: parent

    readonly property Component mainPageComponent: MainPage {
        onAccountClicked: _pages.stack.push(_pages.accountPageComponent)
        onAiConversationsClicked: _aiConversationsDrawer.open()
        onAiReportsClicked: _pages.stack.push(_pages.aiReportsPageComponent)
        // A guest that comes after the owner has left the main page opens nothing.
        onClientInfoClicked: {
            if (_pages.stack.currentItem === _pages.app._mainPage)
                _pages.app.openClientPage()
        }
        onClientLoadFailed: error => {
            if (_pages.stack.currentItem === _pages.app._mainPage)
                _pages.app.showError(qsTr("Не удалось загрузить клиента"), error)
        }
        onNotificationsClicked: _pages.app.openNotifications()
        onOpenAllFiltersClicked: _pages.stack.push(_pages.app.ordersFiltersPage())
        onSalesClicked: _pages.app.openSalesPage()
        onPreperedPeriodClicked: (start, end, periodName) => {
            _pages.app.applyPeriod(start, end, periodName)
            if (periodName === qsTr("Сегодня"))
                _pages.app.ordersFiltersPage().resetPeriod()
        }
        onResetOrderSourceTypesClicked: AppCore.resetOrderSourceTypes()
        onResetOrderStatusesClicked: AppCore.resetOrderStatuses()
        onSelectAllBusinessClicked: AppCore.selectedBusiness()
        onSelectOrderSourceTypesClicked: _orderTypeDrawer.open()
        onSelectOrderStatusesClicked: _orderStatusDrawer.open()
        onSelectPeriodClicked: _periodDrawer.open()
        onSelectPointsClicked: _businessDrawer.open()
        onSettingsClicked: _pages.stack.push(_pages.settingsPageComponent).loadPushSettings()
        onShowAllClientsClicked: _pages.stack.push(_pages.revenueByStaffPageComponent, { "mode": "clients" })
        onShowAllWaitersClicked: _pages.stack.push(_pages.revenueByStaffPageComponent, { "mode": "waiters" })
        onWarehouseClicked: _pages.stack.push(_pages.warehouseMenuPageComponent)
    }

    readonly property Component aiReportsPageComponent: AiReportsPage {
        onBackClicked: _pages.stack.pop()
        onReportClicked: reportId => {
            AppCore.aiChat.openReport(reportId)
            _pages.stack.push(_pages.aiReportPageComponent)
        }
    }

    readonly property Component aiReportPageComponent: AiReportPage {
        onBackClicked: {
            _pages.stack.pop()
            AppCore.aiChat.closeReport()
        }
        onDiscussClicked: {
            _pages.stack.pop(_pages.app._mainPage)
            AppCore.aiChat.discussOpenedReport()
        }
    }

    readonly property Component revenueByStaffPageComponent: RevenueByStaffPage {
        onCloseClicked: _pages.stack.pop()
        onPreperedPeriodClicked: (start, end, periodName) => _pages.app.applyPeriod(start, end, periodName)
        onSelectAllBusinessClicked: AppCore.selectedBusiness()
        onSelectPeriodClicked: _periodDrawer.open()
        onSelectPointsClicked: _businessDrawer.open()
    }

    readonly property Component warehouseMenuPageComponent: WarehouseMenuPage {
        onBackClicked: _pages.stack.pop()
        onRemainsClicked: _pages.stack.push(_pages.warehouseRemainsPageComponent)
        onWriteOffsClicked: _pages.stack.push(_pages.writeOffsPageComponent)
    }

    readonly property Component writeOffsPageComponent: WriteOffsPage {
        onBackClicked: _pages.stack.pop()
    }

    readonly property Component warehouseRemainsPageComponent: WarehousePage {
        showHeader: true
        showTotal: true
        onBackClicked: _pages.stack.pop()
    }

    readonly property Component orderPageComponent: OrderPage {
        id: _order

        onBackClicked: _pages.stack.pop()
        // A guest that comes after the owner has left the order page opens nothing.
        onClientInfoClicked: {
            if (_pages.stack.currentItem === _order)
                _pages.app.openClientFromOrder()
        }
        onClientLoadFailed: error => {
            if (_pages.stack.currentItem === _order)
                _pages.app.showError(qsTr("Не удалось загрузить клиента"), error)
        }
    }

    readonly property Component salesServicePageComponent: SalesServicePage {
        onBackClicked: _pages.stack.pop()
    }

    // The page shows the current client (AppCore.client), filled again by every guest or client
    // opened, so it follows the card without being handed its fields.
    readonly property Component clientPageComponent: ClientPage {
        clientName: AppCore.client.fullName
        totalMoney: AppCore.client.totalSpent
        bonuses: AppCore.client.bonusBalance
        phoneNumber: AppCore.client.phoneNumber
        email: AppCore.client.email
        cardNumber: AppCore.client.cardNumber
        birthDate: AppCore.client.birthDate
        gender: _pages.app.genderText(AppCore.client)
        discount: AppCore.client.bonusProgrammPercent
        clientStatus: AppCore.client.bonusProgramm
        ordersError: AppCore.client.ordersError
        onBackClicked: _pages.stack.pop()
    }

    readonly property Component notificationsServicePageComponent: NotificationsServicePage {
        onBackClicked: _pages.stack.pop()
    }

    readonly property Component settingsPageComponent: SettingsPage {
        appVersion: AppCore.env.versionName + "-" + AppCore.env.versionCode
        onBackClicked: _pages.stack.pop()
    }

    readonly property Component accountPageComponent: AccountPage {
        onBackClicked: _pages.stack.pop()
        onLogout: {
            // The sign-in page replaces this page, which goes; a refused sign-in to the next
            // account stays on screen.
            if (errorDialog.opened)
                _pages.app.showError(errorDialog.text, errorDialog.body)
            _pages.app._mainPage.logout()
            _pages.app.openAuthPage()
        }
        onSelectAccounts: _pages.stack.push(_pages.accountsPageComponent)
    }

    readonly property Component accountsPageComponent: AccountsPage {
        onAccountClicked: _pages.app.openMainPage()
        onAddDomen: page => _pages.stack.push(page)
        onBackClicked: _pages.stack.pop()
        onChangeDomen: _pages.app.openMainPage()
    }

    readonly property Component ordersFiltersPageComponent: FiltersPage {
        onApplyClicked: _pages.stack.pop()
        onCloseClicked: _pages.stack.pop()
    }

    readonly property Component datePickerPageComponent: DatePickerPage {
        onBackClicked: _pages.stack.pop()
        onPeriodSelected: (start, end) => {
            _pages.app.applyCustomPeriod(start, end)
            _pages.stack.pop()
        }
    }

    BusinessDrawer {
        id: _businessDrawer

        width: _pages.app.width
        pointModel: AppCore.env.filteredPointsModel
        selectedPointsCount: AppCore.env.pointModel.selectedCount
        onAcceptPointsClicked: {
            AppCore.selectedPoints()
            close()
        }
        onClearSelectedPointsClicked: AppCore.env.pointModel.resetSelectedPoints()
    }

    OrderStatusDrawer {
        id: _orderStatusDrawer

        width: _pages.app.width
        filterModel: AppCore.env.paymentStatusFilterModel
        onAcceptStatusesClicked: {
            AppCore.selectedOrderStatuses()
            close()
        }
        onClearSelectedStatusesClicked: AppCore.resetOrderStatuses()
    }

    OrderTypeDrawer {
        id: _orderTypeDrawer

        width: _pages.app.width
        filterModel: AppCore.env.sourceTypeFilterModel
        onAcceptTypesClicked: {
            AppCore.selectedOrderSourceTypes()
            close()
        }
        onClearSelectedTypesClicked: AppCore.resetOrderSourceTypes()
    }

    AiConversationsDrawer {
        id: _aiConversationsDrawer

        width: _pages.app.width
        conversationsModel: AppCore.aiChat.conversations
        currentConversationId: AppCore.aiChat.currentConversationId ?? ""
        loadFailed: AppCore.aiChat.conversationsLoadFailed
        onConversationClicked: conversationId => AppCore.aiChat.switchConversation(conversationId)
        onDeleteClicked: conversationId => AppCore.aiChat.removeConversation(conversationId)
        onNewConversationClicked: AppCore.aiChat.newConversation()
    }

    PeriodDrawer {
        id: _periodDrawer

        width: _pages.app.width
        selectedShiftsCount: AppCore.env.shiftModel.selectedCount
        shiftsModel: AppCore.env.filterShiftModel
        onClearSelectedShiftsClicked: AppCore.env.shiftModel.clearSelectedShifts()
        onPreparedPeriodSelected: (start, end, periodName) => {
            _pages.app.applyPeriod(start, end, periodName)
            close()
        }
        onSelectPeriodClicked: {
            close()
            _pages.stack.push(_pages.app.datePickerPage())
        }
        onShiftsSelectedClicked: {
            AppCore.selectedShifts()
            close()
        }
    }
}

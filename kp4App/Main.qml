import QtQuick
import QtQuick.Controls.Basic
import kp4Lib
import "KSUI/Shared"
import "KSUI/UIKit"
import "KSUI/Pages"
import "KSUI/Widgets"

// The one window. Every page and drawer exists once for the whole run and keeps its state;
// pages only emit signals and the handlers here move between them and call the core.
ApplicationWindow {
    id: _app

    property var pendingPushPayload: null
    // The page stack takes no input while the sales load. A sign-out or a new main page ends
    // the wait: an answer that comes after that opens nothing.
    property bool salesLoading: false
    property int _salesAsk: 0

    function dayStart(value) {
        return PeriodDays.dayStart(value)
    }

    function dayEnd(value) {
        return PeriodDays.dayEnd(value)
    }

    function applyPeriod(start, end, periodName) {
        AppCore.selectedPeriod(dayStart(start), dayEnd(end), periodName)
    }

    function customPeriodName(start, end) {
        return PeriodDays.customName(start, end)
    }

    function applyCustomPeriod(start, end) {
        applyPeriod(start, end, customPeriodName(start, end))
    }

    function openMainPage() {
        endSalesWait()
        _stackView.clear()
        _mainPage.openHome()
        _stackView.push(_mainPage)
    }

    function openAuthPage() {
        endSalesWait()
        _stackView.clear()
        _stackView.push(_authPage)
    }

    function pushIfNeeded(page) {
        if (_stackView.currentItem !== page)
            _stackView.push(page)
    }

    // The card tells male, female or nothing; nothing shows no gender row.
    function genderText(client) {
        if (!client.isGenderKnown)
            return ""
        return client.isMale ? qsTr("мужской") : qsTr("женский")
    }

    function openClientPage() {
        _stackView.push(_clientPage)
    }

    // The order page's guest: back to the client page when the order was opened from it.
    function openClientFromOrder() {
        const index = _orderPage.StackView.index
        if (index > 0 && _stackView.get(index - 1) === _clientPage) {
            _stackView.pop()
        } else {
            openClientPage()
        }
    }

    function openSalesPage() {
        const ask = ++_salesAsk
        salesLoading = true
        AppCore.getSellsInfo(error => {
            if (ask !== _app._salesAsk)
                return
            _app.salesLoading = false
            if (error)
                _app.showError(qsTr("Не удалось загрузить продажи"), error)
            else
                _app.pushIfNeeded(_salesServicePage)
        })
    }

    function endSalesWait() {
        ++_salesAsk
        salesLoading = false
    }

    function showError(title, error) {
        _errorDialog.text = title
        _errorDialog.body = String(error)
        _errorDialog.open()
    }

    function openNotifications() {
        AppCore.getTransactionsInfo(error => {
            if (error) {
                _app.showError(qsTr("Не удалось загрузить уведомления"), error)
                return
            }
            _stackView.push(_notificationsServicePage)
        })
    }

    // Notification routes.

    function isPushPayloadEmpty(payload) {
        return PushRoutes.isEmptyPayload(payload)
    }

    function pushRoute(payload) {
        return PushRoutes.routeOf(payload)
    }

    function ensureMainPage(page) {
        if (_stackView.currentItem !== _mainPage) {
            _stackView.clear()
            _stackView.push(_mainPage)
        }
        switch (page) {
        case "orders":
        case "order":
            _mainPage.openOrders()
            break
        case "analytics":
        case "warehouse":
        case "remains":
        case "writeoffs":
            _mainPage.openAnalytics()
            break
        case "services":
        case "notifications":
        case "sales":
        case "settings":
        case "account":
            _mainPage.openServices()
            break
        case "agent":
            _mainPage.openAgent()
            break
        default:
            _mainPage.openHome()
        }
    }

    function handlePushOpen(payload) {
        const route = pushRoute(payload)
        if (route === null)
            return
        if (route.type === "order")
            openOrderFromPayload(payload)
        else if (route.type === "shift")
            openShiftFromPayload(payload)
        else
            ensureMainPage("home")
    }

    function _showFoundOrder(uuid) {
        const order = AppCore.findOrderForPush(uuid, 0)
        if (!order || !order.uuid)
            return false
        ensureMainPage("order")
        _orderPage.populateDetailes(order)
        pushIfNeeded(_orderPage)
        return true
    }

    function openOrderFromPayload(payload) {
        const route = pushRoute(payload)
        if (route === null || route.type !== "order")
            return
        if (_showFoundOrder(route.uuid))
            return
        AppCore.refreshOrdersInfo(error => {
            if (error || !_app._showFoundOrder(route.uuid))
                _app.ensureMainPage("orders")
        })
    }

    function openShiftFromPayload(payload) {
        const route = pushRoute(payload)
        if (route === null || route.type !== "shift")
            return
        AppCore.selectShiftForPush(route.uuid, () => _app.ensureMainPage("home"))
    }

    function processPendingPushIfNeeded() {
        if (isPushPayloadEmpty(pendingPushPayload) || _stackView.currentItem === _authPage)
            return
        const payload = pendingPushPayload
        pendingPushPayload = null
        handlePushOpen(payload)
    }

    width: DpiSettings.scaling(375)
    height: DpiSettings.scaling(812)
    visible: true
    title: qsTr("Korvelpos Nolva")
    font.family: "Onest"
    color: Theme.colorBackgroundMain

    Component.onCompleted: {
        Theme.theme = Qt.binding(() => AppCore.env.theme)
        const payload = AppCore.takePendingPushPayload()
        if (!isPushPayloadEmpty(payload))
            pendingPushPayload = payload
        processPendingPushIfNeeded()
    }

    Connections {
        target: AppCore

        function onPushPayloadOpened(payload) {
            if (_stackView.currentItem === _authPage)
                _app.pendingPushPayload = payload
            else
                _app.handlePushOpen(payload)
        }
    }

    Connections {
        target: Application

        function onStateChanged() {
            if (Application.state !== Qt.ApplicationActive)
                return
            AppCore.aiChat.resumeIfNeeded()
            _app.processPendingPushIfNeeded()
        }
    }

    KPFonts {}

    StackView {
        id: _stackView

        anchors.fill: parent
        enabled: !_app.salesLoading
        initialItem: _authPage
    }

    AuthPage {
        id: _authPage

        visible: false
        onSigned: {
            _app.openMainPage()
            _app.processPendingPushIfNeeded()
        }
    }

    MainPage {
        id: _mainPage

        visible: false
        onAccountClicked: _stackView.push(_accountPage)
        onAiConversationsClicked: _aiConversationsDrawer.open()
        onAiReportsClicked: _stackView.push(_aiReportsPage)
        // A guest that comes after the owner has left the main page opens nothing.
        onClientInfoClicked: {
            if (_stackView.currentItem === _mainPage)
                _app.openClientPage()
        }
        onClientLoadFailed: error => {
            if (_stackView.currentItem === _mainPage)
                _app.showError(qsTr("Не удалось загрузить клиента"), error)
        }
        onNotificationsClicked: _app.openNotifications()
        onOpenAllFiltersClicked: _stackView.push(_ordersFiltersPage)
        onSalesClicked: _app.openSalesPage()
        onPreperedPeriodClicked: (start, end, periodName) => {
            _app.applyPeriod(start, end, periodName)
            if (periodName === qsTr("Сегодня"))
                _ordersFiltersPage.resetPeriod()
        }
        onResetOrderSourceTypesClicked: AppCore.resetOrderSourceTypes()
        onResetOrderStatusesClicked: AppCore.resetOrderStatuses()
        onSelectAllBusinessClicked: AppCore.selectedBusiness()
        onSelectOrderSourceTypesClicked: _orderTypeDrawer.open()
        onSelectOrderStatusesClicked: _orderStatusDrawer.open()
        onSelectPeriodClicked: _periodDrawer.open()
        onSelectPointsClicked: _businessDrawer.open()
        onSettingsClicked: {
            _settingsPage.loadPushSettings()
            _stackView.push(_settingsPage)
        }
        onShowAllClientsClicked: {
            _revenueByStaffPage.mode = "clients"
            _stackView.push(_revenueByStaffPage)
        }
        onShowAllWaitersClicked: {
            _revenueByStaffPage.mode = "waiters"
            _stackView.push(_revenueByStaffPage)
        }
        onWarehouseClicked: _stackView.push(_warehouseMenuPage)
    }

    AiReportsPage {
        id: _aiReportsPage

        visible: false
        onBackClicked: _stackView.pop()
        onReportClicked: reportId => {
            AppCore.aiChat.openReport(reportId)
            _stackView.push(_aiReportPage)
        }
    }

    AiReportPage {
        id: _aiReportPage

        visible: false
        onBackClicked: {
            _stackView.pop()
            AppCore.aiChat.closeReport()
        }
        onDiscussClicked: {
            _stackView.pop(_mainPage)
            AppCore.aiChat.discussOpenedReport()
        }
    }

    RevenueByStaffPage {
        id: _revenueByStaffPage

        visible: false
        onCloseClicked: _stackView.pop()
        onPreperedPeriodClicked: (start, end, periodName) => _app.applyPeriod(start, end, periodName)
        onSelectAllBusinessClicked: AppCore.selectedBusiness()
        onSelectPeriodClicked: _periodDrawer.open()
        onSelectPointsClicked: _businessDrawer.open()
    }

    WarehouseMenuPage {
        id: _warehouseMenuPage

        visible: false
        onBackClicked: _stackView.pop()
        onRemainsClicked: _stackView.push(_warehouseRemainsPage)
        onWriteOffsClicked: _stackView.push(_writeOffsPage)
    }

    WriteOffsPage {
        id: _writeOffsPage

        visible: false
        onBackClicked: _stackView.pop()
    }

    WarehousePage {
        id: _warehouseRemainsPage

        visible: false
        showHeader: true
        showTotal: true
        onBackClicked: _stackView.pop()
    }

    OrderPage {
        id: _orderPage

        visible: false
        onBackClicked: _stackView.pop()
        // A guest that comes after the owner has left the order page opens nothing.
        onClientInfoClicked: {
            if (_stackView.currentItem === _orderPage)
                _app.openClientFromOrder()
        }
        onClientLoadFailed: error => {
            if (_stackView.currentItem === _orderPage)
                _app.showError(qsTr("Не удалось загрузить клиента"), error)
        }
    }

    SalesServicePage {
        id: _salesServicePage

        visible: false
        onBackClicked: _stackView.pop()
    }

    // The page shows the current client (AppCore.client), filled again by every guest or client
    // opened, so it follows the card without being handed its fields.
    ClientPage {
        id: _clientPage

        clientName: AppCore.client.fullName
        totalMoney: AppCore.client.totalSpent
        bonuses: AppCore.client.bonusBalance
        phoneNumber: AppCore.client.phoneNumber
        email: AppCore.client.email
        cardNumber: AppCore.client.cardNumber
        birthDate: AppCore.client.birthDate
        gender: _app.genderText(AppCore.client)
        discount: AppCore.client.bonusProgrammPercent
        clientStatus: AppCore.client.bonusProgramm
        ordersError: AppCore.client.ordersError
        visible: false
        onBackClicked: _stackView.pop()
    }

    NotificationsServicePage {
        id: _notificationsServicePage

        visible: false
        onBackClicked: _stackView.pop()
    }

    SettingsPage {
        id: _settingsPage

        visible: false
        appVersion: AppCore.env.versionName + "-" + AppCore.env.versionCode
        onBackClicked: _stackView.pop()
    }

    AccountPage {
        id: _accountPage

        visible: false
        onBackClicked: _stackView.pop()
        onLogout: {
            _mainPage.logout()
            _app.openAuthPage()
        }
        onSelectAccounts: _stackView.push(_accountsPage)
    }

    AccountsPage {
        id: _accountsPage

        visible: false
        onAccountClicked: _app.openMainPage()
        onAddDomen: page => _stackView.push(page)
        onBackClicked: _stackView.pop()
        onChangeDomen: _app.openMainPage()
    }

    FiltersPage {
        id: _ordersFiltersPage

        visible: false
        onApplyClicked: _stackView.pop()
        onCloseClicked: _stackView.pop()
    }

    DatePickerPage {
        id: _datePickerPage

        visible: false
        onBackClicked: _stackView.pop()
        onPeriodSelected: (start, end) => {
            _app.applyCustomPeriod(start, end)
            _stackView.pop()
        }
    }

    BusinessDrawer {
        id: _businessDrawer

        width: _app.width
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

        width: _app.width
        filterModel: AppCore.env.paymentStatusFilterModel
        onAcceptStatusesClicked: {
            AppCore.selectedOrderStatuses()
            close()
        }
        onClearSelectedStatusesClicked: AppCore.resetOrderStatuses()
    }

    OrderTypeDrawer {
        id: _orderTypeDrawer

        width: _app.width
        filterModel: AppCore.env.sourceTypeFilterModel
        onAcceptTypesClicked: {
            AppCore.selectedOrderSourceTypes()
            close()
        }
        onClearSelectedTypesClicked: AppCore.resetOrderSourceTypes()
    }

    AiConversationsDrawer {
        id: _aiConversationsDrawer

        width: _app.width
        conversationsModel: AppCore.aiChat.conversations
        currentConversationId: AppCore.aiChat.currentConversationId ?? ""
        loadFailed: AppCore.aiChat.conversationsLoadFailed
        onConversationClicked: conversationId => AppCore.aiChat.switchConversation(conversationId)
        onDeleteClicked: conversationId => AppCore.aiChat.removeConversation(conversationId)
        onNewConversationClicked: AppCore.aiChat.newConversation()
    }

    PeriodDrawer {
        id: _periodDrawer

        width: _app.width
        selectedShiftsCount: AppCore.env.shiftModel.selectedCount
        shiftsModel: AppCore.env.filterShiftModel
        onClearSelectedShiftsClicked: AppCore.env.shiftModel.clearSelectedShifts()
        onPreparedPeriodSelected: (start, end, periodName) => {
            _app.applyPeriod(start, end, periodName)
            close()
        }
        onSelectPeriodClicked: {
            close()
            _stackView.push(_datePickerPage)
        }
        onShiftsSelectedClicked: {
            AppCore.selectedShifts()
            close()
        }
    }

    ErrorDialog {
        id: _errorDialog
    }
}

import QtQuick
import QtQuick.Controls.Basic
import kp4Lib
import "KSUI/Shared"
import "KSUI/UIKit"
import "KSUI/Pages"

// The one window. Only the sign-in page is made at start, so that it shows as soon as it can;
// the main, filters and date pages and the warehouse pages are made on first use and keep
// their state for the run, every other page is made when it is pushed and goes when it is
// popped. Pages only emit
// signals; the handlers (in WindowPages.qml and the Window*.qml files it loads, with the
// drawers) move between them through the functions here and call the core.
ApplicationWindow {
    id: _app

    property var pendingPushPayload: null
    // The pages alive now (null while not): the main, filters and date pages once made, the
    // others while they are on the stack. Their types are not named here, so that the window's own
    // file loads none of them.
    property var _mainPage: null
    property Item _ordersFiltersPage: null
    property Item _datePickerPage: null
    property Item _orderPage: null
    property Item _clientPage: null
    property Item _salesServicePage: null
    property Item _pagesHolder: null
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

    // The holder of every page but the sign-in page, and of the drawers, made on the first call.
    function pages() {
        if (!_pagesHolder) {
            const component = Qt.createComponent("WindowPages.qml")
            _pagesHolder = component.createObject(_app.contentItem, { "app": _app, "stack": _stackView })
            if (!_pagesHolder)
                console.error("The window's pages failed to load:", component.errorString())
        }
        return _pagesHolder
    }

    // The pages that keep their state are made once, out of sight until pushed.
    function mainPage() {
        if (!_mainPage)
            _mainPage = pages().mainPageComponent.createObject(_pagesHolder, { "visible": false })
        return _mainPage
    }

    function ordersFiltersPage() {
        if (!_ordersFiltersPage)
            _ordersFiltersPage = pages().keptPage("WindowFiltersPage.qml")
        return _ordersFiltersPage
    }

    function datePickerPage() {
        if (!_datePickerPage)
            _datePickerPage = pages().keptPage("WindowDatePickerPage.qml")
        return _datePickerPage
    }

    function openMainPage() {
        endSalesWait()
        _stackView.clear()
        mainPage().openHome()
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
        _clientPage = pages().push("WindowClientPage.qml")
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
            // Overtaken by a newer read of the sales, or a wait the owner ended.
            if (error === undefined || ask !== _app._salesAsk)
                return
            _app.salesLoading = false
            if (error)
                _app.showError(qsTr("Не удалось загрузить продажи"), error)
            else if (_stackView.currentItem !== _app._salesServicePage)
                _app._salesServicePage = pages().push("WindowSalesServicePage.qml")
        })
    }

    function endSalesWait() {
        ++_salesAsk
        salesLoading = false
    }

    function showError(title, error) {
        _errorDialog.popup().tell(title, error)
    }

    function openNotifications() {
        AppCore.getTransactionsInfo(error => {
            // Overtaken by a newer read of the journal, whose own answer opens the page.
            if (error === undefined)
                return
            if (error) {
                _app.showError(qsTr("Не удалось загрузить уведомления"), error)
                return
            }
            pages().push("WindowNotificationsServicePage.qml")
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
        if (!_mainPage || _stackView.currentItem !== _mainPage) {
            _stackView.clear()
            _stackView.push(mainPage())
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
        _orderPage = pages().push("WindowOrderPage.qml")
        _orderPage.populateDetailes(order)
        return true
    }

    function openOrderFromPayload(payload) {
        const route = pushRoute(payload)
        if (route === null || route.type !== "order")
            return
        if (_showFoundOrder(route.uuid))
            return
        AppCore.refreshOrdersInfo(error => {
            // Overtaken by a newer read of the orders: this route leads nowhere now.
            if (error === undefined)
                return
            if (error || !_app._showFoundOrder(route.uuid))
                _app.ensureMainPage("orders")
        })
    }

    function openShiftFromPayload(payload) {
        const route = pushRoute(payload)
        if (route === null || route.type !== "shift")
            return
        // An overtaken route calls back without data and leads nowhere; one whose account has
        // gone never calls back.
        AppCore.selectShiftForPush(route.uuid, error => {
            if (error === undefined)
                return
            _app.ensureMainPage("home")
            // Not among the shifts even after a refresh: the home tab keeps its selection and
            // says why over it.
            if (error)
                _app.showError(String(error), "")
        })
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

        // What the core raises that no screen asked for and none tells in its own failure
        // state (a password a running keychain would not save or remove): the window's error
        // dialog says it.
        function onError(message) {
            _app.showError(qsTr("Ошибка"), message)
        }

        // The service refused the session: the sign-in page opens with the account's domain
        // and user name, and says once why.
        function onSignInRequired(message) {
            _authPage.notice = message
            _app.openAuthPage()
        }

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
            notice = ""
            _app.openMainPage()
            _app.processPendingPushIfNeeded()
        }
    }

    LazyPopup {
        id: _errorDialog

        source: "KSUI/UIKit/ErrorDialog.qml"
    }
}

import QtQuick
import QtQuick.Controls.Basic
import kp4Lib
import "KSUI/Pages"

// The window's pages and drawers, kept out of the window's own file so that none of their
// types is loaded before the sign-in page shows: the window makes this once, on the first
// page it needs after the sign-in page. Only the main page is declared here; every other page
// and each drawer is a file of its own (Window*.qml) with its handlers, loaded by its URL when
// it is first pushed or opened, so signing in loads no type of a page the owner never opens.
// The handlers move between pages through the window's functions and call the core.
// Everything made here lives longer than one account: its inputs go with the account scope
// (KeptInputs), for every page and drawer this holds, whichever it is.
// Qt 6.4's qmllint takes this file's ids for unqualified names inside its page components;
// bound components would not do, since the stack makes the pages in a context of its own.
// qmllint disable unqualified
Item {
    id: _pages

    required property Main app
    required property StackView stack
    // The files loaded so far, by URL, and the drawers made so far (kept once made, so that
    // each keeps its search text and ticks for the next opening while the account stays).
    property var _components: ({})
    property var _drawers: ({})
    // The pages made once and kept for the run, by file (each keeps its inputs between visits
    // while the account stays).
    property var _keptPages: ({})

    // A page or drawer file of the window, loaded on its first use and kept.
    function component(file) {
        let loaded = _components[file]
        if (!loaded) {
            loaded = Qt.createComponent(file)
            if (loaded.status !== Component.Ready)
                console.error("The window's part failed to load:", file, loaded.errorString())
            _components[file] = loaded
        }
        return loaded
    }

    // Pushes a page that the stack makes now and destroys when it is popped.
    function push(file, properties) {
        return stack.push(component(file), Object.assign({ "pages": _pages }, properties))
    }

    // Makes a page that keeps its state, out of sight until pushed.
    function keptPage(file) {
        return component(file).createObject(_pages, { "pages": _pages, "visible": false })
    }

    // Pushes the one page of a file that is kept for the run, made on its first push.
    function pushKept(file) {
        if (!_keptPages[file])
            _keptPages[file] = keptPage(file)
        return stack.push(_keptPages[file])
    }

    function drawer(file) {
        if (!_drawers[file])
            _drawers[file] = component(file).createObject(_pages, { "pages": _pages })
        return _drawers[file]
    }

    // The drawer if it has been opened before, else null; makes nothing.
    function madeDrawer(file) {
        return _drawers[file] ?? null
    }

    function openDrawer(file) {
        drawer(file).open()
    }

    anchors.fill: parent

    readonly property Component mainPageComponent: MainPage {
        onAccountClicked: _pages.push("WindowAccountPage.qml")
        onAiConversationsClicked: _pages.openDrawer("WindowAiConversationsDrawer.qml")
        onAiReportsClicked: _pages.push("WindowAiReportsPage.qml")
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
        onSelectOrderSourceTypesClicked: _pages.openDrawer("WindowOrderTypeDrawer.qml")
        onSelectOrderStatusesClicked: _pages.openDrawer("WindowOrderStatusDrawer.qml")
        onSelectPeriodClicked: _pages.openDrawer("WindowPeriodDrawer.qml")
        onSelectPointsClicked: _pages.openDrawer("WindowBusinessDrawer.qml")
        onSettingsClicked: _pages.push("WindowSettingsPage.qml").loadPushSettings()
        onShowAllClientsClicked: _pages.push("WindowRevenueByStaffPage.qml", { "mode": "clients" })
        onShowAllWaitersClicked: _pages.push("WindowRevenueByStaffPage.qml", { "mode": "waiters" })
        onWarehouseClicked: _pages.pushKept("WindowWarehouseMenuPage.qml")
    }

    // The one reset of the account scope clears the texts typed, the entries chosen and the
    // lists scrolled of every page and drawer made here (each has this object as its owner).
    Connections {
        function onAccountScopeReset() {
            KeptInputs.clear(_pages)
        }

        target: AppCore.env
    }
}

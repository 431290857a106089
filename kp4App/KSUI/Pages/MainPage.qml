import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"

// The five tabs of a signed-in owner. The page only chooses the tab; every request of a tab
// page goes up to the window as a signal of this page.
Rectangle {
    id: _root

    property var navigationModel: [
        { "title": qsTr("Главная"), "icon": "qrc:/icons/home-gray.svg" },
        { "title": qsTr("Заказы"), "icon": "qrc:/icons/bag-gray.svg" },
        { "title": qsTr("Отчёты"), "icon": "qrc:/icons/services/benchmark-gray.svg" },
        { "title": qsTr("Сервисы"), "icon": "qrc:/icons/services-gray.svg" },
        { "title": qsTr("Агент"), "icon": "qrc:/icons/agent-gray.svg", "iconActive": "qrc:/icons/agent-blue.svg" }
    ]
    readonly property alias currentIndex: _view.currentIndex
    readonly property alias navigationIndex: _navigation.currentIndex

    signal preperedPeriodClicked(date start, date end, string periodName)
    signal selectAllBusinessClicked
    signal selectPeriodClicked
    signal selectPointsClicked
    signal showAllClientsClicked
    signal showAllWaitersClicked
    signal clientInfoClicked(int clientId)
    signal clientLoadFailed(string error)
    signal openAllFiltersClicked
    signal resetOrderSourceTypesClicked
    signal resetOrderStatusesClicked
    signal selectOrderSourceTypesClicked
    signal selectOrderStatusesClicked
    signal warehouseClicked
    signal notificationsClicked
    signal settingsClicked
    // Service 0 of the services tab, whose entry that tab does not show.
    signal salesClicked
    signal accountClicked
    signal aiConversationsClicked
    signal aiReportsClicked

    // Both indexes are assigned on every road, so they agree even once a direct assignment
    // has replaced the bar's binding.
    function _openTab(index) {
        _view.currentIndex = index
        _navigation.currentIndex = index
    }

    function openHome() {
        _openTab(0)
    }

    function openOrders() {
        _openTab(1)
    }

    function openAnalytics() {
        _openTab(2)
    }

    function openServices() {
        _openTab(3)
    }

    function openAgent() {
        _openTab(4)
    }

    // Each of `signals` of a tab's page is emitted again as this page's signal of that name.
    function _forward(page, signals) {
        for (const name of signals)
            _connect(page, name, _root[name])
    }

    // A loaded tab's page is known here only as an object: its signals are found by name.
    function _connect(page, signalName, handler) {
        page[signalName].connect(handler)
    }

    // The services tab's entries by their index; entry 0 is the sales page.
    function _openService(index) {
        if (index === 0)
            _root.salesClicked()
        else if (index === 1)
            _root.notificationsClicked()
        else if (index === 2)
            _root.settingsClicked()
        else if (index === 3)
            _root.accountClicked()
    }

    // The sign-in page covers this page at once; the tab goes home a moment later, out of sight.
    function logout() {
        _logoutTimer.restart()
    }

    color: Theme.colorBackgroundMain

    Timer {
        id: _logoutTimer

        interval: 500
        repeat: false
        onTriggered: _root.openHome()
    }

    // A tab is made when it is first shown and then kept, so the signed-in window starts with
    // the home tab alone. The other four are loaded by their files' URLs, so that signing in
    // loads none of their types either (the agent's brings in the file dialogs' module); their
    // pages' requests come up as this page's signals all the same.
    component TabLoader: Loader {
        active: false
        SwipeView.onIsCurrentItemChanged: {
            if (SwipeView.isCurrentItem)
                active = true
        }
        Component.onCompleted: {
            if (SwipeView.isCurrentItem)
                active = true
        }
    }

    // Qt 6.4's qmllint takes this file's ids for unqualified names inside the tab components;
    // bound components would not do, since each loader makes its tab in a context of its own.
    // qmllint disable unqualified
    SwipeView {
        id: _view

        y: DpiSettings.scaling(16)
        width: _root.width
        height: _root.height - DpiSettings.scaling(16) - DpiSettings.scaling(58)
        interactive: false
        clip: true
        currentIndex: 0

        TabLoader {
            sourceComponent: Component {
                NowPage {
                    onPreperedPeriodClicked: (start, end, periodName) => _root.preperedPeriodClicked(start, end, periodName)
                    onSelectAllBusinessClicked: _root.selectAllBusinessClicked()
                    onSelectPeriodClicked: _root.selectPeriodClicked()
                    onSelectPointsClicked: _root.selectPointsClicked()
                    onShowAllClientsClicked: _root.showAllClientsClicked()
                    onShowAllWaitersClicked: _root.showAllWaitersClicked()
                }
            }
        }

        TabLoader {
            source: "OrdersPage.qml"
            onLoaded: _root._forward(item, ["preperedPeriodClicked", "selectAllBusinessClicked", "selectPeriodClicked", "selectPointsClicked", "clientInfoClicked", "clientLoadFailed", "openAllFiltersClicked", "resetOrderSourceTypesClicked", "resetOrderStatusesClicked", "selectOrderSourceTypesClicked", "selectOrderStatusesClicked"])
        }

        TabLoader {
            source: "AnalyticsPage.qml"
            onLoaded: _root._forward(item, ["warehouseClicked"])
        }

        TabLoader {
            source: "ServicesPage.qml"
            onLoaded: _root._connect(item, "optionClicked", _root._openService)
        }

        TabLoader {
            id: _agentTab

            source: "AiChatPage.qml"
            onLoaded: {
                item.shownTab = Qt.binding(() => _agentTab.SwipeView.isCurrentItem)
                _root._connect(item, "conversationsClicked", _root.aiConversationsClicked)
                _root._connect(item, "reportsClicked", _root.aiReportsClicked)
            }
        }
    }

    // qmllint enable unqualified

    KPDivider {
        y: _root.height - _navigation.height - 1
        width: _root.width
    }

    KPNavigationBar {
        id: _navigation

        y: _root.height - height
        width: _root.width
        model: _root.navigationModel
        currentIndex: _view.currentIndex
        onNavigationClicked: n => _view.currentIndex = n
    }
}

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
    // the home tab alone.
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
            sourceComponent: Component {
                OrdersPage {
                    onPreperedPeriodClicked: (start, end, periodName) => _root.preperedPeriodClicked(start, end, periodName)
                    onSelectAllBusinessClicked: _root.selectAllBusinessClicked()
                    onSelectPeriodClicked: _root.selectPeriodClicked()
                    onSelectPointsClicked: _root.selectPointsClicked()
                    onClientInfoClicked: clientId => _root.clientInfoClicked(clientId)
                    onClientLoadFailed: error => _root.clientLoadFailed(error)
                    onOpenAllFiltersClicked: _root.openAllFiltersClicked()
                    onResetOrderSourceTypesClicked: _root.resetOrderSourceTypesClicked()
                    onResetOrderStatusesClicked: _root.resetOrderStatusesClicked()
                    onSelectOrderSourceTypesClicked: _root.selectOrderSourceTypesClicked()
                    onSelectOrderStatusesClicked: _root.selectOrderStatusesClicked()
                }
            }
        }

        TabLoader {
            sourceComponent: Component {
                AnalyticsPage {
                    onWarehouseClicked: _root.warehouseClicked()
                }
            }
        }

        TabLoader {
            sourceComponent: Component {
                ServicesPage {
                    onOptionClicked: index => {
                        if (index === 0)
                            _root.salesClicked()
                        else if (index === 1)
                            _root.notificationsClicked()
                        else if (index === 2)
                            _root.settingsClicked()
                        else if (index === 3)
                            _root.accountClicked()
                    }
                }
            }
        }

        TabLoader {
            id: _agentTab

            sourceComponent: Component {
                AiChatPage {
                    shownTab: _agentTab.SwipeView.isCurrentItem
                    onConversationsClicked: _root.aiConversationsClicked()
                    onReportsClicked: _root.aiReportsClicked()
                }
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

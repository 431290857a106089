import QtQuick
import QtQuick.Controls
import QtTest
import kp4Test
import kp4App

TestCase {
    id: _case

    name: "MainPage"
    width: 375
    height: 812
    when: windowShown
    visible: true

    Component {
        id: _page

        MainPage {
            width: _case.width
            height: _case.height
        }
    }

    Component {
        id: _spy

        SignalSpy {}
    }

    function spyOn(target, signalName) {
        return createTemporaryObject(_spy, _case, { target: target, signalName: signalName })
    }

    function findItem(item, test) {
        if (test(item))
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = findItem(item.children[i], test)
            if (found)
                return found
        }
        return null
    }

    function swipeView(page) {
        return findItem(page, item => typeof item.itemAt === "function" && item.hasOwnProperty("contentChildren"))
    }

    // A tab's page is made when the tab is first shown: shown here, out of sight of the test.
    function tabPage(page, index) {
        const tab = swipeView(page).itemAt(index)
        if (!tab.item) {
            const current = page.currentIndex
            page[["openHome", "openOrders", "openAnalytics", "openServices", "openAgent"][index]]()
            page[["openHome", "openOrders", "openAnalytics", "openServices", "openAgent"][current]]()
        }
        verify(tab.item, "tab " + index + " made no page")
        return tab.item
    }

    function bar(page) {
        return findItem(page, item => item.hasOwnProperty("model") && typeof item.navigationClicked === "function")
    }

    function barList(page) {
        return findItem(bar(page), item => typeof item.itemAtIndex === "function")
    }

    function clickTab(page, index) {
        const navigation = bar(page)
        const tabWidth = (navigation.width - 8) / 5
        mouseClick(navigation, 4 + tabWidth * index + tabWidth / 2, navigation.height / 2)
    }

    function cleanup() {
        Theme.theme = "dark"
    }

    function test_fiveTabsInOrder() {
        const page = createTemporaryObject(_page, _case)
        compare(page.navigationModel.length, 5)
        compare(page.navigationModel.map(tab => tab.title), ["Главная", "Заказы", "Отчёты", "Сервисы", "Агент"])
        const view = swipeView(page)
        compare(view.count, 5)
        compare(view.interactive, false)
        compare(view.currentIndex, 0)
        // Only the shown tab is made.
        verify(view.itemAt(0).item)
        for (let i = 1; i < 5; ++i)
            verify(!view.itemAt(i).item, "tab " + i + " made before it was shown")
        compare(view.y, 16)
        compare(view.height, 812 - 16 - 58)
        compare(bar(page).height, 52)
        compare(bar(page).y, 812 - 52)
    }

    function test_openFunctions_data() {
        return [
            { tag: "home", name: "openHome", index: 0 },
            { tag: "orders", name: "openOrders", index: 1 },
            { tag: "analytics", name: "openAnalytics", index: 2 },
            { tag: "services", name: "openServices", index: 3 },
            { tag: "agent", name: "openAgent", index: 4 }
        ]
    }

    function test_openFunctions(data) {
        const page = createTemporaryObject(_page, _case)
        page.openAgent()
        page[data.name]()
        compare(page.currentIndex, data.index)
        compare(page.navigationIndex, data.index)
        verify(swipeView(page).itemAt(data.index).SwipeView.isCurrentItem)
    }

    function test_barClickSwitchesBoth() {
        const page = createTemporaryObject(_page, _case)
        const clicked = spyOn(bar(page), "navigationClicked")
        clickTab(page, 2)
        compare(clicked.count, 1)
        compare(clicked.signalArguments[0][0], 2)
        compare(page.currentIndex, 2)
        compare(page.navigationIndex, 2)
        clickTab(page, 2)
        compare(clicked.count, 2)
        compare(page.currentIndex, 2)
        // A function after a click keeps the two in step although the click replaced the binding.
        page.openOrders()
        compare(page.navigationIndex, 1)
        clickTab(page, 4)
        page.openServices()
        compare(page.currentIndex, 3)
        compare(page.navigationIndex, 3)
    }

    function test_swipeDoesNotChangeTab() {
        const page = createTemporaryObject(_page, _case)
        const view = swipeView(page)
        mouseDrag(view, view.width - 20, view.height / 2, -view.width + 40, 0)
        compare(page.currentIndex, 0)
    }

    // The page waits on purpose (half a second), so the time from the last call to the home tab
    // may be checked: a delay that did not start again would end 100 ms sooner.
    function test_logoutGoesHomeOnceAfterTheLastCall() {
        const page = createTemporaryObject(_page, _case)
        const moves = spyOn(page, "currentIndexChanged")
        page.openAgent()
        moves.clear()
        page.logout()
        wait(100)
        compare(page.currentIndex, 4)
        const last = Date.now()
        page.logout()
        tryCompare(page, "currentIndex", 0, Waits.hang)
        const waited = Date.now() - last
        verify(waited >= 450, "home " + waited + " ms after the last call")
        compare(page.navigationIndex, 0)
        compare(moves.count, 1)
    }

    function test_servicesOptions_data() {
        return [
            { tag: "0", index: 0, signalName: "" },
            { tag: "notifications", index: 1, signalName: "notificationsClicked" },
            { tag: "settings", index: 2, signalName: "settingsClicked" },
            { tag: "account", index: 3, signalName: "accountClicked" },
            { tag: "4", index: 4, signalName: "" }
        ]
    }

    function test_servicesOptions(data) {
        const page = createTemporaryObject(_page, _case)
        const spies = ["notificationsClicked", "settingsClicked", "accountClicked"].map(name => spyOn(page, name))
        tabPage(page, 3).optionClicked(data.index)
        for (const spy of spies)
            compare(spy.count, spy.signalName === data.signalName ? 1 : 0, spy.signalName)
    }

    function test_reemitsPageSignals_data() {
        return [
            { tag: "now-period", tab: 0, from: "preperedPeriodClicked", to: "preperedPeriodClicked", args: [new Date(2024, 2, 1), new Date(2024, 2, 7), "7 дней"] },
            { tag: "now-business", tab: 0, from: "selectAllBusinessClicked", to: "selectAllBusinessClicked", args: [] },
            { tag: "now-clients", tab: 0, from: "showAllClientsClicked", to: "showAllClientsClicked", args: [] },
            { tag: "now-waiters", tab: 0, from: "showAllWaitersClicked", to: "showAllWaitersClicked", args: [] },
            { tag: "orders-points", tab: 1, from: "selectPointsClicked", to: "selectPointsClicked", args: [] },
            { tag: "orders-client", tab: 1, from: "clientInfoClicked", to: "clientInfoClicked", args: [42] },
            { tag: "orders-client-failed", tab: 1, from: "clientLoadFailed", to: "clientLoadFailed", args: ["Время ожидания истекло"] },
            { tag: "orders-filters", tab: 1, from: "openAllFiltersClicked", to: "openAllFiltersClicked", args: [] },
            { tag: "orders-statuses", tab: 1, from: "resetOrderStatusesClicked", to: "resetOrderStatusesClicked", args: [] },
            { tag: "orders-types", tab: 1, from: "selectOrderSourceTypesClicked", to: "selectOrderSourceTypesClicked", args: [] },
            { tag: "warehouse", tab: 2, from: "warehouseClicked", to: "warehouseClicked", args: [] },
            { tag: "ai-conversations", tab: 4, from: "conversationsClicked", to: "aiConversationsClicked", args: [] },
            { tag: "ai-reports", tab: 4, from: "reportsClicked", to: "aiReportsClicked", args: [] }
        ]
    }

    function test_reemitsPageSignals(data) {
        const page = createTemporaryObject(_page, _case)
        const spy = spyOn(page, data.to)
        const source = tabPage(page, data.tab)
        source[data.from](...data.args)
        compare(spy.count, 1)
        for (let i = 0; i < data.args.length; ++i)
            compare(spy.signalArguments[0][i], data.args[i])
    }

    function test_tabColours_data() {
        return [
            { tag: "dark", theme: "dark" },
            { tag: "light", theme: "light" }
        ]
    }

    function test_tabColours(data) {
        Theme.theme = data.theme
        const page = createTemporaryObject(_page, _case)
        const list = barList(page)
        compare(list.interactive, false)
        page.openOrders()
        const current = list.itemAtIndex(1)
        const other = list.itemAtIndex(0)
        compare(current.color, Theme.colorBackgroundPrimary)
        compare(String(other.color), "#00000000")
        compare(current.width, (375 - 8) / 5 - 4)
        compare(current.height, 44)
        page.openAgent()
        verify(list.itemAtIndex(4).hasActiveIcon)
        verify(!list.itemAtIndex(1).hasActiveIcon)
    }
}

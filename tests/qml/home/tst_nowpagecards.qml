import QtQuick
import QtTest
import kp4App
import kp4Lib

// The payments card and the staff and client cards on the home page: what they read of
// AppEnv and what their "Смотреть все" asks of the window.
TestCase {
    id: _case

    name: "NowPageCards"
    width: 375
    height: 812
    when: windowShown
    visible: true

    readonly property var envKeys: ["selectEntity", "showPreviousPeriodAmounts", "revenueByWaiters", "revenueByClients", "previousRevenueByWaiters", "previousRevenueByClients", "previousPaymentTypes", "summaryOrdersFailed", "summaryPointsFailed", "isLoadingFigures"]
    property var savedEnv: ({})

    Component {
        id: _page

        NowPage {
            width: 375
            height: 812
        }
    }

    SignalSpy {
        id: _spy
    }

    function initTestCase() {
        for (const key of envKeys)
            savedEnv[key] = AppCore.env[key]
    }

    function cleanup() {
        _spy.target = null
        for (const key of envKeys)
            AppCore.env[key] = savedEnv[key]
        AppCore.env.business.paymentTypes = []
        AppCore.env.point.paymentTypes = []
    }

    function entries(count, prefix) {
        const list = []
        for (let i = 0; i < count; ++i)
            list.push({ name: prefix + " " + (i + 1), revenue: 1000 * (count - i) })
        return list
    }

    function test_paymentsFollowTheSelection_data() {
        return [
            { tag: "whole business", entity: "business", cash: 700 },
            { tag: "chosen points", entity: "point", cash: 40 }
        ]
    }

    function test_paymentsFollowTheSelection(data) {
        AppCore.env.business.paymentTypes = [{ type: "cash", amount: 700 }]
        AppCore.env.point.paymentTypes = [{ type: "cash", amount: 40 }]
        AppCore.env.previousPaymentTypes = [{ type: "cash", amount: 20 }]
        AppCore.env.selectEntity = data.entity
        AppCore.env.showPreviousPeriodAmounts = true
        const page = createTemporaryObject(_page, _case)
        const view = findChild(page, "paymentsView")
        compare(view.cashTotal, data.cash)
        compare(view.previousCashTotal, 20)
        verify(view.isComparisonVisible)
        const card = findChild(page, "paymentsCard")
        compare(card.height, view.height + 32)
        // As wide as the content column, the view 16 inside it.
        verify(card.width > 300)
        compare(view.width, card.width - 32)
        for (const name of ["revenueByHoursCard", "revenueByWaitersCard", "revenueByClientsCard", "topDishesCard"])
            compare(findChild(page, name).width, card.width, name)
    }

    function test_showAll_data() {
        return [
            { tag: "staff", view: "revenueByWaitersView", signalName: "showAllWaitersClicked", key: "revenueByWaiters", title: "Выручка по официантам" },
            { tag: "clients", view: "revenueByClientsView", signalName: "showAllClientsClicked", key: "revenueByClients", title: "Выручка по гостям" }
        ]
    }

    function test_showAll(data) {
        AppCore.env.revenueByWaiters = entries(5, "Официант")
        AppCore.env.revenueByClients = entries(5, "Гость")
        const page = createTemporaryObject(_page, _case)
        const view = findChild(page, data.view)
        compare(view.title, data.title)
        compare(view._visibleItems.length, 3)
        compare(view.totalValue, 15000)
        const button = findChild(view, "showAllButton")
        verify(button.visible)
        _spy.clear()
        _spy.target = page
        _spy.signalName = data.signalName
        view.showAllClicked()
        compare(_spy.count, 1)
        AppCore.env[data.key] = entries(3, "Имя")
        verify(!button.visible)
    }

    function test_failedOrdersCoverBothCards() {
        AppCore.env.revenueByWaiters = []
        const page = createTemporaryObject(_page, _case)
        AppCore.env.summaryOrdersFailed = true
        verify(findChild(page, "revenueByWaitersCard").isFailed)
        verify(findChild(page, "revenueByClientsCard").isFailed)
        verify(!findChild(page, "paymentsCard").isFailed)
        AppCore.env.isLoadingFigures = false
        AppCore.env.summaryPointsFailed = true
        verify(findChild(page, "paymentsCard").isFailed)
    }
}

import QtQuick
import QtTest
import kp4App
import kp4Lib
import kp4Test

// The orders tab against the real core and the fake owner API: its buttons, the search,
// paging, keeping an expanded card in view and the guest's load.
SignedInCase {
    id: _case

    name: "OrdersPage"
    width: 375
    height: 812
    visible: true
    ordersPerShift: 6

    Component {
        id: _pageComponent

        OrdersPage {
            width: 375
            height: 700
        }
    }

    SignalSpy {
        id: _spy
    }

    function spyOn(target, signalName) {
        _spy.clear()
        _spy.target = target
        _spy.signalName = signalName
        return _spy
    }

    function cleanup() {
        _spy.target = null
        AppCore.selectedFiltersModel.clearAll()
        FakeOwnerApi.clearFaults()
        AppCore.env.filteredOrdersModel.filterBySearch("")
        verify(FakeOwnerApi.waitForIdle(), "requests still in flight after the test")
    }

    function createPage() {
        const page = createTemporaryObject(_pageComponent, _case)
        verify(page)
        const list = named(page, "ordersList")
        tryVerify(() => list.count > 0, Waits.hang)
        return { page: page, list: list }
    }

    function asked() {
        return Array.from(FakeOwnerApi.pagesRequested(ordersPath))
    }

    function pagesCount() {
        return Math.ceil(AppCore.env.allOrdersCount / 20)
    }

    function range(from, to) {
        const pages = []
        for (let page = from; page <= to; ++page)
            pages.push(page)
        return pages
    }

    function lastPosition(list) {
        return Math.max(list.originY, list.originY + list.contentHeight + list.bottomMargin - list.height)
    }

    function cardAt(list, index) {
        list.positionViewAtIndex(index, ListView.Beginning)
        const card = list.itemAtIndex(index)
        verify(card, "card " + index)
        return card
    }

    function test_filterButtons_data() {
        return [
            { tag: "points", button: "pointsButton", signals: ["selectPointsClicked", "selectAllBusinessClicked"] },
            { tag: "period", button: "periodButton", signals: ["selectPeriodClicked", "preperedPeriodClicked"] },
            { tag: "status", button: "statusButton", signals: ["selectOrderStatusesClicked", "resetOrderStatusesClicked"] },
            { tag: "type", button: "typeButton", signals: ["selectOrderSourceTypesClicked", "resetOrderSourceTypesClicked"] }
        ]
    }

    // The period of all days is chosen; the other three show their defaults.
    function test_filterButtons(data) {
        const page = createPage().page
        const button = named(page, data.button)
        compare(button.height, DpiSettings.scaling(32))
        // The strip scrolls: the button is brought into it before it is tapped.
        const strip = named(page, "filterRow")
        strip.contentX = Math.min(button.x, Math.max(0, strip.contentWidth - strip.width))
        waitForRendering(page)
        const select = spyOn(page, data.signals[0])
        mouseClick(button, DpiSettings.scaling(20), button.height / 2)
        compare(select.count, 1)
        if (data.tag === "period") {
            compare(button.filterValue, "7 дней")
            const reset = spyOn(page, data.signals[1])
            mouseClick(button, button.width - DpiSettings.scaling(14), button.height / 2)
            compare(reset.count, 1)
            compare(reset.signalArguments[0][2], "Сегодня")
            compare(reset.signalArguments[0][0].getDate(), new Date().getDate())
        } else {
            verify(button.isDefaultValueSelected)
            compare(button.filterValue === "Все" || button.filterValue === "", true)
        }
    }

    function test_allFiltersButtonFollowsTheChips() {
        const page = createPage().page
        const button = named(page, "allFiltersButton")
        const badge = named(page, "filtersCount")
        compare(button.type, "custom")
        verify(!badge.visible)
        AppCore.selectedFiltersModel.appendSelectedFilter({ type: "paymentStatus", title: "Оплачен", data: { key: "isPaid" } })
        compare(AppCore.selectedFiltersModel.count, 1)
        compare(button.type, "brand")
        verify(badge.visible)
        compare(badge.points, 1)
        AppCore.selectedFiltersModel.clearAll()
        compare(button.type, "custom")
        verify(!badge.visible)
    }

    function test_search() {
        const view = createPage()
        const total = AppCore.env.allOrdersCount
        const field = named(view.page, "searchField")
        field.textField.forceActiveFocus()
        keyClick("1")
        keyClick("2")
        compare(field.text, "12")
        // The cards as the next frame lays them out: the removals are applied then.
        view.list.forceLayout()
        verify(view.list.count > 0)
        for (let i = 0; i < view.list.count; ++i) {
            const card = view.list.itemAtIndex(i)
            if (!card)
                continue
            const text = [card.orderNumber, card.username, card.tableNumber, card.hallName, card.clientName].join("|").toLowerCase()
            verify(text.indexOf("12") >= 0, text)
        }
        compare(named(view.page, "ordersCount").text, String(total))
        // A tap beside the controls ends the editing.
        mouseClick(view.page, view.page.width - 2, DpiSettings.scaling(46))
        verify(!field.textField.activeFocus)
    }

    // Each page is asked for once, however often the list is moved near its end, and nothing
    // past the last one.
    function test_pagingNearTheEnd() {
        selectAllDays()
        const view = createPage()
        const last = pagesCount()
        verify(last >= 3, "pages: " + last)
        FakeOwnerApi.clearRequests()
        compare(asked(), [])
        for (let page = 2; page <= last; ++page) {
            const rows = AppCore.env.orderModel.rowCount()
            compare(asked(), range(2, page - 1))
            view.list.contentY = lastPosition(view.list)
            view.list.contentY -= 1
            view.list.contentY = lastPosition(view.list)
            tryVerify(() => AppCore.env.orderModel.rowCount() > rows, Waits.hang, "page " + page)
        }
        view.list.contentY = lastPosition(view.list)
        verify(FakeOwnerApi.waitForIdle())
        compare(asked(), range(2, last))
        compare(view.list.count, AppCore.env.allOrdersCount)
    }

    // A new listing (a period, a refresh, the sign-out) replaces the rows at any moment, also
    // while the list would be building the cards below its view: nothing is left half-made to
    // be cancelled by a row the new listing does not have.
    function test_newListingWhileScrolled() {
        selectAllDays()
        const view = createPage()
        const list = view.list
        tryVerify(() => list.count >= 20, Waits.hang)
        failOnWarning(/DelegateModel/)
        // Scrolled far: the cards now in view are made at once; then a pixel further, which
        // is where a list starts building ahead of its view.
        list.contentY = list.contentHeight / 2
        list.forceLayout()
        list.contentY += 1
        list.forceLayout()
        // Replaced before a frame has passed.
        AppCore.env.orderModel.update({})
        compare(list.count, 0)
        selectAllDays()
        tryVerify(() => list.count >= 20, Waits.hang)
        verify(cardAt(list, 0) !== null)
    }

    // A search that keeps few orders goes on reading pages until they end.
    function test_pagingOfAShortFilteredList() {
        selectAllDays()
        const view = createPage()
        const last = pagesCount()
        FakeOwnerApi.clearRequests()
        named(view.page, "searchField").text = "нет такого заказа"
        tryCompare(view.list, "count", 0, Waits.hang)
        tryVerify(() => asked().length === last - 1, Waits.hang)
        verify(FakeOwnerApi.waitForIdle())
        compare(asked(), range(2, last))
        compare(AppCore.env.orderModel.rowCount(), AppCore.env.allOrdersCount)
    }

    function test_narrowedOrdersReadOn_data() {
        return ["found", "none", "failure"].map(found => ({ tag: found, found: found }))
    }

    // A search that keeps no order of the first page reads the later pages with no scrolling
    // until its match shows or the pages end, with a spinner at the list's end while a page is
    // on its way; a later page that fails is told there, and "Повторить" reads on.
    function test_narrowedOrdersReadOn(data) {
        selectAllDays()
        const last = pagesCount()
        verify(last >= 3, "pages: " + last)
        if (data.found !== "none") {
            // The first order of the last page, as the list reads it, is given a table no other
            // order has; the listing then starts anew.
            const view = createPage()
            named(view.page, "searchField").text = "нет такого заказа"
            tryVerify(() => AppCore.env.orderModel.rowCount() === AppCore.env.allOrdersCount, Waits.hang)
            verify(FakeOwnerApi.waitForIdle())
            const model = AppCore.env.orderModel
            const uuid = model.data(model.index((last - 1) * 20, 0), 257)
            const orders = FakeOwnerApi.dataOf("orders")
            const order = orders.find(row => row.uuid === uuid)
            verify(order, "no order " + uuid)
            order.table = { "name": "Шафран", "hall": { "name": "Веранда" } }
            FakeOwnerApi.setList("orders", orders)
            named(view.page, "searchField").text = ""
            view.page.visible = false
            selectAllDays()
        }
        const view = createPage()
        compare(AppCore.env.orderModel.rowCount(), 20)
        const end = named(view.page, "ordersListEnd")
        FakeOwnerApi.clearRequests()
        FakeOwnerApi.hold("GET", ordersPath, data.found === "failure" ? 500 : 200)
        named(view.page, "searchField").text = data.found === "none" ? "нет такого заказа" : "шафран"
        tryVerify(() => FakeOwnerApi.heldCount("GET", ordersPath) === 1, Waits.hang, "page 2 was not asked for")
        compare(asked(), [2])
        compare(view.list.count, 0)
        verify(end.visible)
        verify(named(end, "listEndReading").visible)
        FakeOwnerApi.stopHolding("GET", ordersPath)
        verify(FakeOwnerApi.release("GET", ordersPath) === 1)
        if (data.found === "failure") {
            tryVerify(() => AppCore.env.orderModel.listEnd.failed, Waits.hang)
            verify(FakeOwnerApi.waitForIdle())
            compare(AppCore.env.orderModel.rowCount(), 20)
            verify(named(end, "listEndFailed").visible)
            verify(!named(end, "listEndReading").visible)
            waitForRendering(view.page)
            const retry = named(end, "listEndRetry")
            mouseClick(retry, retry.width / 2, retry.height / 2)
        }
        tryVerify(() => AppCore.env.orderModel.rowCount() === AppCore.env.allOrdersCount, Waits.hang, "rows " + AppCore.env.orderModel.rowCount())
        verify(FakeOwnerApi.waitForIdle())
        compare(asked(), data.found === "failure" ? [2].concat(range(2, last)) : range(2, last))
        compare(view.list.count, data.found === "none" ? 0 : 1)
        verify(!AppCore.env.orderModel.listEnd.failed)
        tryVerify(() => !end.visible, Waits.hang)
        FakeOwnerApi.useOrdersPerShift(ordersPerShift)
        selectAllDays()
    }

    function scrollToEnd(list) {
        list.forceLayout()
        list.contentY = lastPosition(list)
        list.contentY -= 1
        list.contentY = lastPosition(list)
    }

    function test_laterPageFailure_data() {
        return FakeOwnerApi.pageFailureForms().map(form => ({ tag: form, form: form }))
    }

    // A later page that fails in any way is told once, where the list ends, with a way to ask
    // for it again; no scroll asks for it again meanwhile, and the try again continues the rows.
    function test_laterPageFailure(data) {
        selectAllDays()
        const view = createPage()
        const rows = AppCore.env.orderModel.rowCount()
        compare(rows, 20)
        const count = named(view.page, "ordersCount").text
        const end = named(view.page, "ordersListEnd")
        verify(!end.visible)
        FakeOwnerApi.clearRequests()
        FakeOwnerApi.failPageAs(data.form, ordersPath, 2)
        scrollToEnd(view.list)
        if (data.form === "time-out") {
            tryVerify(() => FakeOwnerApi.heldCount("GET", ordersPath) === 1, Waits.hang)
            FakeOwnerApi.expireWaiting()
        }
        tryVerify(() => AppCore.env.orderModel.listEnd.failed, Waits.hang)
        verify(FakeOwnerApi.waitForIdle())
        compare(AppCore.env.orderModel.rowCount(), rows)
        verify(AppCore.env.listFailures.orders)
        // Told once: at the list's end, not beside the count, which stays the server's.
        verify(end.visible)
        compare(named(end, "listEndFailed").text, "Не удалось загрузить данные")
        verify(!named(view.page, "ordersLoadFailed").visible)
        compare(named(view.page, "ordersCount").text, count)
        // A dropped connection is tried again by the network layer: the read is one page still.
        const askedAtFailure = asked().length
        verify(askedAtFailure >= 1)
        for (let step = 0; step < 3; ++step)
            scrollToEnd(view.list)
        verify(FakeOwnerApi.waitForIdle())
        compare(asked().length, askedAtFailure)
        verify(asked().every(page => page === 2))

        FakeOwnerApi.clearFaults()
        verify(FakeOwnerApi.waitForIdle())
        scrollToEnd(view.list)
        waitForRendering(view.page)
        const retry = named(end, "listEndRetry")
        mouseClick(retry, retry.width / 2, retry.height / 2)
        tryVerify(() => AppCore.env.orderModel.rowCount() > rows, Waits.hang)
        verify(FakeOwnerApi.waitForIdle())
        compare(asked().slice(askedAtFailure, askedAtFailure + 1), [2])
        verify(!AppCore.env.orderModel.listEnd.failed)
        verify(!AppCore.env.listFailures.orders)
        verify(!end.visible)
    }

    function expand(card) {
        mouseClick(card, card.width - DpiSettings.scaling(8), DpiSettings.scaling(8))
        verify(card.isFullSize)
    }

    function test_keepInViewInTheMiddle() {
        selectAllDays()
        const view = createPage()
        const list = view.list
        const card = cardAt(list, 4)
        // The card ends at the window's bottom: expanded, it sticks out below.
        list.contentY = card.y + card.height - list.height
        expand(card)
        tryVerify(() => Math.abs(list.contentY - card.y) <= 1, Waits.hang, "top " + card.y + ", at " + list.contentY)
        verify(!view.page.shouldEnsureOrderVisible(card) || card.height > list.height)
    }

    function loadAllPages(list) {
        while (AppCore.env.orderModel.rowCount() < AppCore.env.allOrdersCount) {
            const rows = AppCore.env.orderModel.rowCount()
            // As the owner goes on scrolling: the cards laid out at the end may move it further.
            tryVerify(() => {
                list.contentY = lastPosition(list)
                return AppCore.env.orderModel.rowCount() > rows
            }, Waits.hang)
        }
        verify(FakeOwnerApi.waitForIdle())
    }

    function test_keepInViewAtTheEnd() {
        selectAllDays()
        const view = createPage()
        const list = view.list
        loadAllPages(list)
        list.positionViewAtEnd()
        const card = list.itemAtIndex(list.count - 1)
        verify(card)
        expand(card)
        tryCompare(card, "height", card.targetHeight, Waits.hang)
        // Its top at the window's top, or the list at its end when the card fits below that.
        tryVerify(() => Math.abs(list.contentY - Math.min(lastPosition(list), card.y)) <= 1, Waits.hang, "at " + list.contentY + " of " + lastPosition(list) + ", card " + card.y + "+" + card.height)
    }

    function test_collapsedWithinTheAnimationScrollsNothing() {
        selectAllDays()
        const view = createPage()
        const list = view.list
        const card = cardAt(list, 4)
        list.contentY = card.y + card.height - list.height
        const before = list.contentY
        const collapsed = card.height
        expand(card)
        mouseClick(card, card.width - DpiSettings.scaling(8), DpiSettings.scaling(8))
        verify(!card.isFullSize)
        tryCompare(card, "height", collapsed, Waits.hang)
        // The card's keep-in-view timer has been stopped, and nothing moves the list meanwhile.
        verify(!findChild(card, "keepInView").running)
        verify(AnimationClock.waitForTicks(3))
        compare(list.contentY, before)
    }

    function guestRow(list) {
        for (let row = 0; row < list.count; ++row) {
            const card = cardAt(list, row)
            if (card.hasClient)
                return card
        }
        return null
    }

    function keepInViewTimer(card) {
        for (let i = 0; i < card.resources.length; ++i) {
            if (card.resources[i].objectName === "keepInView")
                return card.resources[i]
        }
        return null
    }

    function test_guestOfAnExpandedCard() {
        selectAllDays()
        const view = createPage()
        const card = guestRow(view.list)
        verify(card, "a card with a guest")
        view.list.contentY = card.y
        expand(card)
        // Until the card has grown to its end: while it grows, the next card covers the rest.
        tryVerify(() => card.isFullSize && card.height === card.targetHeight && card.height > 300, Waits.hang)
        // The page brings a grown card into view a moment after it has grown: a tap while that
        // moves the list would be released beside the guest.
        const keepInView = keepInViewTimer(card)
        verify(keepInView)
        tryCompare(keepInView, "running", false, Waits.hang)
        FakeOwnerApi.clearRequests()
        const opened = spyOn(view.page, "clientInfoClicked")
        const guest = find(card, item => item.objectName === "value" && item.text === card.clientName)
        verify(guest)
        mouseClick(guest, guest.width / 2, guest.height / 2)
        tryCompare(opened, "count", 1, Waits.hang)
        compare(opened.signalArguments[0][0], card.clientId)
        verify(card.isFullSize)
        compare(AppCore.client.id, card.clientId)
    }

    function test_guestReference_data() {
        return [
            { tag: "id alone", withId: true, withUuid: false, loads: true },
            { tag: "uuid alone", withId: false, withUuid: true, loads: true },
            { tag: "neither", withId: false, withUuid: false, loads: false }
        ]
    }

    function test_guestReference(data) {
        const view = createPage()
        const card = guestRow(view.list)
        verify(card)
        FakeOwnerApi.clearRequests()
        const opened = spyOn(view.page, "clientInfoClicked")
        view.page.openClient(data.withId ? card.clientId : 0, data.withUuid ? card.clientUuid : "")
        if (!data.loads) {
            compare(FakeOwnerApi.requestPaths().length, 0)
            compare(opened.count, 0)
            return
        }
        tryCompare(opened, "count", 1, Waits.hang)
        compare(opened.signalArguments[0][0], data.withId ? card.clientId : 0)
        // The guest's orders are page 1 of the orders of that guest; the list asks later pages.
        verify(asked().indexOf(1) >= 0, asked())
    }

    function test_failedGuestLoadReportsTheError() {
        const view = createPage()
        const card = guestRow(view.list)
        verify(card)
        FakeOwnerApi.fail("GET", "/nolva/v1/marketing/clients/" + card.clientId, 500)
        const opened = spyOn(view.page, "clientInfoClicked")
        const failed = []
        view.page.clientLoadFailed.connect(error => failed.push(error))
        view.page.openClient(card.clientId, card.clientUuid)
        tryCompare(failed, "length", 1, Waits.hang)
        verify(failed[0] !== "")
        compare(opened.count, 0)
    }
}

import QtQuick
import QtTest
import kp4Lib
import kp4Test

// Opened notifications routed by the real window, signed in against the fake owner API.
FlowCase {
    id: _case

    name: "NotificationRoutes"

    // Only a full refresh asks for the order statuses.
    readonly property string fullRefreshPath: "/nolva/v1/order-statuses"

    function rowValue(model, row, role) {
        verify(model.rowCount() > row)
        return model.data(model.index(row, 0), role)
    }

    // The order model's roles begin with the uuid and the id, the shift model's third is the
    // uuid, its fourth the number and its ninth the point's uuid.
    function orderUuid(row) {
        return rowValue(AppCore.env.orderModel, row, Qt.UserRole + 1)
    }

    function orderId(row) {
        return rowValue(AppCore.env.orderModel, row, Qt.UserRole + 2)
    }

    function shiftValue(role) {
        return rowValue(AppCore.env.shiftModel, 0, Qt.UserRole + role)
    }

    function isOrderPage(item) {
        return !!item && typeof item.populateDetailes === "function"
    }

    // The order page over the main page on its orders tab, nothing else in the stack.
    function verifyOrderShown(app, mainPage, uuid) {
        compare(app.stack.depth, 2)
        compare(app.stack.get(0), mainPage)
        verify(isOrderPage(app.stack.currentItem))
        compare(app.stack.currentItem.orderUuid, uuid)
        compare(mainPage.currentIndex, 1)
    }

    // Signs out the way the account page does, back to the sign-in page.
    function signOut(app, mainPage) {
        mainPage.accountClicked()
        AppCore.logout()
        app.stack.currentItem.logout()
        compare(app.stack.currentItem, app.auth)
    }

    function test_payloadOnTheSignInPageWaitsAndIsRoutedAfterSignIn_data() {
        return [
            { tag: "order not loaded", known: false },
            { tag: "loaded order", known: true }
        ]
    }

    function test_payloadOnTheSignInPageWaitsAndIsRoutedAfterSignIn(data) {
        const app = openWindow()
        let uuid = "no-such-order"
        if (data.known) {
            const first = signIn(app)
            uuid = orderUuid(0)
            signOut(app, first)
            FakeOwnerApi.clearRequests()
        }
        AppCore.pushPayloadOpened({ "routeType": "order", "routeUuid": uuid })
        compare(app.window.pendingPushPayload.routeUuid, uuid)
        compare(app.stack.currentItem, app.auth)
        compare(app.stack.depth, 1)
        compare(FakeOwnerApi.requestCount(ordersPath), 0)

        parts.fill(app.auth, "cafe", "owner@cafe.test", "secret")
        press(app.auth)
        if (data.known) {
            // Found among the orders that the sign-in's refresh loaded.
            tryVerify(() => isOrderPage(app.stack.currentItem), Waits.hang)
            verify(app.window.pendingPushPayload === null)
            const mainPage = app.stack.get(0)
            verify(parts.isMainPage(mainPage))
            verifyOrderShown(app, mainPage, uuid)
            verify(!parts.isOpened(parts.loadingDialog(app.auth)))
            verify(FakeOwnerApi.waitForIdle())
        } else {
            const mainPage = waitForMainPage(app)
            verify(app.window.pendingPushPayload === null)
            // Not among the loaded orders, nor on the reloaded first page: the orders tab.
            tryCompare(mainPage, "currentIndex", 1, Waits.hang)
            verify(FakeOwnerApi.waitForIdle())
            compare(app.stack.depth, 1)
        }
    }

    function test_twoPayloadsWhileWaitingRouteOnlyTheLater() {
        const app = openWindow()
        AppCore.pushPayloadOpened({ "routeType": "order", "routeUuid": "no-such-order" })
        AppCore.pushPayloadOpened({ "routeType": "promo", "routeUuid": "p-1" })
        compare(app.window.pendingPushPayload.routeType, "promo")
        const mainPage = signIn(app)
        // Had the order been routed too, its reload would have ended on the orders tab.
        compare(mainPage.currentIndex, 0)
        compare(app.stack.depth, 1)
    }

    function test_activationOnTheSignInPageKeepsThePayloadWaiting() {
        const app = openWindow()
        AppCore.pushPayloadOpened({ "routeType": "order", "routeUuid": "o-1" })
        app.window.processPendingPushIfNeeded()
        compare(app.window.pendingPushPayload.routeUuid, "o-1")
        compare(app.stack.currentItem, app.auth)
        compare(FakeOwnerApi.requestCount(ordersPath), 0)
    }

    function test_loadedOrderOpensWithoutARequest_data() {
        return [
            { tag: "routeUuid", type: "order", key: "routeUuid" },
            { tag: "type in capitals with blanks, uuid in place of routeUuid", type: " ORDER ", key: "uuid" }
        ]
    }

    function test_loadedOrderOpensWithoutARequest(data) {
        const app = openWindow()
        const mainPage = signIn(app)
        const uuid = orderUuid(0)
        mainPage.openAgent()
        mainPage.aiReportsClicked()
        compare(app.stack.depth, 2)
        FakeOwnerApi.clearRequests()
        const payload = { "routeType": data.type }
        payload[data.key] = " " + uuid + " "
        AppCore.pushPayloadOpened(payload)
        verifyOrderShown(app, mainPage, uuid)
        compare(FakeOwnerApi.requestCount(ordersPath), 0)
    }

    // The window asks by uuid alone; the lookup by id is there for links that carry one.
    function test_orderLookupFromTheInterface_data() {
        return [
            { tag: "by uuid", byUuid: true, byId: false, found: true },
            { tag: "by id when no order has the uuid", byUuid: false, byId: true, found: true },
            { tag: "neither", byUuid: false, byId: false, found: false }
        ]
    }

    function test_orderLookupFromTheInterface(data) {
        const app = openWindow()
        signIn(app)
        const uuid = orderUuid(1)
        FakeOwnerApi.clearRequests()
        const order = AppCore.findOrderForPush(data.byUuid ? uuid : "no-such-order", data.byId ? orderId(1) : 0)
        if (data.found) {
            compare(order.uuid, uuid)
            compare(order.id, orderId(1))
        } else {
            compare(Object.keys(order).length, 0)
        }
        compare(FakeOwnerApi.requestPaths().length, 0)
    }

    function test_orderOverAnotherOrderReplacesIt() {
        const app = openWindow()
        const mainPage = signIn(app)
        const first = orderUuid(0)
        const second = orderUuid(1)
        AppCore.pushPayloadOpened({ "routeType": "order", "routeUuid": first })
        verifyOrderShown(app, mainPage, first)
        AppCore.pushPayloadOpened({ "routeType": "order", "routeUuid": second })
        verifyOrderShown(app, mainPage, second)
    }

    // The window's own popups sit among its content item's data; its error dialog is made
    // when it first opens.
    function windowErrorDialog(app) {
        return parts.errorDialog(app.window.contentItem)
    }

    function isShown(item) {
        for (let it = item; it; it = it.parent) {
            if (!it.visible || it.opacity === 0)
                return false
        }
        return true
    }

    function test_orderNotLoadedReloadsTheFirstPageOnce_data() {
        return [
            { tag: "not on the first page", fail: "" },
            { tag: "reload answers 500", fail: "500" },
            { tag: "reload's connection dropped", fail: "dropped" },
            { tag: "reload times out", fail: "time-out" },
            { tag: "reload of a bad shape", fail: "bad shape" }
        ]
    }

    // Not among the loaded orders: one reload of the first page, then the orders tab; a reload
    // that fails says so there, beside the count, and the cards shown stay.
    function test_orderNotLoadedReloadsTheFirstPageOnce(data) {
        const app = openWindow()
        const mainPage = signIn(app)
        mainPage.openServices()
        mainPage.settingsClicked()
        compare(app.stack.depth, 2)
        const loaded = AppCore.env.orderModel.rowCount()
        FakeOwnerApi.clearRequests()
        if (data.fail === "500")
            FakeOwnerApi.fail("GET", ordersPath, 500)
        else if (data.fail === "dropped")
            FakeOwnerApi.drop("GET", ordersPath)
        else if (data.fail === "time-out")
            FakeOwnerApi.hold("GET", ordersPath)
        else if (data.fail === "bad shape")
            FakeOwnerApi.answer("GET", ordersPath, { "items": 7 })
        AppCore.pushPayloadOpened({ "routeType": "order", "routeUuid": "no-such-order" })
        // Nothing moves before the reload has answered.
        compare(app.stack.depth, 2)
        if (data.fail === "time-out") {
            tryVerify(() => FakeOwnerApi.heldCount("GET", ordersPath) === 1, Waits.hang)
            verify(FakeOwnerApi.waitForIdleBut(1))
            compare(app.stack.depth, 2)
            FakeOwnerApi.expireWaitingRequests()
        }
        tryCompare(mainPage, "currentIndex", 1, Waits.hang)
        compare(app.stack.depth, 1)
        compare(app.stack.currentItem, mainPage)
        FakeOwnerApi.clearFaults()
        verify(FakeOwnerApi.waitForIdle())
        // One reload; a connection closed before its answer the network layer tries again
        // by itself.
        if (data.fail === "dropped")
            verify(FakeOwnerApi.requestCount(ordersPath) >= 1)
        else
            compare(FakeOwnerApi.requestCount(ordersPath), 1)
        compare(AppCore.env.orderModel.rowCount(), loaded)
        const note = parts.findItem(mainPage, item => item.objectName === "ordersLoadFailed")
        verify(note, "no orders tab")
        compare(note.failed, data.fail !== "")
        compare(isShown(note), data.fail !== "")
        // Told there alone: the window's dialog stays shut.
        verify(!parts.isOpened(windowErrorDialog(app)))
    }

    function test_shiftBecomesTheSelectionOnTheHomeTab() {
        const app = openWindow()
        const mainPage = signIn(app)
        const uuid = shiftValue(3)
        verify(shiftValue(9) !== "", "the fixture's first shift belongs to a point")
        mainPage.openOrders()
        mainPage.accountClicked()
        compare(app.stack.depth, 2)
        FakeOwnerApi.clearRequests()
        AppCore.pushPayloadOpened({ "routeType": "shift", "routeUuid": uuid })
        tryVerify(() => app.stack.depth === 1 && mainPage.currentIndex === 0, Waits.hang)
        compare(app.stack.currentItem, mainPage)
        verify(!AppCore.env.isUsePeriodFilter)
        compare(AppCore.env.selectedShiftName, "Смена №" + shiftValue(4))
        verify(shiftValue(12))
        compare(AppCore.env.shiftModel.selectedCount, 1)
        compare(AppCore.env.selectEntity, "point")
        // Already loaded: the figures of the new selection, without a full refresh.
        verify(FakeOwnerApi.waitForIdle())
        compare(FakeOwnerApi.requestCount(fullRefreshPath), 0)
        verify(FakeOwnerApi.requestCount(ordersPath) > 0)
        verify(!parts.isOpened(windowErrorDialog(app)), "a found shift is told as a failure")
    }

    function test_unknownShiftRefreshesOnceAndKeepsTheSelection() {
        const app = openWindow()
        const mainPage = signIn(app)
        mainPage.openOrders()
        const env = AppCore.env
        const before = [env.isUsePeriodFilter, env.selectedPeriodName, env.selectedShiftName,
                        env.selectEntity, env.shiftModel.selectedCount]
        FakeOwnerApi.clearRequests()
        AppCore.pushPayloadOpened({ "routeType": "shift", "routeUuid": "no-such-shift" })
        tryCompare(mainPage, "currentIndex", 0, Waits.hang)
        verify(FakeOwnerApi.waitForIdle())
        compare(FakeOwnerApi.requestCount(fullRefreshPath), 1)
        compare([env.isUsePeriodFilter, env.selectedPeriodName, env.selectedShiftName,
                 env.selectEntity, env.shiftModel.selectedCount], before)
        verify(env.isUsePeriodFilter)
        // Said over the home tab, once.
        const dialog = windowErrorDialog(app)
        verify(parts.isOpened(dialog), "the home tab does not say the shift was not found")
        compare(dialog.text, "Смена не найдена")
        compare(dialog.body, "")
        compare(app.stack.currentItem, mainPage)
    }

    function test_payloadOverTheAddDomainPageIsRoutedAtOnce() {
        const app = openWindow()
        const mainPage = signIn(app)
        mainPage.accountClicked()
        app.stack.currentItem.selectAccounts()
        const accounts = app.stack.currentItem
        accounts.addDomen(addDomainPage(accounts))
        compare(app.stack.depth, 4)
        AppCore.pushPayloadOpened({ "routeType": "promo", "routeUuid": "p-2" })
        verify(app.window.pendingPushPayload === null)
        compare(app.stack.depth, 1)
        compare(app.stack.currentItem, mainPage)
        compare(mainPage.currentIndex, 0)
    }
}

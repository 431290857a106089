import QtQuick
import QtTest
import kp4Lib
import kp4Test

// Opened notifications routed by the real window, signed in against the fake owner API.
FlowCase {
    id: _case

    name: "NotificationRoutes"

    function test_twoPayloadsWhileWaitingRouteOnlyTheLater() {
        const app = openWindow()
        AppCore.pushPayloadOpened({ "routeType": "order", "routeUuid": "no-such-order" })
        AppCore.pushPayloadOpened({ "routeType": "promo", "routeUuid": "p-1" })
        compare(app.window.pendingPushPayload.routeType, "promo")
        const mainPage = signIn(app)
        compare(mainPage.currentIndex, 0)
        // Had the order been routed too, its reload would end on the orders tab.
        wait(300)
        verify(FakeOwnerApi.waitForIdle())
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
}

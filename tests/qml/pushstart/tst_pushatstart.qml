import QtQuick
import QtTest
import kp4App
import kp4Lib
import kp4Test
import "../../../tools/appshots/windowparts.js" as Parts

// This run starts as if an order notification had been opened before the program: the window
// takes the payload once, and it waits through the automatic sign-in.
TestCase {
    id: _case

    name: "NotificationBeforeStart"
    when: windowShown

    Component {
        id: _main

        Main {}
    }

    function cleanup() {
        verify(FakeOwnerApi.waitForIdle())
        AppCore.logout()
    }

    function test_payloadWaitsThroughTheAutomaticSignIn() {
        AppCore.env.domain = "cafe"
        AppCore.env.username = "owner@cafe.test"
        AppCore.env.password = "secret"
        const window = createTemporaryObject(_main, _case)
        const stack = Parts.stackOf(window)
        const auth = stack.currentItem
        verify(Parts.isAuthPage(auth))
        compare(window.pendingPushPayload.routeType, "order")
        compare(window.pendingPushPayload.routeUuid, "no-such-order")
        verify(Parts.loadingDialog(auth).opened)
        tryVerify(() => Parts.isMainPage(stack.currentItem), Waits.hang)
        const mainPage = stack.currentItem
        // Not among the loaded orders nor on the reloaded first page: the orders tab.
        tryCompare(mainPage, "currentIndex", 1, Waits.hang)
        verify(window.pendingPushPayload === null)
        compare(stack.depth, 1)
        // Taken once: a second window finds nothing waiting.
        verify(Object.keys(AppCore.takePendingPushPayload()).length === 0)
    }
}

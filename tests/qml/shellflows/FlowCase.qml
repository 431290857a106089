import QtQuick
import QtTest
import kp4App
import kp4Lib
import kp4Test
import "../../../tools/appshots/windowparts.js" as Parts

// A test case that drives the real window against the fake owner API: each test starts signed
// out, with the fake answering normally and its request log empty.
TestCase {
    id: _case

    readonly property string tokenPath: "/nolva/v1/oauth/token"
    readonly property string ordersPath: "/nolva/v1/orders"
    readonly property var parts: Parts
    property var _pages: []

    when: windowShown

    Component {
        id: _main

        Main {}
    }

    // Holds a page made by a test until the test ends; null once the page has gone with the
    // accounts page it was made in.
    Component {
        id: _pageGuard

        QtObject {
            property Item page
        }
    }

    Component {
        id: _addDomainPage

        AuthPage {
            additionalDomen: true
        }
    }

    function init() {
        AppCore.logout()
        FakeOwnerApi.clearFaults()
        FakeOwnerApi.clearRequests()
    }

    function cleanup() {
        for (const guard of _pages) {
            if (guard.page)
                guard.page.destroy()
            guard.destroy()
        }
        _pages = []
        wait(0)
        verify(FakeOwnerApi.waitForIdle(), "requests still in flight after the test")
        FakeOwnerApi.clearFaults()
        // A sign-out keeps the selection; the next test starts from the default one. Each
        // selection call starts a summary refresh: one at a time, so two of them never hold
        // every pool thread at once while the window, which draws through that pool too,
        // waits for one.
        if (AppCore.env.domain !== "") {
            const now = new Date()
            AppCore.selectedBusiness()
            verify(FakeOwnerApi.waitForIdle(), "the reset of the points did not settle")
            AppCore.selectedPeriod(new Date(now.getFullYear(), now.getMonth(), now.getDate()),
                                   new Date(now.getFullYear(), now.getMonth(), now.getDate(), 23, 59, 59, 999),
                                   "Сегодня")
            verify(FakeOwnerApi.waitForIdle(), "the reset of the period did not settle")
        }
        AppCore.logout()
    }

    function storeAccount(domain, username, password) {
        AppCore.env.domain = domain
        AppCore.env.username = username
        AppCore.env.password = password
    }

    function openWindow() {
        const window = createTemporaryObject(_main, _case)
        const stack = Parts.stackOf(window)
        verify(Parts.isAuthPage(stack.currentItem))
        return { window: window, stack: stack, auth: stack.currentItem }
    }

    function press(page) {
        const button = Parts.signInButton(page)
        verify(button !== null)
        mouseClick(button)
    }

    function waitForMainPage(app) {
        tryVerify(() => Parts.isMainPage(app.stack.currentItem), Waits.hang)
        compare(app.stack.depth, 1)
        verify(!Parts.isOpened(Parts.loadingDialog(app.auth)))
        return app.stack.currentItem
    }

    // Signed in on "cafe" through the page, the first refresh done.
    function signIn(app) {
        Parts.fill(app.auth, "cafe", "owner@cafe.test", "secret")
        press(app.auth)
        const mainPage = waitForMainPage(app)
        verify(FakeOwnerApi.waitForIdle(), "the first refresh did not settle")
        return mainPage
    }

    // The accounts page makes it inside itself; it goes with the accounts page when the stack
    // lets that go, else before the window does, so no binding of it runs against a window
    // half torn down.
    function addDomainPage(accounts) {
        const page = _addDomainPage.createObject(accounts)
        _pages.push(_pageGuard.createObject(_case, { "page": page }))
        return page
    }
}

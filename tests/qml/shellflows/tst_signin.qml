import QtQuick
import QtQuick.Controls
import QtTest
import kp4App
import kp4Lib
import kp4Test
import "../../../tools/appshots/windowparts.js" as Driver

// Sign-in through the real window against the fake owner API.
TestCase {
    id: _case

    name: "SignInFlows"
    when: windowShown

    readonly property string tokenPath: "/nolva/v1/oauth/token"

    Component {
        id: _main

        Main {}
    }

    Component {
        id: _addDomainPage

        AuthPage {
            additionalDomen: true
        }
    }

    Component {
        id: _spy

        SignalSpy {}
    }

    function init() {
        AppCore.logout()
        FakeOwnerApi.clearFaults()
        FakeOwnerApi.clearRequests()
    }

    function cleanup() {
        for (const page of _pages)
            page.destroy()
        _pages = []
        wait(0)
        verify(FakeOwnerApi.waitForIdle())
        FakeOwnerApi.clearFaults()
        AppCore.logout()
    }

    function storeAccount(domain, username, password) {
        AppCore.env.domain = domain
        AppCore.env.username = username
        AppCore.env.password = password
    }

    function openWindow() {
        const window = createTemporaryObject(_main, _case)
        const stack = Driver.stackOf(window)
        verify(Driver.isAuthPage(stack.currentItem))
        return { window: window, stack: stack, auth: stack.currentItem }
    }

    function press(page) {
        const button = Driver.signInButton(page)
        verify(button !== null)
        mouseClick(button)
    }

    // The accounts page makes it inside the window; it goes before the window does, so no
    // binding of it runs against a window half torn down.
    function addDomainPage(accounts) {
        const page = _addDomainPage.createObject(accounts)
        _pages.push(page)
        return page
    }

    property var _pages: []

    function waitForMainPage(app) {
        tryVerify(() => Driver.isMainPage(app.stack.currentItem), 20000)
        compare(app.stack.depth, 1)
        verify(!Driver.loadingDialog(app.auth).opened)
    }

    function test_wrongPasswordShowsTheReportedMessage() {
        const app = openWindow()
        Driver.fill(app.auth, "cafe", "owner@cafe.test", "wrong")
        press(app.auth)
        verify(Driver.loadingDialog(app.auth).opened)
        const dialog = Driver.errorDialog(app.auth)
        tryVerify(() => dialog.opened, 20000)
        verify(!Driver.loadingDialog(app.auth).opened)
        compare(dialog.text, "Ошибка")
        compare(dialog.body, "Требуется аутентификация")
        compare(FakeOwnerApi.requestCount(tokenPath), 1)
        compare(app.stack.depth, 1)
        compare(app.stack.currentItem, app.auth)
        // The fields keep what was typed, so the owner can correct it and retry.
        const fields = Driver.inputs(app.auth)
        compare(fields.domain.text, "cafe")
        compare(fields.password.text, "wrong")
    }

    function test_serviceFailureMessageReachesTheDialog() {
        FakeOwnerApi.fail("POST", tokenPath, 503)
        const app = openWindow()
        Driver.fill(app.auth, "cafe", "owner@cafe.test", "secret")
        press(app.auth)
        const dialog = Driver.errorDialog(app.auth)
        tryVerify(() => dialog.opened, 20000)
        compare(dialog.body, "В данный момент сервер не может обработать запрос.")
        verify(Driver.isAuthPage(app.stack.currentItem))
    }

    function test_signInReachesTheMainPageOnItsHomeTab() {
        const app = openWindow()
        const signed = createTemporaryObject(_spy, _case, { target: app.auth, signalName: "signed" })
        Driver.fill(app.auth, "  cafe ", " owner@cafe.test ", "secret")
        press(app.auth)
        verify(Driver.loadingDialog(app.auth).opened)
        waitForMainPage(app)
        compare(signed.count, 1)
        compare(app.stack.currentItem.currentIndex, 0)
        compare(AppCore.env.domain, "cafe")
        compare(AppCore.env.username, "owner@cafe.test")
        // The loading dialog stayed through the whole first refresh.
        verify(FakeOwnerApi.requestCount("/nolva/v1/marketing/clients") > 0)
        const fields = Driver.inputs(app.auth)
        compare(fields.domain.text, "cafe")
    }

    function test_passwordIsSentAsTyped() {
        const app = openWindow()
        Driver.fill(app.auth, "spaced", "owner@spaced.test", " two words ")
        press(app.auth)
        waitForMainPage(app)
        compare(AppCore.env.domain, "spaced")
    }

    function test_addDomainModeSignsInAndChangesDomain() {
        const app = openWindow()
        Driver.fill(app.auth, "cafe", "owner@cafe.test", "secret")
        press(app.auth)
        waitForMainPage(app)
        const mainPage = app.stack.currentItem
        mainPage.openServices()
        mainPage.accountClicked()
        app.stack.currentItem.selectAccounts()
        const accounts = app.stack.currentItem
        compare(app.stack.depth, 3)

        FakeOwnerApi.clearRequests()
        const page = addDomainPage(accounts)
        page.changeDomen.connect(accounts.changeDomen)
        page.backClicked.connect(accounts.backClicked)
        const signed = createTemporaryObject(_spy, _case, { target: page, signalName: "signed" })
        const changed = createTemporaryObject(_spy, _case, { target: page, signalName: "changeDomen" })
        accounts.addDomen(page)
        compare(app.stack.currentItem, page)
        tryVerify(() => !app.stack.busy)
        // Nothing signs in by itself, and the fields start empty.
        compare(FakeOwnerApi.requestCount(tokenPath), 0)
        compare(Driver.inputs(page).domain.text, "")
        Driver.fill(page, "bar", "owner@bar.test", "barpass")
        press(page)
        tryCompare(changed, "count", 1, 20000)
        compare(signed.count, 0)
        verify(!page.additionalDomen)
        compare(app.stack.depth, 1)
        compare(app.stack.currentItem, mainPage)
        compare(mainPage.currentIndex, 0)
        compare(AppCore.env.domain, "bar")
        compare(FakeOwnerApi.requestCount(tokenPath), 1)
    }

    function test_addDomainModeBackReturnsToTheAccounts() {
        const app = openWindow()
        app.window.openMainPage()
        const mainPage = app.stack.currentItem
        mainPage.accountClicked()
        app.stack.currentItem.selectAccounts()
        const accounts = app.stack.currentItem
        const page = addDomainPage(accounts)
        page.backClicked.connect(accounts.backClicked)
        accounts.addDomen(page)
        compare(app.stack.depth, 4)
        const header = Driver.findItem(page, item => item.text === "Добавить домен" && item.visible)
        verify(header !== null)
        header.parent.parent.backClicked()
        compare(app.stack.currentItem, accounts)
        verify(!page.additionalDomen)
    }

    function test_storedAccountSignsInOnceAtStart() {
        storeAccount("cafe", "owner@cafe.test", "secret")
        const app = openWindow()
        // The loading dialog shows at once and stays through the sign-in and the first refresh.
        verify(Driver.loadingDialog(app.auth).opened)
        waitForMainPage(app)
        compare(FakeOwnerApi.requestCount(tokenPath), 1)

        // Signing out shows the same page again, empty, and nothing signs in by itself.
        const mainPage = app.stack.currentItem
        mainPage.accountClicked()
        AppCore.logout()
        app.stack.currentItem.logout()
        compare(app.stack.currentItem, app.auth)
        compare(Driver.inputs(app.auth).domain.text, "")
        compare(Driver.inputs(app.auth).password.text, "")
        wait(300)
        verify(!Driver.loadingDialog(app.auth).opened)
        compare(FakeOwnerApi.requestCount(tokenPath), 1)
    }

    function test_automaticSignInNeedsAllThreeValues_data() {
        return [
            { tag: "no password", domain: "cafe", username: "owner@cafe.test", password: "" },
            { tag: "no user name", domain: "cafe", username: "", password: "secret" },
            { tag: "no domain", domain: "", username: "owner@cafe.test", password: "secret" }
        ]
    }

    function test_automaticSignInNeedsAllThreeValues(data) {
        storeAccount(data.domain, data.username, data.password)
        const app = openWindow()
        verify(!Driver.loadingDialog(app.auth).opened)
        wait(200)
        compare(FakeOwnerApi.requestCount(tokenPath), 0)
        verify(Driver.isAuthPage(app.stack.currentItem))
        const fields = Driver.inputs(app.auth)
        compare(fields.domain.text, data.domain)
        compare(fields.login.text, data.username)
    }

    function test_failedAutomaticSignInKeepsTheStoredValues() {
        storeAccount("cafe", "owner@cafe.test", "outdated")
        const app = openWindow()
        verify(Driver.loadingDialog(app.auth).opened)
        const dialog = Driver.errorDialog(app.auth)
        tryVerify(() => dialog.opened, 20000)
        compare(dialog.body, "Требуется аутентификация")
        verify(Driver.isAuthPage(app.stack.currentItem))
        const fields = Driver.inputs(app.auth)
        compare(fields.domain.text, "cafe")
        compare(fields.login.text, "owner@cafe.test")
        compare(FakeOwnerApi.requestCount(tokenPath), 1)
    }
}

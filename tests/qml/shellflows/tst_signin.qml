import QtQuick
import QtTest
import kp4Lib
import kp4Test

// Sign-in through the real window against the fake owner API.
FlowCase {
    id: _case

    name: "SignInFlows"

    Component {
        id: _spy

        SignalSpy {}
    }

    // A start that opens no dialog makes none: each is made on its first opening.
    function test_dialogsAreMadeOnFirstOpening() {
        const app = openWindow()
        compare(parts.loadingDialog(app.auth), null)
        compare(parts.errorDialog(app.auth), null)
        compare(parts.errorDialog(app.window.contentItem), null)
        parts.fill(app.auth, "cafe", "owner@cafe.test", "wrong")
        press(app.auth)
        verify(parts.isOpened(parts.loadingDialog(app.auth)))
        tryVerify(() => parts.isOpened(parts.errorDialog(app.auth)), Waits.hang)
        compare(parts.errorDialog(app.window.contentItem), null)
    }

    function test_wrongPasswordShowsTheReportedMessage() {
        const app = openWindow()
        parts.fill(app.auth, "cafe", "owner@cafe.test", "wrong")
        press(app.auth)
        verify(parts.loadingDialog(app.auth).opened)
        tryVerify(() => parts.isOpened(parts.errorDialog(app.auth)), Waits.hang)
        const dialog = parts.errorDialog(app.auth)
        verify(!parts.isOpened(parts.loadingDialog(app.auth)))
        compare(dialog.text, "Ошибка")
        compare(dialog.body, "Требуется аутентификация")
        compare(FakeOwnerApi.requestCount(tokenPath), 1)
        compare(app.stack.depth, 1)
        compare(app.stack.currentItem, app.auth)
        // The fields keep what was typed, so the owner can correct it and retry.
        const fields = parts.inputs(app.auth)
        compare(fields.domain.text, "cafe")
        compare(fields.password.text, "wrong")
    }

    function test_serviceFailureMessageReachesTheDialog() {
        FakeOwnerApi.fail("POST", tokenPath, 503)
        const app = openWindow()
        parts.fill(app.auth, "cafe", "owner@cafe.test", "secret")
        press(app.auth)
        tryVerify(() => parts.isOpened(parts.errorDialog(app.auth)), Waits.hang)
        const dialog = parts.errorDialog(app.auth)
        compare(dialog.body, "В данный момент сервер не может обработать запрос.")
        verify(parts.isAuthPage(app.stack.currentItem))
    }

    function test_signInReachesTheMainPageOnItsHomeTab() {
        const app = openWindow()
        const signed = createTemporaryObject(_spy, _case, { target: app.auth, signalName: "signed" })
        parts.fill(app.auth, "  cafe ", " owner@cafe.test ", "secret")
        press(app.auth)
        verify(parts.loadingDialog(app.auth).opened)
        waitForMainPage(app)
        compare(signed.count, 1)
        compare(app.stack.currentItem.currentIndex, 0)
        compare(AppCore.env.domain, "cafe")
        compare(AppCore.env.username, "owner@cafe.test")
        // The loading dialog stayed through the whole first refresh.
        verify(FakeOwnerApi.requestCount("/nolva/v1/marketing/clients") > 0)
        const fields = parts.inputs(app.auth)
        compare(fields.domain.text, "cafe")
        // From now on the fields follow the stored account: a sign-out empties them.
        AppCore.logout()
        compare(fields.domain.text, "")
        compare(fields.login.text, "")
        compare(fields.password.text, "")
    }

    function test_passwordIsSentAsTyped() {
        const app = openWindow()
        parts.fill(app.auth, "spaced", "owner@spaced.test", " two words ")
        press(app.auth)
        waitForMainPage(app)
        compare(AppCore.env.domain, "spaced")
    }

    function test_addDomainModeSignsInAndChangesDomain() {
        const app = openWindow()
        parts.fill(app.auth, "cafe", "owner@cafe.test", "secret")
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
        tryVerify(() => !app.stack.busy, Waits.hang)
        // Nothing signs in by itself, and the fields start empty.
        compare(FakeOwnerApi.requestCount(tokenPath), 0)
        compare(parts.inputs(page).domain.text, "")
        parts.fill(page, "bar", "owner@bar.test", "barpass")
        press(page)
        tryCompare(changed, "count", 1, Waits.hang)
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
        const header = parts.findItem(page, item => item.text === "Добавить домен" && item.visible)
        verify(header !== null)
        header.parent.parent.backClicked()
        compare(app.stack.currentItem, accounts)
        verify(!page.additionalDomen)
    }

    function test_storedAccountSignsInOnceAtStart() {
        storeAccount("cafe", "owner@cafe.test", "secret")
        const app = openWindow()
        // The loading dialog shows at once and stays through the sign-in and the first refresh.
        verify(parts.loadingDialog(app.auth).opened)
        waitForMainPage(app)
        compare(FakeOwnerApi.requestCount(tokenPath), 1)

        // Signing out shows the same page again, empty, and nothing signs in by itself.
        const mainPage = app.stack.currentItem
        mainPage.accountClicked()
        AppCore.logout()
        app.stack.currentItem.logout()
        compare(app.stack.currentItem, app.auth)
        compare(parts.inputs(app.auth).domain.text, "")
        compare(parts.inputs(app.auth).password.text, "")
        wait(300)
        verify(!parts.isOpened(parts.loadingDialog(app.auth)))
        compare(FakeOwnerApi.requestCount(tokenPath), 1)
    }

    // A stored account without its password (no keychain after a restart) comes filled, with
    // the note that says why the password is asked, as the switch to such an account has it;
    // the note goes once the owner has signed in.
    function test_automaticSignInNeedsAllThreeValues_data() {
        const missing = "Пароль этого аккаунта не сохранён на устройстве. Введите его, чтобы войти."
        return [
            { tag: "no password", domain: "cafe", username: "owner@cafe.test", password: "", notice: missing },
            { tag: "no user name", domain: "cafe", username: "", password: "secret", notice: "" },
            { tag: "no domain", domain: "", username: "owner@cafe.test", password: "secret", notice: "" }
        ]
    }

    function test_automaticSignInNeedsAllThreeValues(data) {
        storeAccount(data.domain, data.username, data.password)
        const app = openWindow()
        verify(!parts.isOpened(parts.loadingDialog(app.auth)))
        wait(200)
        compare(FakeOwnerApi.requestCount(tokenPath), 0)
        verify(parts.isAuthPage(app.stack.currentItem))
        const fields = parts.inputs(app.auth)
        compare(fields.domain.text, data.domain)
        compare(fields.login.text, data.username)
        const notice = parts.findItem(app.auth, item => item.objectName === "signInNotice")
        compare(notice.visible, data.notice !== "")
        compare(notice.text, data.notice)
        if (data.notice === "")
            return
        fields.password.text = "secret"
        press(app.auth)
        waitForMainPage(app)
        verify(FakeOwnerApi.waitForIdle(), "the first refresh did not settle")
        verify(!notice.visible, "the note stayed after the sign-in")
    }

    function test_failedAutomaticSignInKeepsTheStoredValues() {
        storeAccount("cafe", "owner@cafe.test", "outdated")
        const app = openWindow()
        verify(parts.loadingDialog(app.auth).opened)
        tryVerify(() => parts.isOpened(parts.errorDialog(app.auth)), Waits.hang)
        const dialog = parts.errorDialog(app.auth)
        compare(dialog.body, "Требуется аутентификация")
        verify(parts.isAuthPage(app.stack.currentItem))
        const fields = parts.inputs(app.auth)
        compare(fields.domain.text, "cafe")
        compare(fields.login.text, "owner@cafe.test")
        compare(FakeOwnerApi.requestCount(tokenPath), 1)
    }
}

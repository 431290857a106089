import QtQuick
import QtQuick.Controls
import QtTest
import kp4App
import kp4Lib
import kp4Test
import "../accounts"

// The saved-accounts page and the support links inside the real window, against the fake
// owner API.
AccountCase {
    id: _case

    name: "SavedAccountFlows"

    function test_savedAccountsCheckTheSignedInOne() {
        const app = openWindow()
        const page = accountsPageOf(app)
        AppCore.env.accountsArray = [cafe, bistro]
        const rows = accountRows(page)
        compare(rows.map(row => row.accountName), ["cafe", "bistro"])
        compare(rows.map(row => row.isCurrent && row.visibleImage), [true, false])
        compare(rows[1].visibleImage, false)
    }

    function test_rowSignsInWithOneTap() {
        const app = openWindow()
        const page = accountsPageOf(app)
        AppCore.env.accountsArray = [cafe, bistro]
        mouseClick(accountRows(page)[1])
        verify(parts.loadingDialog(page).opened)
        tryVerify(() => parts.isMainPage(app.stack.currentItem), Waits.hang)
        compare(app.stack.depth, 1)
        compare(app.stack.currentItem.currentIndex, 0)
        compare(AppCore.env.domain, "bistro")
    }

    // A row whose sign-in gets no answer from the server's side that the owner could mend
    // here shows the error; the check stays on the signed-in account.
    function test_rowSignInFailureShowsTheError_data() {
        return [
            { tag: "connection dropped", fault: () => FakeOwnerApi.drop("POST", tokenPath), body: "" },
            { tag: "service unavailable", fault: () => FakeOwnerApi.fail("POST", tokenPath, 503),
              body: "В данный момент сервер не может обработать запрос." }
        ]
    }

    function test_rowSignInFailureShowsTheError(data) {
        const app = openWindow()
        const page = accountsPageOf(app)
        AppCore.env.accountsArray = [cafe, { "domain": "bar", "username": "owner@bar.test", "password": "barpass" }]
        data.fault()
        mouseClick(accountRows(page)[1])
        const dialog = parts.errorDialog(page)
        tryVerify(() => dialog.opened, Waits.hang)
        compare(dialog.text, "Не удалось войти в аккаунт")
        verify(dialog.body !== "")
        if (data.body !== "")
            compare(dialog.body, data.body)
        verify(!parts.isOpened(parts.loadingDialog(page)))
        compare(app.stack.currentItem, page)
        compare(AppCore.env.domain, "cafe")
        compare(accountRows(page).map(row => row.isCurrent && row.visibleImage), [true, false])
        dialog.close()
    }

    // A saved account whose password is not on this device (no keychain after a restart), or
    // whose stored password the server turns down (changed elsewhere): its row opens a sign-in
    // page with its domain and user, saying why, and nothing more is sent until the owner
    // types the password. A refused password stays on that page with the sign-in's error; the
    // right one switches to the account and is saved.
    function test_rowWithoutPasswordAsksForIt_data() {
        const missing = "Пароль этого аккаунта не сохранён на устройстве. Введите его, чтобы войти."
        return [
            { tag: "no password kept", account: { "domain": "bar", "username": "owner@bar.test" },
              tries: 0, notice: missing },
            { tag: "empty password", account: { "domain": "bar", "username": "owner@bar.test", "password": "" },
              tries: 0, notice: missing },
            { tag: "stored password refused", account: refusedBar, tries: 1,
              notice: "Сохранённый пароль не принят сервером. Введите новый, чтобы войти." }
        ]
    }

    function test_rowWithoutPasswordAsksForIt(data) {
        const app = openWindow()
        const accounts = accountsPageOf(app)
        AppCore.env.accountsArray = [cafe, data.account]
        FakeOwnerApi.clearRequests()
        mouseClick(accountRows(accounts)[1])
        tryVerify(() => parts.isAuthPage(app.stack.currentItem), Waits.hang)
        const page = app.stack.currentItem
        trackedPage = page
        tryVerify(() => !app.stack.busy, Waits.hang)
        verify(!parts.isOpened(parts.loadingDialog(accounts)))
        verify(!parts.isOpened(parts.errorDialog(accounts)))
        compare(FakeOwnerApi.requestCount(tokenPath), data.tries)
        compare(AppCore.env.domain, "cafe")
        const fields = parts.inputs(page)
        compare([fields.domain.text, fields.login.text, fields.password.text], ["bar", "owner@bar.test", ""])
        const notice = byObjectName(page, "signInNotice")
        verify(notice.visible)
        compare(notice.text, data.notice)
        verify(parts.findItem(page, item => item.text === "Вход в аккаунт" && item.visible) !== null)
        verify(parts.findItem(page, item => item.text === "Добавить домен" && item.visible) === null)

        fields.password.text = "wrong"
        mouseClick(parts.signInButton(page))
        // The page makes its error dialog when it first has something to say.
        tryVerify(() => parts.isOpened(parts.errorDialog(page)), Waits.hang)
        const dialog = parts.errorDialog(page)
        compare(dialog.text, "Ошибка")
        compare(dialog.body, "Требуется аутентификация")
        compare(app.stack.currentItem, page)
        compare([fields.domain.text, fields.login.text], ["bar", "owner@bar.test"])
        dialog.close()

        fields.password.text = "barpass"
        mouseClick(parts.signInButton(page))
        tryVerify(() => parts.isMainPage(app.stack.currentItem), Waits.hang)
        compare(app.stack.depth, 1)
        compare([AppCore.env.domain, AppCore.env.username], ["bar", "owner@bar.test"])
        const saved = AppCore.env.accountsArray.filter(account => account.domain === "bar")
        compare(saved.length, 1)
        compare(saved[0].password, "barpass")
        tryVerify(() => trackedPage === null, Waits.hang)
    }

    function test_addDomainPageIsDestroyedOffTheStack_data() {
        return [
            { tag: "back", signIn: false },
            { tag: "signed in", signIn: true }
        ]
    }

    function test_addDomainPageIsDestroyedOffTheStack(data) {
        const app = openWindow()
        const accounts = accountsPageOf(app)
        mouseClick(button(accounts, "Добавить домен"))
        const page = app.stack.currentItem
        verify(parts.isAuthPage(page))
        verify(page.additionalDomen)
        compare(parts.inputs(page).domain.text, "")
        trackedPage = page
        tryVerify(() => !app.stack.busy, Waits.hang)
        if (data.signIn) {
            parts.fill(page, "bar", "owner@bar.test", "barpass")
            press(page)
            tryVerify(() => parts.isMainPage(app.stack.currentItem), Waits.hang)
            compare(AppCore.env.domain, "bar")
        } else {
            const header = parts.findItem(page, item => item.text === "Добавить домен" && item.visible)
            header.parent.parent.backClicked()
            compare(app.stack.currentItem, accounts)
        }
        tryVerify(() => trackedPage === null, Waits.hang)
    }

    function test_supportLinks_data() {
        return [
            { tag: "settings", open: app => app.stack.currentItem.settingsClicked() },
            { tag: "account", open: app => app.stack.currentItem.accountClicked() },
            { tag: "saved accounts", open: app => {
                app.stack.currentItem.accountClicked()
                app.stack.currentItem.selectAccounts()
            } }
        ]
    }

    function test_supportLinks(data) {
        const app = openWindow()
        app.window.openMainPage()
        data.open(app)
        tryVerify(() => !app.stack.busy, Waits.hang)
        const page = app.stack.currentItem
        OpenedLinks.clear()
        mouseClick(parts.findItem(page, item => item.text === "+7 800 555-35-35" && item.visible))
        mouseClick(parts.findItem(page, item => item.text === "korvelpos.ru" && item.visible))
        mouseClick(parts.findItem(page, item => item.text === "Политика конфиденциальности" && item.visible))
        compare(OpenedLinks.all(), ["tel:+78005553535", "https://korvelpos.ru", "https://korvelpos.ru/privacy"])
    }
}

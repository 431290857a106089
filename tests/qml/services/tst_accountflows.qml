import QtQuick
import QtQuick.Controls
import QtTest
import kp4App
import kp4Lib
import kp4Test
import "../shellflows"

// The account and saved-accounts pages inside the real window, against the fake owner API.
FlowCase {
    id: _case

    name: "AccountFlows"

    readonly property var cafe: ({ "domain": "cafe", "username": "owner@cafe.test", "password": "secret" })
    readonly property var bistro: ({ "domain": "bistro", "username": "chef@bistro.test", "password": "other-secret" })
    readonly property var refusedBar: ({ "domain": "bar", "username": "owner@bar.test", "password": "wrong" })
    // Guards the add-domain page: it reads null once the page is destroyed.
    property Item trackedPage: null

    function accountPageOf(app) {
        const mainPage = signIn(app)
        mainPage.accountClicked()
        compare(app.stack.depth, 2)
        tryVerify(() => !app.stack.busy)
        return app.stack.currentItem
    }

    function accountsPageOf(app) {
        accountPageOf(app).selectAccounts()
        compare(app.stack.depth, 3)
        tryVerify(() => !app.stack.busy)
        return app.stack.currentItem
    }

    function button(page, text) {
        return parts.findItem(page, item => item.text === text && item.hasOwnProperty("beforeIcon") && item.visible)
    }

    function accountRows(page) {
        const rows = []
        parts.findItem(page, item => {
            if (item.hasOwnProperty("accountMail") && item.hasOwnProperty("isCurrent"))
                rows.push(item)
            return false
        })
        return rows
    }

    function byObjectName(page, name) {
        return parts.findItem(page, item => item.objectName === name)
    }

    function test_accountPageShowsTheAccount() {
        const app = openWindow()
        const page = accountPageOf(app)
        const row = byObjectName(page, "accountRow")
        compare(row.accountName, "cafe")
        compare(row.accountMail, "owner@cafe.test")
        compare(row.isCurrent, false)
        compare(byObjectName(page, "paidToDate").text, AppCore.env.domenConfig.paid_to_date)
        verify(byObjectName(page, "balanceBlock").visible)
        compare(byObjectName(page, "balanceLine").text, "12 500,00 ₽")
        compare(byObjectName(page, "bonusLine").text, "300,00 бонусов")
    }

    function test_domainConfigTexts_data() {
        return [
            { tag: "empty", config: {}, date: "Неизвестно", balance: false },
            { tag: "negative balance", config: { "paid_to_date": "2030-01-01", "is_show_balance": true, "balance": -123456, "bonus": 5000 }, date: "2030-01-01", balance: true, balanceLine: "-1 234,56 ₽", bonusLine: "50,00 бонусов" },
            { tag: "amounts missing", config: { "is_show_balance": true }, date: "Неизвестно", balance: true, balanceLine: "0,00 ₽", bonusLine: "0,00 бонусов" },
            { tag: "balance off", config: { "paid_to_date": "2030-01-01", "is_show_balance": false, "balance": 100 }, date: "2030-01-01", balance: false },
            { tag: "date of a wrong shape", config: { "paid_to_date": { "x": 1 } }, date: "Неизвестно", balance: false }
        ]
    }

    function test_domainConfigTexts(data) {
        const app = openWindow()
        app.window.openMainPage()
        app.stack.currentItem.accountClicked()
        const page = app.stack.currentItem
        AppCore.env.domenConfig = data.config
        compare(byObjectName(page, "paidToDate").text, data.date)
        compare(byObjectName(page, "balanceBlock").visible, data.balance)
        if (data.balance) {
            compare(byObjectName(page, "balanceLine").text, data.balanceLine)
            compare(byObjectName(page, "bonusLine").text, data.bonusLine)
        }
        AppCore.env.domenConfig = {}
    }

    function test_removal_data() {
        return [
            { tag: "only account", accounts: ["cafe"], signedOut: true, domain: "", error: "" },
            { tag: "one of several", accounts: ["cafe", "bistro"], signedOut: false, domain: "bistro", error: "" },
            { tag: "next refused", accounts: ["cafe", "refusedBar"], signedOut: true, domain: "", error: "Требуется аутентификация" },
            { tag: "not saved", accounts: ["bistro"], signedOut: false, domain: "cafe", error: "" }
        ]
    }

    function test_removal(data) {
        const app = openWindow()
        const page = accountPageOf(app)
        AppCore.env.accountsArray = data.accounts.map(name => _case[name])
        mouseClick(button(page, "Удалить аккаунт"))
        const loading = parts.loadingDialog(page)
        tryVerify(() => !loading.opened, 20000)
        verify(FakeOwnerApi.waitForIdle())
        compare(AppCore.env.domain, data.domain)
        const dialog = parts.errorDialog(page)
        compare(dialog.opened, data.error !== "")
        if (data.error !== "") {
            compare(dialog.text, "Не удалось войти в аккаунт")
            compare(dialog.body, data.error)
            dialog.close()
        }
        if (data.signedOut) {
            compare(app.stack.depth, 1)
            compare(app.stack.currentItem, app.auth)
            // Nothing of the removed account is left on screen.
            compare(byObjectName(page, "accountRow").accountName, "")
            compare(parts.inputs(app.auth).domain.text, "")
            compare(parts.inputs(app.auth).password.text, "")
            compare(AppCore.env.transactionModel.rowCount(), 0)
        } else {
            compare(app.stack.currentItem, page)
            compare(byObjectName(page, "accountRow").accountName, data.domain)
        }
    }

    function test_signOutEndsTheSession() {
        const app = openWindow()
        const page = accountPageOf(app)
        FakeOwnerApi.clearRequests()
        mouseClick(button(page, "Выйти из аккаунта"))
        tryVerify(() => app.stack.currentItem === app.auth, 20000)
        compare(app.stack.depth, 1)
        compare(FakeOwnerApi.requestCount("/nolva/v1/oauth/logout"), 1)
        compare(AppCore.env.domain, "")
        compare(AppCore.env.password, "")
        compare(byObjectName(page, "accountRow").accountMail, "")
        verify(!parts.errorDialog(page).opened)
    }

    function test_failedSignOutStays() {
        const app = openWindow()
        const page = accountPageOf(app)
        FakeOwnerApi.fail("POST", "/nolva/v1/oauth/logout", 500)
        mouseClick(button(page, "Выйти из аккаунта"))
        const dialog = parts.errorDialog(page)
        tryVerify(() => dialog.opened, 20000)
        compare(dialog.text, "Не удалось выйти")
        compare(dialog.body, "Внутрення ошибка сервера")
        compare(app.stack.currentItem, page)
        compare(AppCore.env.domain, "cafe")
        dialog.close()
    }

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
        tryVerify(() => parts.isMainPage(app.stack.currentItem), 20000)
        compare(app.stack.depth, 1)
        compare(app.stack.currentItem.currentIndex, 0)
        compare(AppCore.env.domain, "bistro")
    }

    function test_refusedRowSignInShowsTheError() {
        const app = openWindow()
        const page = accountsPageOf(app)
        AppCore.env.accountsArray = [cafe, refusedBar]
        mouseClick(accountRows(page)[1])
        const dialog = parts.errorDialog(page)
        tryVerify(() => dialog.opened, 20000)
        compare(dialog.body, "Требуется аутентификация")
        verify(!parts.loadingDialog(page).opened)
        compare(app.stack.currentItem, page)
        compare(AppCore.env.domain, "cafe")
        compare(accountRows(page).map(row => row.isCurrent && row.visibleImage), [true, false])
        dialog.close()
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
        tryVerify(() => !app.stack.busy)
        if (data.signIn) {
            parts.fill(page, "bar", "owner@bar.test", "barpass")
            press(page)
            tryVerify(() => parts.isMainPage(app.stack.currentItem), 20000)
            compare(AppCore.env.domain, "bar")
        } else {
            const header = parts.findItem(page, item => item.text === "Добавить домен" && item.visible)
            header.parent.parent.backClicked()
            compare(app.stack.currentItem, accounts)
        }
        tryVerify(() => trackedPage === null, 20000)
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
        tryVerify(() => !app.stack.busy)
        const page = app.stack.currentItem
        OpenedLinks.clear()
        mouseClick(parts.findItem(page, item => item.text === "+7 800 555-35-35" && item.visible))
        mouseClick(parts.findItem(page, item => item.text === "korvelpos.ru" && item.visible))
        mouseClick(parts.findItem(page, item => item.text === "Политика конфиденциальности" && item.visible))
        compare(OpenedLinks.all(), ["tel:+78005553535", "https://korvelpos.ru", "https://korvelpos.ru/privacy"])
    }
}

import QtQuick
import QtQuick.Controls
import QtTest
import kp4App
import kp4Lib
import kp4Test

// The account and saved-accounts pages inside the real window, against the fake owner API.
AccountCase {
    id: _case

    name: "AccountFlows"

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

    // A configuration the sign-in could not read is told where the subscription would be, never
    // as an unknown one.
    function test_domainConfigNotRead_data() {
        return [
            { tag: "read", status: 0, note: false },
            { tag: "error answer", status: 500, note: true },
            { tag: "refused", status: 403, note: true }
        ]
    }

    function test_domainConfigNotRead(data) {
        if (data.status > 0)
            FakeOwnerApi.fail("GET", "/nolva/v1/domain-config", data.status)
        const app = openWindow()
        const page = accountPageOf(app)
        FakeOwnerApi.clearFaults()
        compare(AppCore.env.domenConfigFailed, data.note)
        compare(byObjectName(page, "domenConfigFailedNote").visible, data.note)
        compare(byObjectName(page, "domenConfigFailedNote").text, "Не удалось загрузить данные")
        compare(byObjectName(page, "paidToDate").visible, !data.note)
        compare(byObjectName(page, "balanceBlock").visible, !data.note)
        if (!data.note)
            compare(byObjectName(page, "paidToDate").text, AppCore.env.domenConfig.paid_to_date)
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
        tryVerify(() => !loading.opened, Waits.hang)
        verify(FakeOwnerApi.waitForIdle())
        compare(AppCore.env.domain, data.domain)
        // Signed out, the account page has gone with the stack: the window tells the error.
        const dialog = data.signedOut ? windowErrorDialog(app) : parts.errorDialog(page)
        compare(parts.isOpened(dialog), data.error !== "")
        if (data.error !== "") {
            compare(dialog.text, "Не удалось войти в аккаунт")
            compare(dialog.body, data.error)
            dialog.close()
        }
        if (data.signedOut) {
            compare(app.stack.depth, 1)
            compare(app.stack.currentItem, app.auth)
            // Nothing of the removed account is left on screen.
            tryVerify(() => noAccountShown(app), Waits.hang)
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
        tryVerify(() => app.stack.currentItem === app.auth, Waits.hang)
        compare(app.stack.depth, 1)
        compare(FakeOwnerApi.requestCount("/nolva/v1/oauth/logout"), 1)
        compare(AppCore.env.domain, "")
        compare(AppCore.env.password, "")
        tryVerify(() => noAccountShown(app), Waits.hang)
        verify(!parts.isOpened(windowErrorDialog(app)))
    }

    function test_failedSignOutStays() {
        const app = openWindow()
        const page = accountPageOf(app)
        FakeOwnerApi.fail("POST", "/nolva/v1/oauth/logout", 500)
        mouseClick(button(page, "Выйти из аккаунта"))
        const dialog = parts.errorDialog(page)
        tryVerify(() => dialog.opened, Waits.hang)
        compare(dialog.text, "Не удалось выйти")
        compare(dialog.body, "Внутренняя ошибка сервера")
        compare(app.stack.currentItem, page)
        compare(AppCore.env.domain, "cafe")
        dialog.close()
    }
}

import QtQuick
import QtTest
import kp4Lib
import kp4Test

// The services tab: the settings page, the account page with the signed-in account, another
// account added by typing and a switch back to the first by a tap on its row, and signing out
// from the account page back to the sign-in page.
WalkCase {
    id: _case

    name: "WalkAccount"

    function test_settings() {
        const mainPage = signInByTyping()
        const page = openService(mainPage, "Настройки")
        for (const text of ["Настройки", "Включить светлую тему"])
            tryVerify(() => textItem(page, text) !== null, Waits.hang, "no \"" + text + "\"")
        back(page)
        verify(parts.isMainPage(stack.currentItem))
    }

    function test_accountAndSignOut() {
        const mainPage = signInByTyping()
        const page = openService(mainPage, "Аккаунт")
        const row = named(page, "accountRow")
        tryVerify(() => textItem(row, "cafe") !== null, Waits.hang, "the account's domain does not show")
        verify(textItem(row, "owner@cafe.test") !== null, "the account's login does not show")
        tapText(page, "Выйти из аккаунта")
        const auth = waitForTop(item => parts.isAuthPage(item), "no sign-in page after signing out")
        compare(stack.depth, 1)
        compare(AppCore.env.domain, "")
        verify(shows(parts.signInButton(auth)))
    }

    function test_addAndSwitchAccounts() {
        let mainPage = signInByTyping()
        let accounts = openAccounts(mainPage)
        tryVerify(() => accountRows(accounts).length === 1, Waits.hang, "not one account listed")
        compare(accountRows(accounts)[0].accountName, "cafe")
        // Another domain, added by typing on the sign-in form it opens.
        tapText(accounts, "Добавить домен")
        const auth = waitForTop(item => parts.isAuthPage(item) && item.additionalDomen, "no form for another domain")
        const fields = parts.inputs(auth)
        compare(fields.domain.text, "")
        typeInto(fields.domain, "bar")
        typeInto(fields.login, "owner@bar.test")
        typeInto(fields.password, "barpass")
        tap(parts.signInButton(auth), "Войти")
        mainPage = waitForTop(item => parts.isMainPage(item), "no main page after adding the domain")
        compare(stack.depth, 1)
        compare(AppCore.env.domain, "bar")
        verify(FakeOwnerApi.waitForIdle(), "the new account's refresh did not settle")
        // Both are listed now, the new one ticked; a tap on the first goes back to it.
        accounts = openAccounts(mainPage)
        tryVerify(() => accountRows(accounts).length === 2, Waits.hang, "not both accounts listed")
        const rows = accountRows(accounts)
        compare(rows.map(row => row.accountName).sort(), ["bar", "cafe"])
        const cafeRow = rows.find(row => row.accountName === "cafe")
        verify(!cafeRow.isCurrent)
        verify(rows.find(row => row.accountName === "bar").isCurrent)
        tap(cafeRow, "the cafe row")
        mainPage = waitForTop(item => parts.isMainPage(item), "no main page after the switch")
        compare(AppCore.env.domain, "cafe")
        verify(FakeOwnerApi.waitForIdle(), "the switch's refresh did not settle")
        const page = openService(mainPage, "Аккаунт")
        tryVerify(() => textItem(named(page, "accountRow"), "owner@cafe.test") !== null, Waits.hang, "the account page does not show cafe")
        back(page)
    }
}

import QtQuick
import QtTest
import kp4Lib
import kp4Test

// The services tab: the settings page, the account page with the signed-in account, and
// signing out from it back to the sign-in page.
WalkCase {
    id: _case

    name: "WalkAccount"

    function openService(mainPage, title) {
        openTab(mainPage, "Сервисы")
        tapText(mainPage, title)
        return waitForTop(item => item !== mainPage, "the " + title + " page did not open")
    }

    function test_settings() {
        const mainPage = signInByTyping()
        const page = openService(mainPage, "Настройки")
        for (const text of ["Настройки", "Включить светлую тему"])
            tryVerify(() => textItem(page, text) !== null, 10000, "no \"" + text + "\"")
        back(page)
        verify(parts.isMainPage(stack.currentItem))
    }

    function test_accountAndSignOut() {
        const mainPage = signInByTyping()
        const page = openService(mainPage, "Аккаунт")
        const row = named(page, "accountRow")
        tryVerify(() => textItem(row, "cafe") !== null, 10000, "the account's domain does not show")
        verify(textItem(row, "owner@cafe.test") !== null, "the account's login does not show")
        tapText(page, "Выйти из аккаунта")
        const auth = waitForTop(item => parts.isAuthPage(item), "no sign-in page after signing out")
        compare(stack.depth, 1)
        compare(AppCore.env.domain, "")
        verify(shows(parts.signInButton(auth)))
    }
}

import QtQuick
import QtTest
import kp4Lib
import kp4Test

// The pages and drawers the window keeps for the whole run hold no input of an account that
// has gone: after a change of account, and after a sign-out and a sign-in as another, no text
// field, choice box, checked choice or scrolled list of any of them (the orders tab's search,
// the filters screen with its pick lists, every drawer, the assistant's unsent question, the
// warehouse pages' searches) holds what was typed, chosen or scrolled for the first account. The walk covers whatever the window
// keeps, so a page added later needs no new row here.
FlowCase {
    id: _case

    name: "KeptInputs"

    readonly property var keptPageFiles: ["WindowWarehouseMenuPage.qml", "WindowWarehouseRemainsPage.qml", "WindowWriteOffsPage.qml"]
    readonly property var drawerFiles: ["WindowAiConversationsDrawer.qml", "WindowBusinessDrawer.qml", "WindowOrderStatusDrawer.qml", "WindowOrderTypeDrawer.qml", "WindowPeriodDrawer.qml"]

    function signInAs(domain, user, password) {
        let result = null
        AppCore.auth(domain, user, password, error => result = error === undefined ? "ok" : String(error))
        tryVerify(() => result !== null, Waits.hang)
        compare(result, "ok")
        verify(FakeOwnerApi.waitForIdle(), "the refresh of the new account did not settle")
        compare(AppCore.env.domain, domain)
    }

    // Signed in on "cafe" with every kept page, tab and drawer made, and an input put into each.
    function keptWindowWithInputs() {
        const app = openWindow()
        const mainPage = signIn(app)
        mainPage.openOrders()
        mainPage.openAgent()
        mainPage.openHome()
        app.window.ordersFiltersPage()
        app.window.datePickerPage()
        const pages = app.window.pages()
        for (const file of drawerFiles)
            verify(pages.drawer(file) !== null, file)
        for (const file of keptPageFiles)
            verify(pages.pushKept(file) !== null, file)
        app.window.ensureMainPage("home")
        verify(FakeOwnerApi.waitForIdle(), "the kept pages' loads did not settle")
        wait(0)
        const filled = HeldInputs.fill(pages, "кофе")
        verify(filled > 10, "only " + filled + " inputs found")
        const held = HeldInputs.held(pages)
        // The inputs the owner reaches are among them.
        for (const kind of ["TextField", "TextArea", "scrolled"])
            verify(held.some(entry => entry.indexOf(kind) >= 0), kind + " missing: " + held.join("; "))
        return pages
    }

    function test_switchOfAccountClearsEveryKeptInput() {
        const pages = keptWindowWithInputs()
        signInAs("bar", "owner@bar.test", "barpass")
        compare(HeldInputs.held(pages), [])
    }

    function test_signOutAndSignInAsAnotherClearsEveryKeptInput() {
        const pages = keptWindowWithInputs()
        AppCore.logout()
        compare(HeldInputs.held(pages), [])
        HeldInputs.fill(pages, "чай")
        signInAs("bar", "owner@bar.test", "barpass")
        compare(HeldInputs.held(pages), [])
    }
}

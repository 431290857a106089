import QtQuick
import QtTest
import kp4Lib
import kp4Test

// The window's handlers that wait on the owner API, signed in against the fake.
FlowCase {
    id: _case

    name: "WindowFlows"

    readonly property string shiftsPath: "/nolva/v1/shifts"
    readonly property string warehousesPath: "/nolva/v1/warehouses"

    // The window's own popups sit among its content item's data; its error dialog is made
    // when it first opens.
    function openedErrorDialog(app) {
        tryVerify(() => parts.isOpened(parts.errorDialog(app.window.contentItem)), Waits.hang)
        return parts.errorDialog(app.window.contentItem)
    }

    function test_refusedPasswordIsToldOnce_data() {
        return [
            { tag: "write at the sign-in", removal: false },
            { tag: "removal of the account", removal: true }
        ]
    }

    // A password the keychain would not save or remove: the window's error dialog says so,
    // once; nothing else tells it.
    function test_refusedPasswordIsToldOnce(data) {
        const app = openWindow()
        let mainPage = null
        if (data.removal) {
            mainPage = signIn(app)
        } else {
            // An account whose password this run has not stored yet, so the sign-in writes it.
            FakeCredentials.refuseWrites(1)
            parts.fill(app.auth, "spaced", "owner@spaced.test", " two words ")
            press(app.auth)
            mainPage = waitForMainPage(app)
            verify(FakeOwnerApi.waitForIdle(), "the first refresh did not settle")
        }
        if (data.removal) {
            verify(!parts.isOpened(parts.errorDialog(app.window.contentItem)))
            FakeCredentials.refuseRemovals(1)
            let removed = null
            AppCore.removeAccount(last => removed = last)
            tryVerify(() => removed !== null, Waits.hang)
        }
        const dialog = openedErrorDialog(app)
        compare(dialog.text, "Ошибка")
        compare(dialog.body, data.removal ? FakeCredentials.removalRefused() : FakeCredentials.writeRefused())
        dialog.close()
        tryVerify(() => !parts.isOpened(dialog), Waits.hang)
        verify(FakeOwnerApi.waitForIdle())
        wait(0)
        verify(!parts.isOpened(dialog), "told again")
        if (!data.removal)
            compare(app.stack.currentItem, mainPage)
    }

    function test_notificationsEntryOpensThePage() {
        const app = openWindow()
        const mainPage = signIn(app)
        mainPage.openServices()
        FakeOwnerApi.clearRequests()
        mainPage.notificationsClicked()
        // Pushed only once the journal has been read.
        compare(app.stack.depth, 1)
        tryCompare(app.stack, "depth", 2, Waits.hang)
        verify(FakeOwnerApi.requestCount(shiftsPath) > 0)
        verify(!parts.isOpened(parts.errorDialog(app.window.contentItem)))
        app.stack.currentItem.backClicked()
        compare(app.stack.currentItem, mainPage)
    }

    // A second tap overtakes the first, whose answer, held until the second has opened the
    // page, calls back without data and pushes nothing more.
    function test_overtakenNotificationsEntryPushesNothing() {
        const app = openWindow()
        const mainPage = signIn(app)
        mainPage.openServices()
        FakeOwnerApi.hold("GET", shiftsPath)
        mainPage.notificationsClicked()
        tryVerify(() => FakeOwnerApi.heldCount("GET", shiftsPath) === 1, Waits.hang)
        FakeOwnerApi.stopHolding("GET", shiftsPath)
        mainPage.notificationsClicked()
        tryCompare(app.stack, "depth", 2, Waits.hang)
        compare(FakeOwnerApi.release("GET", shiftsPath), 1)
        verify(FakeOwnerApi.waitForIdle())
        compare(app.stack.depth, 2)
        verify(!parts.isOpened(parts.errorDialog(app.window.contentItem)))
        app.stack.currentItem.backClicked()
        compare(app.stack.currentItem, mainPage)
    }

    // The pull's indicator follows the refresh the pull started: a notification route's refresh
    // ending meanwhile leaves it running; the pull's own refresh ending, overtaken by the
    // route's, stops it.
    function test_pullIndicatorFollowsItsOwnRefresh() {
        const app = openWindow()
        const mainPage = signIn(app)
        const indicator = findChild(mainPage, "refreshIndicator")
        FakeOwnerApi.hold("GET", warehousesPath)
        indicator.startUpdate()
        tryVerify(() => FakeOwnerApi.heldCount("GET", warehousesPath) === 1, Waits.hang)
        FakeOwnerApi.stopHolding("GET", warehousesPath)
        let routed = null
        AppCore.selectShiftForPush("no-such-shift", error => routed = error)
        tryVerify(() => routed !== null, Waits.hang)
        compare(routed, "Смена не найдена")
        verify(indicator.updateRunnig)
        compare(FakeOwnerApi.release("GET", warehousesPath), 1)
        tryCompare(indicator, "updateRunnig", false, Waits.hang)
    }

    // A pull whose account signs out before its refresh ends never hears of it: the end of the
    // account stops the indicator.
    function test_signOutEndsThePullIndicator() {
        const app = openWindow()
        const mainPage = signIn(app)
        const indicator = findChild(mainPage, "refreshIndicator")
        FakeOwnerApi.hold("GET", warehousesPath)
        indicator.startUpdate()
        tryVerify(() => FakeOwnerApi.heldCount("GET", warehousesPath) === 1, Waits.hang)
        AppCore.logout()
        tryCompare(indicator, "updateRunnig", false, Waits.hang)
    }

    function test_notificationsEntryFailureShowsTheDialogAndStays() {
        const app = openWindow()
        const mainPage = signIn(app)
        mainPage.openServices()
        FakeOwnerApi.fail("GET", shiftsPath, 500)
        mainPage.notificationsClicked()
        const dialog = openedErrorDialog(app)
        compare(dialog.text, "Не удалось загрузить уведомления")
        compare(dialog.body, "Внутренняя ошибка сервера")
        compare(app.stack.depth, 1)
        compare(app.stack.currentItem, mainPage)
        dialog.close()
    }

    // The service refuses the session and the one the stored password signs in to as well: the
    // sign-in page opens with the account and says why, once; no dialog tells it. Signing in
    // brings the main page back with every screen read again.
    function test_refusedSessionAsksToSignInAgain() {
        const app = openWindow()
        signIn(app)
        FakeOwnerApi.refuseSessions(true)
        AppCore.update()
        tryCompare(app.stack, "currentItem", app.auth, Waits.hang)
        verify(FakeOwnerApi.waitForIdle())
        compare(parts.findItem(app.auth, item => item.objectName === "signInNotice").text, "Сервер завершил сеанс. Войдите снова.")
        compare(AppCore.env.domain, "cafe")
        compare(AppCore.env.username, "owner@cafe.test")
        verify(!parts.isOpened(parts.errorDialog(app.window.contentItem)), "told in a dialog too")
        FakeOwnerApi.refuseSessions(false)
        press(app.auth)
        waitForMainPage(app)
        verify(FakeOwnerApi.waitForIdle())
        verify(!parts.findItem(app.auth, item => item.objectName === "signInNotice").visible, "the note stayed")
        compare(AppCore.env.listFailures.points, false)
    }

    // A restarted service knows none of its tokens: the window signs in again with the stored
    // password, staying where it is, and tells nothing.
    function test_restartedServiceSignsInAgainUnseen() {
        const app = openWindow()
        const mainPage = signIn(app)
        const signIns = FakeOwnerApi.requestCount("/nolva/v1/oauth/token")
        FakeOwnerApi.forgetTokens()
        AppCore.update()
        tryVerify(() => FakeOwnerApi.requestCount("/nolva/v1/oauth/token") > signIns, Waits.hang)
        verify(FakeOwnerApi.waitForIdle())
        compare(app.stack.currentItem, mainPage)
        verify(!parts.isOpened(parts.errorDialog(app.window.contentItem)))
        compare(AppCore.env.listFailures.points, false)
    }

    // Two failures: the second waits until the first is closed, never replacing it; the same
    // failure told again while it shows is told once.
    function test_secondFailureWaitsForTheFirst() {
        const app = openWindow()
        signIn(app)
        app.window.showError("Первая", "одна")
        app.window.showError("Вторая", "другая")
        app.window.showError("Первая", "одна")
        const dialog = openedErrorDialog(app)
        compare(dialog.text, "Первая")
        dialog.close()
        tryCompare(dialog, "text", "Вторая", Waits.hang)
        tryVerify(() => parts.isOpened(dialog), Waits.hang)
        compare(dialog.body, "другая")
        dialog.close()
        tryVerify(() => !parts.isOpened(dialog), Waits.hang)
        wait(0)
        verify(!parts.isOpened(dialog), "told again")
    }
}

import QtQuick
import QtTest
import kp4Lib
import kp4Test

// The window's handlers that wait on the owner API, signed in against the fake.
FlowCase {
    id: _case

    name: "WindowFlows"

    readonly property string shiftsPath: "/nolva/v1/shifts"

    // The window's own popups sit among its content item's data.
    function errorDialog(app) {
        const dialog = parts.errorDialog(app.window.contentItem)
        verify(dialog !== null)
        return dialog
    }

    function test_notificationsEntryOpensThePage() {
        const app = openWindow()
        const mainPage = signIn(app)
        mainPage.openServices()
        FakeOwnerApi.clearRequests()
        mainPage.notificationsClicked()
        // Pushed only once the journal has been read.
        compare(app.stack.depth, 1)
        tryCompare(app.stack, "depth", 2, 20000)
        verify(FakeOwnerApi.requestCount(shiftsPath) > 0)
        verify(!errorDialog(app).opened)
        app.stack.currentItem.backClicked()
        compare(app.stack.currentItem, mainPage)
    }

    function test_notificationsEntryFailureShowsTheDialogAndStays() {
        const app = openWindow()
        const mainPage = signIn(app)
        mainPage.openServices()
        FakeOwnerApi.fail("GET", shiftsPath, 500)
        mainPage.notificationsClicked()
        const dialog = errorDialog(app)
        tryVerify(() => dialog.opened, 20000)
        compare(dialog.text, "Не удалось загрузить уведомления")
        compare(dialog.body, "Внутрення ошибка сервера")
        compare(app.stack.depth, 1)
        compare(app.stack.currentItem, mainPage)
        dialog.close()
    }
}

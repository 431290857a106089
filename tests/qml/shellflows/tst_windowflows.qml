import QtQuick
import QtTest
import kp4Lib
import kp4Test

// The window's handlers that wait on the owner API, signed in against the fake.
FlowCase {
    id: _case

    name: "WindowFlows"

    readonly property string shiftsPath: "/nolva/v1/shifts"

    // The window's own popups sit among its content item's data; its error dialog is made
    // when it first opens.
    function openedErrorDialog(app) {
        tryVerify(() => parts.isOpened(parts.errorDialog(app.window.contentItem)), Waits.hang)
        return parts.errorDialog(app.window.contentItem)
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

    function test_notificationsEntryFailureShowsTheDialogAndStays() {
        const app = openWindow()
        const mainPage = signIn(app)
        mainPage.openServices()
        FakeOwnerApi.fail("GET", shiftsPath, 500)
        mainPage.notificationsClicked()
        const dialog = openedErrorDialog(app)
        compare(dialog.text, "Не удалось загрузить уведомления")
        compare(dialog.body, "Внутрення ошибка сервера")
        compare(app.stack.depth, 1)
        compare(app.stack.currentItem, mainPage)
        dialog.close()
    }
}

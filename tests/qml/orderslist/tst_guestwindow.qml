import QtQuick
import QtTest
import kp4App
import kp4Lib
import kp4Test
import "../../../tools/appshots/windowparts.js" as Parts

// A guest tapped on the orders tab, through the real window: the client page opens once the
// guest is loaded; a failed load shows its error and opens no page.
SignedInCase {
    id: _case

    name: "GuestWindow"

    Component {
        id: _main

        Main {}
    }

    function cleanup() {
        FakeOwnerApi.clearFaults()
        verify(FakeOwnerApi.waitForIdle(), "requests still in flight after the test")
    }

    // The window's popups sit among the data of its content item.
    function errorDialog(window) {
        return Parts.errorDialog(window) || Parts.errorDialog(window.contentItem)
    }

    function openOrdersTab() {
        const window = createTemporaryObject(_main, _case)
        const stack = Parts.stackOf(window)
        // The stored account signs in by itself when the window opens.
        tryVerify(() => Parts.isMainPage(stack.currentItem), Waits.hang)
        verify(FakeOwnerApi.waitForIdle(), "the window's sign-in did not settle")
        window.ensureMainPage("orders")
        const page = find(stack.currentItem, item => item.hasOwnProperty("ordersModel") && item.hasOwnProperty("nextPageDistance"))
        verify(page)
        return { window: window, stack: stack, page: page }
    }

    // The guest's id and uuid of a row (roles 261 and 262).
    function guestOf(row) {
        const model = AppCore.env.filteredOrdersModel
        const index = model.index(row, 0)
        return { id: model.data(index, 261), uuid: model.data(index, 262) }
    }

    function firstGuest() {
        const model = AppCore.env.filteredOrdersModel
        for (let row = 0; row < model.rowCount(); ++row) {
            const guest = guestOf(row)
            if (guest.id > 0)
                return guest
        }
        return null
    }

    function test_loadedGuestOpensTheClientPage() {
        const app = openOrdersTab()
        const guest = firstGuest()
        verify(guest, "an order with a guest")
        app.page.openClient(guest.id, guest.uuid)
        tryCompare(app.stack, "depth", 2, Waits.hang)
        verify(app.stack.currentItem.hasOwnProperty("clientName"))
        verify(!Parts.isOpened(errorDialog(app.window)))
    }

    // A card that fails opens no page of blanks; orders that fail still open the client,
    // who is then told under the title that the orders did not come.
    function test_failedGuestLoad_data() {
        return [
            { tag: "card", path: "/nolva/v1/marketing/clients/", page: false },
            { tag: "orders", path: "/nolva/v1/orders", page: true }
        ]
    }

    function test_failedGuestLoad(data) {
        const app = openOrdersTab()
        const guest = firstGuest()
        verify(guest)
        FakeOwnerApi.fail("GET", data.path + (data.tag === "card" ? guest.id : ""), 500)
        app.page.openClient(guest.id, guest.uuid)
        if (data.page) {
            tryCompare(app.stack, "depth", 2, Waits.hang)
            const clientPage = app.stack.currentItem
            verify(clientPage.clientName !== "")
            verify(clientPage.ordersError !== "")
            verify(named(clientPage, "ordersError").visible)
            verify(!Parts.isOpened(errorDialog(app.window)))
            return
        }
        tryVerify(() => Parts.isOpened(errorDialog(app.window)), Waits.hang)
        const dialog = errorDialog(app.window)
        compare(dialog.text, "Не удалось загрузить клиента")
        verify(dialog.body !== "")
        compare(app.stack.depth, 1)
        dialog.close()
    }
}

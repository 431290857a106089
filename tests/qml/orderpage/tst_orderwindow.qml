import QtQuick
import QtTest
import kp4App
import kp4Lib
import kp4Test
import "../orderslist"
import "../../../tools/appshots/windowparts.js" as Parts

// The order, client and sales pages through the real window against the fake owner API: an
// order from a notification, its guest, the client page's figures and details, and the sales.
SignedInCase {
    id: _case

    name: "OrderWindow"

    Component {
        id: _main

        Main {}
    }

    function cleanup() {
        FakeOwnerApi.clearFaults()
        verify(FakeOwnerApi.waitForIdle(), "requests still in flight after the test")
    }

    function errorDialog(window) {
        return Parts.errorDialog(window) || Parts.errorDialog(window.contentItem)
    }

    function openWindow() {
        const window = createTemporaryObject(_main, _case)
        const stack = Parts.stackOf(window)
        tryVerify(() => Parts.isMainPage(stack.currentItem), Waits.hang)
        verify(FakeOwnerApi.waitForIdle(), "the window's sign-in did not settle")
        return { window: window, stack: stack }
    }

    function orderWith(test) {
        const model = AppCore.env.orderModel
        for (let row = 0; row < model.rowCount(); ++row) {
            const order = AppCore.findOrderForPush(model.data(model.index(row, 0), 257), 0)
            if (test(order))
                return order
        }
        return null
    }

    function openOrder(app, order) {
        AppCore.pushPayloadOpened({ routeType: "order", routeUuid: order.uuid })
        tryVerify(() => app.stack.currentItem.hasOwnProperty("receiptsModel") && !app.stack.busy, Waits.hang)
        return app.stack.currentItem
    }

    function test_orderFromANotification() {
        const app = openWindow()
        const order = orderWith(o => o.receipts.length === 3)
        verify(order)
        const page = openOrder(app, order)
        compare(page.orderUuid, order.uuid)
        compare(page.orderNumber, order.number)
        compare(page.receiptsModel.length, 3)
        compare(app.stack.depth, 2)
        // A second link while the page is on top shows the other order in its place.
        const other = orderWith(o => o.uuid !== order.uuid && o.receipts.length === 1)
        AppCore.pushPayloadOpened({ routeType: "order", routeUuid: other.uuid })
        tryVerify(() => app.stack.currentItem.orderUuid === other.uuid && !app.stack.busy, Waits.hang)
        const next = app.stack.currentItem
        compare(app.stack.depth, 2)
        compare(next.receiptsModel.length, 0)
        next.backClicked()
        tryVerify(() => Parts.isMainPage(app.stack.currentItem) && !app.stack.busy, Waits.hang)
    }

    function guestRow(page) {
        return find(named(page, "orderDetails"), item => item.objectName === "afterIconArea" && item.parent.visible)
    }

    function test_guestOfTheOrderPage_data() {
        return [
            { tag: "loaded", fault: "", page: true },
            { tag: "card fails", fault: "card", page: false },
            { tag: "orders fail", fault: "orders", page: true }
        ]
    }

    function test_guestOfTheOrderPage(data) {
        const app = openWindow()
        const order = orderWith(o => o.clientId > 0 && o.receipts.length >= 1)
        verify(order)
        const page = openOrder(app, order)
        if (data.fault === "card")
            FakeOwnerApi.fail("GET", "/nolva/v1/marketing/clients/" + order.clientId, 500)
        else if (data.fault === "orders")
            FakeOwnerApi.fail("GET", "/nolva/v1/orders", 500)
        const area = guestRow(page)
        verify(area, "the guest's information icon")
        mouseClick(area)
        if (!data.page) {
            tryVerify(() => Parts.isOpened(errorDialog(app.window)), Waits.hang)
            const dialog = errorDialog(app.window)
            compare(dialog.text, "Не удалось загрузить клиента")
            compare(app.stack.currentItem, page)
            dialog.close()
            return
        }
        tryVerify(() => app.stack.currentItem.hasOwnProperty("clientName") && !app.stack.busy, Waits.hang)
        const clientPage = app.stack.currentItem
        verify(clientPage.clientName !== "")
        const note = named(clientPage, "ordersError")
        compare(note.visible, data.fault === "orders")
        if (data.fault === "orders")
            verify(note.text.indexOf("Не удалось загрузить заказы клиента") === 0)
        clientPage.backClicked()
        tryCompare(app.stack, "currentItem", page, Waits.hang)
    }

    // The guest's information icon shows where a tap can lead to the guest: by an id above 0,
    // by a uuid or both. A guest known by name alone (neither) keeps the row without the icon,
    // since the look-up would have nothing to ask for.
    function test_guestIconFollowsTheReference_data() {
        return [
            { tag: "id and uuid", id: true, uuid: true, icon: true },
            { tag: "id only", id: true, uuid: false, icon: true },
            { tag: "uuid only", id: false, uuid: true, icon: true },
            { tag: "name only", id: false, uuid: false, icon: false }
        ]
    }

    function test_guestIconFollowsTheReference(data) {
        const app = openWindow()
        const order = orderWith(o => o.clientId > 0 && o.clientUuid !== "" && o.receipts.length >= 1)
        verify(order, "an order of a guest with an id and a uuid")
        const page = openOrder(app, order)
        page.populateDetailes(Object.assign({}, order, {
            clientId: data.id ? order.clientId : 0,
            clientUuid: data.uuid ? order.clientUuid : ""
        }))
        const guest = find(named(page, "orderDetails"), item => item.hasOwnProperty("isComment") && item.beforeText === "Гость")
        verify(guest && guest.visible && guest.afterText !== "", "the guest's row with a name")
        const area = guestRow(page)
        compare(area !== null, data.icon)
        if (!data.icon)
            return
        const loads = FakeOwnerApi.requestCount("/nolva/v1/marketing/clients/" + order.clientId)
        mouseClick(area)
        tryVerify(() => app.stack.currentItem.hasOwnProperty("clientName") && !app.stack.busy, Waits.hang)
        compare(FakeOwnerApi.requestCount("/nolva/v1/marketing/clients/" + order.clientId) > loads, data.id)
        app.stack.currentItem.backClicked()
        tryCompare(app.stack, "currentItem", page, Waits.hang)
    }

    // What the page draws: its marked chips, its money rows and its goods lines.
    function shownReceipt(page) {
        const strip = named(page, "receiptStrip")
        const chips = []
        for (let i = 0; i < strip.count; ++i) {
            if (strip.itemAtIndex(i).isCurrentItem)
                chips.push(i)
        }
        const money = []
        find(named(page, "moneyRows"), item => {
            if (item.hasOwnProperty("isComment") && item.visible)
                money.push(item.beforeText + " " + item.afterText)
            return false
        })
        const goods = []
        find(named(page, "goods"), item => {
            if (item.hasOwnProperty("deletedReason"))
                goods.push(item.name + " " + item.totalAmount)
            return false
        })
        return { chips: chips, money: money, goods: goods }
    }

    // What the order model gives for one receipt of the order ("all": the whole order).
    function expectedReceipt(order, chip) {
        const uuid = chip < 0 ? "all" : order.receipts[chip].uuid
        const model = AppCore.env.orderModel
        return {
            chips: [Math.max(0, chip)],
            money: model.receiptInfoByUuid(order.uuid, uuid).map(row => row.beforeText + " " + row.afterText),
            goods: model.receiptItemsByReceipt(order.uuid, uuid).map(row => row.name + " " + row.total)
        }
    }

    function test_receiptAfterTheGuest_data() {
        return [
            { tag: "whole order, the first chip marked", chips: [] },
            { tag: "first receipt", chips: [0] },
            { tag: "second receipt", chips: [1] },
            { tag: "last receipt", chips: [2] },
            { tag: "second, then the last", chips: [1, 2] }
        ]
    }

    // The guest's page opened over the order page and closed again: the strip still marks the
    // receipt the rows show.
    function test_receiptAfterTheGuest(data) {
        const app = openWindow()
        const order = orderWith(o => o.clientId > 0 && o.receipts.length === 3)
        verify(order, "an order of a guest with three receipts")
        const page = openOrder(app, order)
        const chosen = data.chips.length > 0 ? data.chips[data.chips.length - 1] : -1
        for (const chip of data.chips)
            mouseClick(named(page, "receiptStrip").itemAtIndex(chip))
        const before = JSON.stringify(shownReceipt(page))
        compare(before, JSON.stringify(expectedReceipt(order, chosen)))
        if (chosen >= 0)
            verify(JSON.stringify(shownReceipt(page).money) !== JSON.stringify(expectedReceipt(order, -1).money), "a receipt of its own")
        mouseClick(guestRow(page))
        tryVerify(() => app.stack.currentItem.hasOwnProperty("clientName") && !app.stack.busy, Waits.hang)
        app.stack.currentItem.backClicked()
        tryVerify(() => app.stack.currentItem === page && !app.stack.busy, Waits.hang)
        compare(JSON.stringify(shownReceipt(page)), before)
        compare(named(page, "receiptStrip").currentIndex, Math.max(0, chosen))
    }

    // A card served as given, loaded and shown through the window.
    function openClientWith(app, card) {
        const order = orderWith(o => o.clientId > 0)
        FakeOwnerApi.answer("GET", "/nolva/v1/marketing/clients/" + order.clientId, card)
        let answered = false
        let failure = ""
        AppCore.getClientInformation(order.clientUuid, order.clientId, error => {
            answered = true
            failure = error ? String(error) : ""
        })
        tryVerify(() => answered, Waits.hang)
        compare(failure, "")
        app.window.openClientPage()
        tryVerify(() => app.stack.currentItem.hasOwnProperty("clientName") && !app.stack.busy, Waits.hang)
        return app.stack.currentItem
    }

    function test_clientCard_data() {
        return [
            { tag: "male", card: { id: 1, firstname: "Иван", is_male: true, date_birth: "1990-05-17" }, gender: "мужской", birth: "17.05.1990" },
            { tag: "female", card: { id: 1, firstname: "Анна", is_male: false, date_birth: "1990-01-01 00:00:00" }, gender: "женский", birth: "01.01.1990" },
            { tag: "gender missing", card: { id: 1, firstname: "Саша", date_birth: "1990-12-31T00:00:00Z" }, gender: "", birth: "31.12.1990" },
            { tag: "gender null", card: { id: 1, firstname: "Саша", is_male: null, date_birth: "1990-02-31" }, gender: "", birth: "" },
            { tag: "no date", card: { id: 1, firstname: "Саша", is_male: true, date_birth: "0000-00-00" }, gender: "мужской", birth: "" }
        ]
    }

    function test_clientCard(data) {
        const app = openWindow()
        const page = openClientWith(app, data.card)
        const genderRow = named(page, "genderRow")
        compare(genderRow.visible, data.gender !== "")
        compare(page.gender, data.gender)
        const birthRow = named(page, "birthDateRow")
        compare(birthRow.visible, data.birth !== "")
        compare(birthRow.text, data.birth)
    }

    function test_sumsBeyondInt() {
        const app = openWindow()
        const page = openClientWith(app, { id: 1, firstname: "Иван", total_spent: 300000000007, bonus_balance: 2147483648 })
        compare(named(named(page, "totalSpentRow"), "value").text, "3 000 000 000,07")
        compare(named(named(page, "bonusesRow"), "value").text, "21 474 836,48")

        FakeOwnerApi.answer("GET", "/nolva/v1/analytics/sells", { items: [{ menu_name: "Капучино", price: 20000, quantity: 0.5, total: 10000 }], total: 987654321012 })
        page.backClicked()
        tryVerify(() => Parts.isMainPage(app.stack.currentItem) && !app.stack.busy, Waits.hang)
        app.stack.currentItem.salesClicked()
        tryVerify(() => app.stack.currentItem.hasOwnProperty("backClicked") && named(app.stack.currentItem, "salesTotal") !== null && !app.stack.busy, Waits.hang)
        compare(named(app.stack.currentItem, "salesTotal").text, "9 876 543 210,12")
        compare(named(app.stack.currentItem, "salesList").count, 1)
        compare(named(named(app.stack.currentItem, "salesList").itemAtIndex(0), "countLabel").text, "0.5")
        verify(app.stack.enabled)
    }

    function test_sales_data() {
        return [
            { tag: "loaded", status: 0 },
            { tag: "failed", status: 500 }
        ]
    }

    function test_sales(data) {
        const app = openWindow()
        if (data.status)
            FakeOwnerApi.hold("GET", "/nolva/v1/analytics/sells", data.status)
        else
            FakeOwnerApi.hold("GET", "/nolva/v1/analytics/sells")
        app.stack.currentItem.salesClicked()
        tryVerify(() => FakeOwnerApi.heldCount("GET", "/nolva/v1/analytics/sells") === 1, Waits.hang)
        // No input while the sales load.
        verify(!app.stack.enabled)
        FakeOwnerApi.release("GET", "/nolva/v1/analytics/sells")
        tryVerify(() => app.stack.enabled, Waits.hang)
        if (data.status) {
            tryVerify(() => Parts.isOpened(errorDialog(app.window)), Waits.hang)
            const dialog = errorDialog(app.window)
            compare(dialog.text, "Не удалось загрузить продажи")
            verify(dialog.body !== "")
            verify(Parts.isMainPage(app.stack.currentItem))
            dialog.close()
        } else {
            tryVerify(() => named(app.stack.currentItem, "salesTotal") !== null && !app.stack.busy, Waits.hang)
            verify(named(app.stack.currentItem, "salesList").count > 0)
            app.stack.currentItem.backClicked()
            tryVerify(() => Parts.isMainPage(app.stack.currentItem) && !app.stack.busy, Waits.hang)
        }
    }
}

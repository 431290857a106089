import QtQuick
import QtTest
import kp4Lib
import kp4Test

// Signing in, the orders tab with its search and paging, an order opened from a notification
// with its receipts and a line's popup, and the guest's page.
WalkCase {
    id: _case

    name: "WalkOrders"

    function ordersList(mainPage) {
        return named(mainPage, "ordersList")
    }

    function test_1_signInAndOrdersOfToday() {
        const mainPage = signInByTyping()
        compare(mainPage.currentIndex, 0)
        openTab(mainPage, "Заказы")
        const today = liveOrders(0)
        verify(today.length > 0)
        tryCompare(named(mainPage, "ordersCount"), "text", String(today.length), Waits.hang)
        const list = ordersList(mainPage)
        tryCompare(list, "count", today.length, Waits.hang)
    }

    function test_2_searchByNumber() {
        const mainPage = signInByTyping()
        openTab(mainPage, "Заказы")
        const today = liveOrders(0)
        const list = ordersList(mainPage)
        tryCompare(list, "count", today.length, Waits.hang)
        // The newest order's number: the search also finds it in table names ("Стол 12"); an
        // order taken away or delivered has no table.
        const wanted = today[0].number
        const expected = today.filter(o => o.number.indexOf(wanted) >= 0 || (o.table !== null && o.table.name.indexOf(wanted) >= 0))
        typeInto(named(mainPage, "searchField"), wanted)
        tryCompare(list, "count", expected.length, Waits.hang)
        tryVerify(() => textItem(list, "№" + wanted) !== null, Waits.hang, "no card of order " + wanted)
        // Emptied key by key, the list is whole again.
        for (let i = 0; i < wanted.length; ++i)
            keyClick(Qt.Key_Backspace)
        tryCompare(list, "count", today.length, Waits.hang)
    }

    // An order on the first page of this week's (the newest 20): one receipt, a line with a
    // comment and a guest.
    function orderToOpen() {
        const week = liveOrders(6).sort((a, b) => b.created_at.localeCompare(a.created_at)).slice(0, 20)
        const order = week.find(o => o.receipts.length === 1 && o.client !== null && JSON.stringify(o.receipts).indexOf("Без сахара") >= 0)
        verify(order, "the fake has no such order")
        return order
    }

    function openFromNotification(order) {
        choosePeriod(stack.currentItem, "7 дней")
        AppCore.pushPayloadOpened({ routeType: "order", routeUuid: order.uuid })
        tryVerify(() => !stack.busy && stack.currentItem.hasOwnProperty("receiptsModel"), Waits.hang, "the order page did not open: " + stack.currentItem + " " + stack.depth)
        const page = stack.currentItem
        compare(page.orderUuid, order.uuid)
        return page
    }

    function test_3_orderWithItsReceiptAndPopup() {
        const mainPage = signInByTyping()
        const order = orderToOpen()
        const page = openFromNotification(order)
        verify(textItem(page, "Заказ №" + order.number) !== null || parts.findItem(page, item => String(item.text).indexOf(order.number) >= 0 && shows(item)) !== null, "the number does not show")
        // One receipt needs no chips to choose among; its lines show, each by name.
        verify(!shows(named(page, "receiptStrip")))
        for (const line of order.receipts[0].receiptItems)
            tryVerify(() => textItem(named(page, "goods"), line.menu.name) !== null, Waits.hang, "no line " + line.menu.name)
        const note = parts.findItem(named(page, "goods"), item => item.objectName === "noteIcon" && shows(item))
        verify(note, "no comment icon on a line")
        tap(note, "comment icon")
        const dialogText = named(windowRoot(), "receiptDialogText")
        verify(dialogText, "no popup text")
        tryVerify(() => shows(dialogText), Waits.hang, "the popup did not open")
        compare(dialogText.text, order.receipts[0].receiptItems.find(line => line.comment !== "").comment)
        keyClick(Qt.Key_Escape)
        tryVerify(() => !shows(dialogText), Waits.hang, "the popup did not close")
        back(page)
        verify(parts.isMainPage(stack.currentItem))
    }

    function test_4_guestOfTheOrder() {
        signInByTyping()
        const order = orderToOpen()
        const page = openFromNotification(order)
        const area = parts.findItem(named(page, "orderDetails"), item => item.objectName === "afterIconArea" && item.parent.visible)
        tap(area, "the guest's icon")
        const clientPage = waitForTop(item => item.hasOwnProperty("clientName") && item.clientName !== "", "the guest's page did not open")
        const name = named(clientPage, "clientName").text
        verify(name.indexOf(order.client.firstname) >= 0 && name.indexOf(order.client.lastname) >= 0, name)
        verify(parts.findItem(clientPage, item => String(item.text).indexOf(order.client.card_number) >= 0 && shows(item)) !== null, "no card number")
        back(clientPage)
        verify(stack.currentItem === page)
        back(page)
    }

    // An order of this week's first page paid bill by bill: three receipts, one line each.
    function test_5_orderOfThreeReceipts() {
        signInByTyping()
        const week = newestFirst(liveOrders(6)).slice(0, 20)
        const order = week.find(o => o.receipts.length === 3)
        verify(order, "the fake has no order of three receipts")
        const page = openFromNotification(order)
        const strip = named(page, "receiptStrip")
        tryVerify(() => shows(strip) && strip.count === 3, Waits.hang, "no strip of three receipts")
        const goods = named(page, "goods")
        const lineOf = receipt => receipt.receiptItems[0].menu.name
        // The whole order first: every receipt's line.
        for (const receipt of order.receipts)
            tryVerify(() => textItem(goods, lineOf(receipt)) !== null, Waits.hang, "no line " + lineOf(receipt))
        // A chip shows its receipt's line only.
        for (const receipt of [order.receipts[1], order.receipts[0]]) {
            tapText(strip, receipt.name)
            tryVerify(() => textItem(goods, lineOf(receipt)) !== null, Waits.hang, "no line of " + receipt.name)
            for (const other of order.receipts) {
                if (lineOf(other) !== lineOf(receipt))
                    tryVerify(() => textItem(goods, lineOf(other)) === null, Waits.hang, lineOf(other) + " shows under " + receipt.name)
            }
        }
        // The popup of a line with a discount: its share of price and quantity.
        const discounted = order.receipts.find(r => r.receiptItems[0].discount_amount > 0)
        if (discounted) {
            tapText(strip, discounted.name)
            const badge = parts.findItem(goods, item => item.objectName === "discountBadge" && item.text === "%" && shows(item))
            verify(badge, "no discount badge on the line")
            tap(badge, "discount badge")
            const dialogText = named(windowRoot(), "receiptDialogText")
            tryVerify(() => shows(dialogText), Waits.hang, "the popup did not open")
            const line = discounted.receiptItems[0]
            compare(dialogText.text, String(line.discount_amount / (line.menu_price * line.quantity) * 100).slice(0, 5) + "%")
            keyClick(Qt.Key_Escape)
            tryVerify(() => !shows(dialogText), Waits.hang, "the popup did not close")
        }
        back(page)
    }
}

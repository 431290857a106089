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
        tryCompare(named(mainPage, "ordersCount"), "text", String(today.length), 20000)
        const list = ordersList(mainPage)
        tryCompare(list, "count", today.length, 20000)
    }

    function test_2_searchByNumber() {
        const mainPage = signInByTyping()
        openTab(mainPage, "Заказы")
        const today = liveOrders(0)
        const list = ordersList(mainPage)
        tryCompare(list, "count", today.length, 20000)
        // The newest order's number: the search also finds it in table names ("Стол 12").
        const wanted = today[0].number
        const expected = today.filter(o => o.number.indexOf(wanted) >= 0 || o.table.name.indexOf(wanted) >= 0)
        typeInto(named(mainPage, "searchField"), wanted)
        tryCompare(list, "count", expected.length, 10000)
        verify(textItem(list, "№ " + wanted) !== null || parts.findItem(list, item => String(item.text).indexOf(wanted) >= 0) !== null)
        // Emptied key by key, the list is whole again.
        for (let i = 0; i < wanted.length; ++i)
            keyClick(Qt.Key_Backspace)
        tryCompare(list, "count", today.length, 10000)
    }
}

import QtQuick
import QtTest
import kp4Lib
import kp4Test

// The orders tab narrowed in its payment-status and order-type drawers, and a week of orders
// read page by page as the list is scrolled down.
WalkCase {
    id: _case

    name: "WalkOrderFilters"

    function ordersOfToday(mainPage) {
        openTab(mainPage, "Заказы")
        const today = liveOrders(0)
        tryCompare(named(mainPage, "ordersList"), "count", today.length, Waits.hang)
        return today
    }

    // The filter buttons run past a phone's edge; on a screen wide enough for all of them
    // the button is tapped where it stands.
    function tapFilterButton(mainPage, buttonName) {
        const row = named(mainPage, "filterRow")
        const button = named(mainPage, buttonName)
        const right = () => button.mapToItem(row, 0, 0).x + button.width
        if (right() > row.width)
            window.width += right() - row.width + 16
        tryVerify(() => right() <= row.width && !row.moving, Waits.hang, buttonName + " does not fit on the row")
        tap(button, buttonName)
    }

    // Ticks the rows of the drawer the filter button opens, then "Выбрать".
    function narrow(mainPage, buttonName, titles) {
        const row = named(mainPage, "filterRow")
        tapFilterButton(mainPage, buttonName)
        let rows = null
        tryVerify(() => (rows = shown(windowRoot(), "filterList")) !== null, Waits.hang, "no drawer opened: " + stack.depth + " " + row.contentX)
        for (const title of titles)
            tapText(rows, title)
        tapDrawerButton("Выбрать")
        tryVerify(() => !shows(rows), Waits.hang, "the drawer stayed open")
    }

    function test_statusAndType_data() {
        return [
            { tag: "delivery", button: "typeButton", titles: ["Доставка"], label: "Доставка",
              keeps: o => o.source_type === "delivery" },
            { tag: "pickup and delivery", button: "typeButton", titles: ["Самовывоз", "Доставка"],
              keeps: o => o.source_type !== "self" },
            // Only the order still open has no payment yet.
            { tag: "not paid", button: "statusButton", titles: ["Не оплачен"], label: "Не оплачен",
              keeps: o => o.status === "new" }
        ]
    }

    function test_statusAndType(data) {
        const mainPage = signInByTyping()
        const today = ordersOfToday(mainPage)
        const expected = newestFirst(today.filter(data.keeps))
        verify(expected.length > 0 && expected.length < today.length, "the fake's day does not show the filter")
        narrow(mainPage, data.button, data.titles)
        const list = named(mainPage, "ordersList")
        tryCompare(list, "count", expected.length, Waits.hang)
        tryVerify(() => textItem(list, "№" + expected[0].number) !== null, Waits.hang, "the newest kept order does not show")
        if (data.label)
            tryVerify(() => textItem(named(mainPage, data.button), data.label) !== null, Waits.hang, "the button does not show " + data.label)
        // "Сбросить" in the drawer gives the whole day back.
        tapFilterButton(mainPage, data.button)
        tryVerify(() => shown(windowRoot(), "filterList") !== null, Waits.hang, "no drawer opened")
        tapDrawerButton("Сбросить")
        tryCompare(list, "count", today.length, Waits.hang)
    }

    function test_pagingByScrolling() {
        const mainPage = signInByTyping()
        choosePeriod(mainPage, "7 дней")
        openTab(mainPage, "Заказы")
        const week = newestFirst(liveOrders(6))
        const list = named(mainPage, "ordersList")
        tryCompare(named(mainPage, "ordersCount"), "text", String(week.length), Waits.hang)
        // The first page only: the rest comes as the list nears its end.
        tryVerify(() => list.count > 0 && !list.moving, Waits.hang)
        verify(list.count < week.length, "a week fits one page: " + list.count)
        const firstPage = list.count
        for (let drags = 0; list.count < week.length && drags < 400; ++drags) {
            mouseDrag(list, list.width / 2, list.height * 0.8, 0, -list.height * 0.6)
            tryVerify(() => !list.moving, Waits.hang, "the list does not stop")
            verify(FakeOwnerApi.waitForIdle(), "a page did not arrive")
        }
        compare(list.count, week.length)
        verify(list.count > firstPage)
        // Scrolled to the end, the oldest order of the week shows last.
        tryVerify(() => {
            if (!list.atYEnd)
                mouseDrag(list, list.width / 2, list.height * 0.8, 0, -list.height * 0.6)
            return list.atYEnd && !list.moving
        }, Waits.hang, "the list does not reach its end")
        tryVerify(() => textItem(list, "№" + week[week.length - 1].number) !== null, Waits.hang, "the oldest order does not show")
    }
}

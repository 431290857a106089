import QtQuick
import QtTest
import kp4Lib
import kp4Test

// The home page after signing in: a period chosen in its drawer, the comparison with the day
// before, a period of days tapped on the calendar and a shift picked from the list,
// and the orders tab showing the orders of what was chosen.
WalkCase {
    id: _case

    name: "WalkHome"

    function test_periods_data() {
        return [
            { tag: "yesterday", title: "Вчера", from: 1, to: 1 },
            { tag: "week", title: "7 дней", from: 6, to: 0 }
        ]
    }

    function test_periods(data) {
        const mainPage = signInByTyping()
        const periodButton = named(mainPage, "periodButton")
        verify(textItem(periodButton, "Сегодня") !== null, "today is not the first period")
        choosePeriod(mainPage, data.title)
        // The orders tab counts the fake's live orders of those days.
        const first = dayText(data.from)
        const last = dayText(data.to)
        const expected = Array.from(FakeOwnerApi.dataOf("orders")).filter(o => {
            const day = o.created_at.substring(0, 10)
            return o.deleted_at === null && day >= first && day <= last
        })
        expected.sort((a, b) => b.created_at.localeCompare(a.created_at))
        openTab(mainPage, "Заказы")
        tryCompare(named(mainPage, "ordersCount"), "text", String(expected.length), Waits.hang)
        tryVerify(() => textItem(named(mainPage, "ordersList"), "№" + expected[0].number) !== null, Waits.hang, "the newest order does not show")
    }

    // The orders tab counts exactly `expected` and shows the newest of them as a card.
    function ordersTabShows(mainPage, expected) {
        newestFirst(expected)
        openTab(mainPage, "Заказы")
        const list = named(mainPage, "ordersList")
        const count = named(mainPage, "ordersCount")
        if (expected.length <= 20)
            tryCompare(list, "count", expected.length, Waits.hang)
        tryVerify(() => count.text === String(expected.length), Waits.hang, "\"Всего заказов\" shows " + count.text + ", the fake has " + expected.length + "; the list has " + list.count)
        tryVerify(() => textItem(list, "№" + expected[0].number) !== null, Waits.hang, "the newest order does not show")
    }

    function revenueOf(orders) {
        return orders.reduce((sum, o) => sum + paidOf(o), 0)
    }

    function test_comparisonWithTheDayBefore() {
        const mainPage = signInByTyping()
        const tile = named(mainPage, "revenueTile")
        tryCompare(named(tile, "value"), "text", moneyText(revenueOf(liveOrdersOfDays(0, 0))), Waits.hang)
        verify(!shows(named(tile, "comparisonLine")), "a comparison shows before one is chosen")
        const selector = named(mainPage, "comparisonSelector")
        tapText(selector, "День")
        verify(FakeOwnerApi.waitForIdle(), "the comparison did not settle")
        // Yesterday, by the same measure as today's revenue.
        const previous = revenueOf(liveOrdersOfDays(1, 1))
        verify(previous > 0)
        tryCompare(named(tile, "previousValue"), "text", moneyText(previous) + " ₽", Waits.hang)
        verify(shows(named(tile, "comparisonLine")))
        // The chosen chip's cross ends the comparison.
        const chip = textItem(selector, "День").parent.parent
        tap(parts.findItem(chip, item => String(item.source).indexOf("close-white") >= 0 && shows(item)), "the chip's cross")
        tryVerify(() => !shows(named(tile, "comparisonLine")), Waits.hang, "the comparison stays")
    }

    // The calendar behind "Задать свой": two days tapped, then "Показать".
    function test_customPeriodOnTheCalendar() {
        const mainPage = signInByTyping()
        const periodButton = named(mainPage, "periodButton")
        tap(periodButton, "period button")
        tapText(windowRoot(), "Задать свой")
        const picker = waitForTop(item => item.hasOwnProperty("periodSelected"), "the calendar did not open")
        // Two days of this month before today (today alone on the first of a month), so that
        // both show in the month the calendar opens on.
        const today = dayStart(0)
        const to = today.getDate() > 1 ? 1 : 0
        const from = Math.min(today.getDate() - 1, to + 2)
        const dayName = back => {
            const d = dayStart(back)
            return "day-" + d.getFullYear() + "-" + (d.getMonth() + 1) + "-" + d.getDate()
        }
        tap(shown(picker, dayName(from)), "the first day")
        tap(shown(picker, dayName(to)), "the last day")
        tapText(picker, "Показать")
        tryVerify(() => !stack.busy && stack.currentItem === mainPage, Waits.hang, "the calendar stayed")
        const name = Qt.formatDate(dayStart(from), "dd.MM.yy") + "-" + Qt.formatDate(dayStart(to), "dd.MM.yy")
        tryVerify(() => textItem(periodButton, name) !== null, Waits.hang, "the button does not show " + name)
        verify(FakeOwnerApi.waitForIdle(), "the refresh did not settle")
        ordersTabShows(mainPage, liveOrdersOfDays(from, to))
    }

    // "Смены" in the period drawer: today's shifts with their revenue; one ticked and shown.
    function test_shiftPicker() {
        const mainPage = signInByTyping()
        const periodButton = named(mainPage, "periodButton")
        tap(periodButton, "period button")
        tapText(windowRoot(), "Смены")
        const list = shown(windowRoot(), "shiftList")
        verify(list, "no shift list")
        const orders = Array.from(FakeOwnerApi.dataOf("orders")).filter(o => o.deleted_at === null)
        const shifts = Array.from(FakeOwnerApi.dataOf("shifts")).filter(s => s.created_at.substring(0, 10) === dayText(0))
        verify(shifts.length > 0)
        tryVerify(() => list.count >= shifts.length, Waits.hang, "today's shifts are not listed")
        const shift = shifts[0]
        const ofShift = orders.filter(o => o.shift_uuid === shift.uuid)
        // The row's revenue is what the shift's orders were paid; an open shift shows its day.
        const title = "№" + shift.number + " • " + Qt.formatDate(dayStart(0), "dd.MM.yyyy") + " • " + moneyText(revenueOf(ofShift)) + " ₽"
        const titles = () => {
            const found = []
            parts.findItem(list, item => (item.objectName === "shiftTitle" && found.push(item.text), false))
            return found.join("; ")
        }
        tryVerify(() => textItem(list, title) !== null, Waits.hang, "no " + title + " among " + titles())
        tapText(list, title)
        tapDrawerButton("Выбрать")
        tryVerify(() => textItem(periodButton, "Смена №" + shift.number) !== null, Waits.hang, "the button does not show the shift")
        verify(FakeOwnerApi.waitForIdle(), "the refresh did not settle")
        newestFirst(ofShift)
        openTab(mainPage, "Заказы")
        const cards = named(mainPage, "ordersList")
        tryCompare(cards, "count", ofShift.length, Waits.hang)
        tryVerify(() => textItem(cards, "№" + ofShift[0].number) !== null, Waits.hang, "the shift's newest order does not show")
        // A shift picked in the drawer lists its orders, but the total above them still counts
        // the whole day's (a shift opened from a notification counts right).
        expectFail("", "\"Всего заказов\" counts the day's orders, not the shift's")
        compare(named(mainPage, "ordersCount").text, String(ofShift.length))
    }
}

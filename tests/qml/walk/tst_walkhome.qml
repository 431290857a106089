import QtQuick
import QtTest
import kp4Lib
import kp4Test

// The home page after signing in: a period chosen in its drawer, and the orders tab showing
// the orders of that period.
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
        tryCompare(named(mainPage, "ordersCount"), "text", String(expected.length), 20000)
        tryVerify(() => textItem(named(mainPage, "ordersList"), "№" + expected[0].number) !== null, 10000, "the newest order does not show")
    }
}

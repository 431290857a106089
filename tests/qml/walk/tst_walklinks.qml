import QtQuick
import QtTest
import kp4Lib
import kp4Test

// A notification link for a shift, opened from another tab: the home tab comes up with that
// shift chosen, and the orders tab shows its orders.
WalkCase {
    id: _case

    name: "WalkLinks"

    function test_shiftFromNotification() {
        const mainPage = signInByTyping()
        openTab(mainPage, "Заказы")
        // One of the shifts of the day on show.
        const orders = Array.from(FakeOwnerApi.dataOf("orders")).filter(o => o.deleted_at === null)
        const shift = Array.from(FakeOwnerApi.dataOf("shifts")).find(s => s.created_at.substring(0, 10) === dayText(0))
        verify(shift, "the fake has no shift of today")
        const ofShift = newestFirst(orders.filter(o => o.shift_uuid === shift.uuid))
        verify(ofShift.length > 0)
        AppCore.pushPayloadOpened({ routeType: "shift", routeUuid: shift.uuid })
        tryCompare(mainPage, "currentIndex", 0, Waits.hang)
        const periodButton = named(mainPage, "periodButton")
        tryVerify(() => textItem(periodButton, "Смена №" + shift.number) !== null, Waits.hang, "the home tab does not show the shift")
        verify(FakeOwnerApi.waitForIdle(), "the shift's figures did not settle")
        // The shift's revenue is what its orders were paid.
        const revenue = ofShift.reduce((sum, o) => sum + paidOf(o), 0)
        tryCompare(named(named(mainPage, "revenueTile"), "value"), "text", moneyText(revenue), Waits.hang)
        openTab(mainPage, "Заказы")
        tryCompare(named(mainPage, "ordersCount"), "text", String(ofShift.length), Waits.hang)
        const list = named(mainPage, "ordersList")
        tryCompare(list, "count", ofShift.length, Waits.hang)
        tryVerify(() => textItem(list, "№" + ofShift[0].number) !== null, Waits.hang, "the shift's newest order does not show")
    }
}

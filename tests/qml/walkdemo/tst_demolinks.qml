import QtQuick
import QtTest
import kp4Lib
import kp4Test

// The demo's notification links, as its services print them, each open what it names.
DemoCase {
    function test_1_printedLinksOpenWhatTheyName() {
        const links = Array.from(FakeOwnerApi.sampleLinks())
        compare(links.map(l => l.link.substring(0, 16)), [orderLink, orderLink, orderLink, shiftLink])
        const orders = Array.from(FakeOwnerApi.dataOf("orders"))
        // As `scripts/run --demo --open-link` hands it: before the sign-in, through which the
        // link waits.
        const auth = openSignedOut()
        OpenedLinks.openNotification(links[0].link)
        typeCredentials(auth, "demo", "demo@example.net", "demo")
        for (let i = 0; i < 3; ++i) {
            const uuid = links[i].link.substring(orderLink.length)
            const order = orders.find(o => o.uuid === uuid)
            verify(order, links[i].what)
            // A later link shows its order in the place of the one on top.
            if (i > 0)
                OpenedLinks.openNotification(links[i].link)
            const page = orderPageOf(uuid)
            compare(String(page.orderNumber), order.number)
            compare(page.receiptsModel.length, 3)
            compare(links[i].what, "order №" + order.number + " with 3 receipts")
            compare(stack.depth, 2)
        }
        verify(FakeOwnerApi.waitForIdle(), "the order pages did not settle")
        // The shift link: the home tab with that shift and its revenue.
        const shiftUuid = links[3].link.substring(shiftLink.length)
        const shift = Array.from(FakeOwnerApi.dataOf("shifts")).find(s => s.uuid === shiftUuid)
        verify(shift, links[3].what)
        compare(links[3].what, "shift №" + shift.number + " of " + shift.point.name)
        OpenedLinks.openNotification(links[3].link)
        const mainPage = waitForTop(item => parts.isMainPage(item), "no home tab for the shift link")
        tryCompare(mainPage, "currentIndex", 0, Waits.hang)
        tryVerify(() => textItem(named(mainPage, "periodButton"), "Смена №" + shift.number) !== null, Waits.hang, "the home tab does not show the shift")
        verify(FakeOwnerApi.waitForIdle(), "the shift's figures did not settle")
        const paid = orders.filter(o => o.deleted_at === null && o.shift_uuid === shiftUuid).reduce((sum, o) => sum + paidOf(o), 0)
        tryCompare(named(named(mainPage, "revenueTile"), "value"), "text", moneyText(paid), Waits.hang)
    }
}

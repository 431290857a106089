import QtQuick
import QtTest
import kp4Lib
import kp4Test
import "../walk"

// The demo as README tells it, on the demo services' own data: each notification link they
// print opens what it names, the second tenant shows a business of its own, and the assistant
// speaks of the figures on the screen.
WalkCase {
    id: _case

    name: "WalkDemo"

    readonly property string orderLink: "kpnolva://order/"
    readonly property string shiftLink: "kpnolva://shift/"

    function initTestCase() {
        FakeOwnerApi.useDemoData()
    }

    function cleanupTestCase() {
        FakeOwnerApi.restoreData()
        FakeAiService.useDemoRuns(false)
    }

    function signInDemo(auth, domain) {
        return typeSignIn(auth, domain, "demo@example.net", "demo")
    }

    function revenueOfToday(domain) {
        return Array.from(FakeOwnerApi.dataOf("orders", domain)).filter(o => o.deleted_at === null && o.created_at.substring(0, 10) === dayText(0)).reduce((sum, o) => sum + paidOf(o), 0)
    }

    function orderPageOf(uuid) {
        return waitForTop(item => item.hasOwnProperty("receiptsModel") && item.orderUuid === uuid, "the order page of " + uuid + " did not come up")
    }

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
        tryCompare(mainPage, "currentIndex", 0, 20000)
        tryVerify(() => textItem(named(mainPage, "periodButton"), "Смена №" + shift.number) !== null, 20000, "the home tab does not show the shift")
        verify(FakeOwnerApi.waitForIdle(), "the shift's figures did not settle")
        const paid = orders.filter(o => o.deleted_at === null && o.shift_uuid === shiftUuid).reduce((sum, o) => sum + paidOf(o), 0)
        tryCompare(named(named(mainPage, "revenueTile"), "value"), "text", moneyText(paid), 20000)
    }

    // "bistro", added as another domain, shows its own points and figures; a tap on "demo"
    // brings the demo's back.
    function test_2_switchShowsAnotherBusiness() {
        let mainPage = signInDemo(openSignedOut(), "demo")
        const demoRevenue = moneyText(revenueOfToday("demo"))
        tryCompare(named(named(mainPage, "revenueTile"), "value"), "text", demoRevenue, 20000)
        const accounts = openAccounts(mainPage)
        tapText(accounts, "Добавить домен")
        const auth = waitForTop(item => parts.isAuthPage(item) && item.additionalDomen, "no form for another domain")
        mainPage = signInDemo(auth, "bistro")
        compare(AppCore.env.domain, "bistro")
        const bistroRevenue = moneyText(revenueOfToday("bistro"))
        verify(bistroRevenue !== demoRevenue)
        tryCompare(named(named(mainPage, "revenueTile"), "value"), "text", bistroRevenue, 20000)
        const points = AppCore.env.pointModel
        const names = []
        for (let row = 0; row < points.rowCount(); ++row)
            names.push(points.data(points.index(row, 0), 258))
        compare(names, Array.from(FakeOwnerApi.dataOf("points", "bistro")).map(p => p.name))
        verify(names.every(name => !Array.from(FakeOwnerApi.dataOf("points")).some(p => p.name === name)))
        const rows = accountRows(openAccounts(mainPage))
        tap(rows.find(row => row.accountName === "demo"), "the demo row")
        mainPage = waitForTop(item => parts.isMainPage(item), "no main page after the switch")
        compare(AppCore.env.domain, "demo")
        verify(FakeOwnerApi.waitForIdle(), "the switch's refresh did not settle")
        tryCompare(named(named(mainPage, "revenueTile"), "value"), "text", demoRevenue, 20000)
    }

    // Asked for today's revenue, the assistant names the figure the home tab shows.
    function test_3_assistantMatchesTheDashboard() {
        const mainPage = signInDemo(openSignedOut(), "demo")
        const revenue = moneyText(revenueOfToday("demo"))
        tryCompare(named(named(mainPage, "revenueTile"), "value"), "text", revenue, 20000)
        FakeAiService.useDemoRuns(true)
        openTab(mainPage, "Агент")
        tryVerify(() => AppCore.aiChat.ready && !AppCore.aiChat.initializing, 20000, "the assistant is not set up")
        const page = parts.chatPage(window)
        verify(page, "no chat page")
        AppCore.aiChat.sendMessage("Какая выручка сегодня?")
        tryVerify(() => !AppCore.aiChat.busy, 20000, "the run did not end")
        // The answer's text, as the transcript holds it (role "content").
        const messages = AppCore.aiChat.messages
        const answer = String(messages.data(messages.index(messages.rowCount() - 1, 0), Qt.UserRole + 2))
        verify(answer.indexOf("**" + revenue + " ₽**") >= 0, answer)
        FakeAiService.useDemoRuns(false)
    }
}

import QtQuick
import QtTest
import kp4Lib
import kp4Test

// The demo's second tenant shows a business of its own.
DemoCase {
    // "bistro", added as another domain, shows its own points and figures; a tap on "demo"
    // brings the demo's back.
    function test_2_switchShowsAnotherBusiness() {
        let mainPage = signInDemo(openSignedOut(), "demo")
        const demoRevenue = moneyText(revenueOfToday("demo"))
        tryCompare(named(named(mainPage, "revenueTile"), "value"), "text", demoRevenue, Waits.hang)
        const accounts = openAccounts(mainPage)
        tapText(accounts, "Добавить домен")
        const auth = waitForTop(item => parts.isAuthPage(item) && item.additionalDomen, "no form for another domain")
        mainPage = signInDemo(auth, "bistro")
        compare(AppCore.env.domain, "bistro")
        const bistroRevenue = moneyText(revenueOfToday("bistro"))
        verify(bistroRevenue !== demoRevenue)
        tryCompare(named(named(mainPage, "revenueTile"), "value"), "text", bistroRevenue, Waits.hang)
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
        tryCompare(named(named(mainPage, "revenueTile"), "value"), "text", demoRevenue, Waits.hang)
    }
}

import QtQuick
import QtTest
import kp4Test
import kp4App
import kp4Lib

// The revenue chart and the top dishes on the home page follow the one AppEnv.
TestCase {
    id: _case

    name: "NowPageCharts"
    width: 375
    height: 812
    when: windowShown
    visible: true

    readonly property var envKeys: ["revenueByHours", "previousRevenueByHours", "topDishes", "showPreviousPeriodAmounts", "previousPeriodStart", "previousPeriodEnd"]
    property var savedEnv: ({})

    Component {
        id: _page

        NowPage {
            width: _case.width
            height: _case.height
        }
    }

    function init() {
        const saved = {}
        for (const key of envKeys)
            saved[key] = AppCore.env[key]
        savedEnv = saved
    }

    function cleanup() {
        for (const key of envKeys)
            AppCore.env[key] = savedEnv[key]
    }

    function makePage() {
        const page = createTemporaryObject(_page, _case)
        waitForRendering(page)
        return page
    }

    function hours(revenues) {
        const series = []
        for (let hour = 0; hour < 24; ++hour)
            series.push({ bucketType: "hour", bucketKey: String(hour), label: String(hour).padStart(2, "0") + ":00", revenue: revenues[hour] || 0 })
        return series
    }

    function test_chartFollowsTheCore() {
        const page = makePage()
        const chart = findChild(page, "revenueByHoursChart")
        verify(chart)
        compare(chart.currency, AppCore.env.currency)
        AppCore.env.revenueByHours = hours({ 10: 250000, 12: 4294967296 })
        compare(chart.visibleBuckets.length, 3)
        compare(chart.totalValue, 4295217296)
        verify(chart.hasVisibleData)
        const card = findChild(page, "revenueByHoursCard")
        verify(card.visible)
        compare(card.width, findChild(page, "figureView").width)
        fuzzyCompare(chart.width, card.width - DpiSettings.scaling(32), 0.001)
        tryVerify(() => Math.abs(card.height - chart.height - DpiSettings.scaling(32)) < 0.5, Waits.hang)

        AppCore.env.previousPeriodStart = new Date(2024, 4, 1)
        AppCore.env.previousPeriodEnd = new Date(2024, 4, 7, 23, 59, 59, 999)
        AppCore.env.previousRevenueByHours = hours({ 9: 100 })
        AppCore.env.showPreviousPeriodAmounts = true
        verify(chart.isComparisonVisible)
        // Month names are Russian whatever the system locale.
        compare(chart.previousPeriodLabel, "1 мая – 7 мая")
        compare(chart.visibleBuckets.length, 4)
        AppCore.env.showPreviousPeriodAmounts = false
        compare(chart.visibleBuckets.length, 3)
    }

    function test_topDishesFollowTheCore() {
        const page = makePage()
        const view = findChild(page, "topDishesView")
        verify(view)
        AppCore.env.topDishes = [{ name: "Капучино", revenue: 30000 }, { name: "Сырники", revenue: 10000 }]
        compare(view.items.length, 2)
        fuzzyCompare(view.width, findChild(page, "topDishesCard").width - DpiSettings.scaling(32), 0.001)
        verify(view.width > 0)
        compare(view.totalValue, 40000)
        compare(findChild(view, "percentLabel0").text, "75%")
        AppCore.env.topDishes = []
        verify(findChild(view, "emptyText").visible)
    }
}

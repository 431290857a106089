import QtQuick
import QtTest
import kp4Test
import kp4App
import kp4Lib

TestCase {
    id: _case

    name: "RevenueByStaffPage"
    width: 375
    height: 812
    when: windowShown
    visible: true

    property var saved: ({})
    readonly property var touched: ["selectEntity", "selectedPointsName", "isUsePeriodFilter", "selectedPeriodName", "selectedShiftName", "showPreviousPeriodAmounts", "comparisonPeriodName", "revenueByWaiters", "revenueByClients", "previousRevenueByWaiters", "previousRevenueByClients", "summaryOrdersFailed", "isLoadingRevenueByStaff", "isLoadingComparison", "comparisonFailed"]

    Component {
        id: _pageComponent

        RevenueByStaffPage {
            width: 375
            height: 812
        }
    }

    SignalSpy {
        id: _spy
    }

    function createPage(mode) {
        const page = createTemporaryObject(_pageComponent, _case, mode === undefined ? {} : { mode: mode })
        verify(page)
        return page
    }

    function spyOn(target, signalName) {
        _spy.clear()
        _spy.target = target
        _spy.signalName = signalName
    }

    function initTestCase() {
        for (const key of touched)
            saved[key] = AppCore.env[key]
    }

    function init() {
        AppCore.env.selectEntity = "business"
        AppCore.env.isUsePeriodFilter = true
        AppCore.env.selectedPeriodName = "Сегодня"
        AppCore.env.selectedShiftName = ""
        AppCore.env.showPreviousPeriodAmounts = false
        AppCore.env.summaryOrdersFailed = false
        AppCore.env.isLoadingRevenueByStaff = false
        AppCore.env.isLoadingComparison = false
        AppCore.env.comparisonFailed = false
        AppCore.env.revenueByWaiters = [{ name: "Анна", revenue: 3000 }, { name: "Борис", revenue: 2000 }, { name: "Вера", revenue: 1000 }, { name: "Глеб", revenue: 500 }]
        AppCore.env.revenueByClients = [{ name: "Иван", revenue: 7000 }]
        AppCore.env.previousRevenueByWaiters = [{ name: "Анна", revenue: 6000 }]
        AppCore.env.previousRevenueByClients = [{ name: "Иван", revenue: 3500 }]
    }

    function cleanupTestCase() {
        for (const key of touched)
            AppCore.env[key] = saved[key]
    }

    function cleanup() {
        _spy.target = null
    }

    function test_mode_data() {
        return [
            { tag: "clients", mode: "clients", title: "Выручка по гостям", names: ["Иван"], previous: 3500 },
            { tag: "waiters", mode: "waiters", title: "Выручка по официантам", names: ["Анна", "Борис", "Вера", "Глеб"], previous: 6000 },
            { tag: "default", mode: undefined, title: "Выручка по официантам", names: ["Анна", "Борис", "Вера", "Глеб"], previous: 6000 },
            { tag: "anything else", mode: "dishes", title: "Выручка по официантам", names: ["Анна", "Борис", "Вера", "Глеб"], previous: 6000 }
        ]
    }

    function test_mode(data) {
        const page = createPage(data.mode)
        compare(page.pageTitle, data.title)
        compare(findChild(page, "title").text, data.title)
        const ranking = findChild(page, "ranking")
        compare(ranking.title, data.title)
        compare(ranking.items.map(entry => entry.name), data.names)
        compare(ranking.previousTotalValue, data.previous)
        // The whole list, and never the button.
        verify(ranking.showAll)
        compare(ranking._visibleItems.length, data.names.length)
        verify(!findChild(ranking, "showAllButton").visible)
    }

    function test_switchingModeOnTheOpenPage() {
        const page = createPage("waiters")
        const ranking = findChild(page, "ranking")
        compare(ranking.totalValue, 6500)
        page.mode = "clients"
        compare(findChild(page, "title").text, "Выручка по гостям")
        compare(ranking.totalValue, 7000)
        AppCore.env.revenueByClients = [{ name: "Иван", revenue: 7000 }, { name: "Мария", revenue: 10 }]
        compare(ranking.totalValue, 7010)
    }

    function test_header() {
        const page = createPage()
        const header = findChild(page, "title").parent
        compare(header.height, 56)
        compare(header.width, 375)
        spyOn(page, "closeClicked")
        mouseClick(findChild(page, "closeButton"))
        compare(_spy.count, 1)
    }

    function test_pointsButton_data() {
        return [
            { tag: "whole business", entity: "business", name: "Бар", value: "Все", selectTap: "selectPointsClicked", iconTap: "selectPointsClicked" },
            { tag: "one point", entity: "point", name: "Бар на Невском", value: "Бар на Невском", selectTap: "selectPointsClicked", iconTap: "selectAllBusinessClicked" },
            { tag: "several points", entity: "point", name: "Точек: 3", value: "Точек: 3", selectTap: "selectPointsClicked", iconTap: "selectAllBusinessClicked" }
        ]
    }

    function test_pointsButton(data) {
        AppCore.env.selectEntity = data.entity
        AppCore.env.selectedPointsName = data.name
        const page = createPage()
        const button = findChild(page, "pointsButton")
        compare(button.filterValue, data.value)
        compare(button.isDefaultValueSelected, data.entity === "business")
        spyOn(page, data.selectTap)
        mouseClick(button, 20, button.height / 2)
        compare(_spy.count, 1)
        spyOn(page, data.iconTap)
        mouseClick(button, button.width - 16, button.height / 2)
        compare(_spy.count, 1)
    }

    function test_periodButton_data() {
        return [
            { tag: "today", period: true, value: "Сегодня", reset: false },
            { tag: "named period", period: true, periodName: "7 дней", value: "7 дней", reset: true },
            { tag: "shifts", period: false, shiftName: "2 смены", value: "2 смены", reset: true }
        ]
    }

    function test_periodButton(data) {
        AppCore.env.isUsePeriodFilter = data.period
        if (data.periodName)
            AppCore.env.selectedPeriodName = data.periodName
        if (data.shiftName)
            AppCore.env.selectedShiftName = data.shiftName
        const page = createPage()
        const button = findChild(page, "periodButton")
        compare(button.filterValue, data.value)
        spyOn(page, "selectPeriodClicked")
        mouseClick(button, 20, button.height / 2)
        compare(_spy.count, 1)
        spyOn(page, data.reset ? "preperedPeriodClicked" : "selectPeriodClicked")
        const before = new Date()
        mouseClick(button, button.width - 16, button.height / 2)
        compare(_spy.count, 1)
        if (data.reset) {
            const args = _spy.signalArguments[0]
            const start = args[0]
            const end = args[1]
            compare(args[2], "Сегодня")
            compare(start.getFullYear(), before.getFullYear())
            compare(start.getMonth(), before.getMonth())
            compare(start.getDate(), before.getDate())
            compare([start.getHours(), start.getMinutes(), start.getSeconds(), start.getMilliseconds()], [0, 0, 0, 0])
            compare([end.getHours(), end.getMinutes(), end.getSeconds(), end.getMilliseconds()], [23, 59, 59, 999])
            compare(end.getDate(), start.getDate())
        }
    }

    function test_todayBoundsFromOneReading_data() {
        return [
            { tag: "just before midnight", now: new Date(2026, 11, 15, 23, 59, 59, 999) },
            { tag: "midnight", now: new Date(2026, 11, 16, 0, 0, 0, 0) },
            { tag: "new year's eve", now: new Date(2026, 11, 31, 12, 30) }
        ]
    }

    function test_todayBoundsFromOneReading(data) {
        const page = createPage()
        const bounds = page.todayBounds(data.now)
        compare(bounds.start.getTime(), new Date(data.now.getFullYear(), data.now.getMonth(), data.now.getDate(), 0, 0, 0, 0).getTime())
        compare(bounds.end.getTime(), new Date(data.now.getFullYear(), data.now.getMonth(), data.now.getDate(), 23, 59, 59, 999).getTime())
    }

    function test_layout_data() {
        return [
            // Header 56, 8 below it the filter row of 28, then 12 and the selector of 36.
            { tag: "period", period: true, selector: true, listY: 56 + 8 + 28 + 12 + 36 + 12 },
            { tag: "shifts", period: false, selector: false, listY: 56 + 8 + 28 + 12 }
        ]
    }

    function test_layout(data) {
        AppCore.env.isUsePeriodFilter = data.period
        const page = createPage()
        const selector = findChild(page, "comparisonSelector")
        compare(selector.visible, data.selector)
        const list = findChild(page, "list")
        tryCompare(list, "y", data.listY, Waits.hang)
        compare(list.x, 8)
        compare(list.width, 375 - 16)
        compare(list.height, 812 - data.listY - 16)
        verify(list.clip)
        const row = findChild(page, "pointsButton").parent
        compare(row.y, 0)
        compare(row.height, 28)
        compare(findChild(page, "pointsButton").width, (375 - 16 - 2) / 2)
        if (data.selector) {
            compare(selector.height, 36)
            compare(selector.width, 375 - 16)
        }
        // Choosing a period again brings the selector back.
        AppCore.env.isUsePeriodFilter = true
        tryCompare(list, "y", 56 + 8 + 28 + 12 + 36 + 12, Waits.hang)
    }

    function test_comparisonFollowsAppEnv() {
        const page = createPage("waiters")
        const ranking = findChild(page, "ranking")
        const selector = findChild(page, "comparisonSelector")
        verify(!ranking.isComparisonVisible)
        AppCore.env.comparisonPeriodName = "Неделя"
        AppCore.env.showPreviousPeriodAmounts = true
        verify(ranking.isComparisonVisible)
        verify(selector.isComparisonVisible)
        compare(selector.selectedPeriodName, "Неделя")
        compare(ranking.totalPercent, 8)
        // Shifts switch the comparison off in the core and hide the selector here.
        AppCore.env.isUsePeriodFilter = false
        AppCore.env.showPreviousPeriodAmounts = false
        verify(!selector.visible)
        verify(!ranking.isComparisonVisible)
    }

    function test_longListScrollsBelowFixedFilters() {
        const many = []
        for (let i = 0; i < 40; ++i)
            many.push({ name: "Официант " + (i + 1), revenue: 100000 - i })
        AppCore.env.revenueByWaiters = many
        const page = createPage("waiters")
        const list = findChild(page, "list")
        const ranking = findChild(page, "ranking")
        tryVerify(() => list.contentHeight > list.height, Waits.hang)
        compare(list.contentHeight, ranking.height)
        compare(ranking._visibleItems.length, 40)
        const rowY = findChild(page, "pointsButton").mapToItem(page, 0, 0).y
        list.contentY = list.contentHeight - list.height
        compare(findChild(page, "pointsButton").mapToItem(page, 0, 0).y, rowY)
        compare(findChild(page, "title").mapToItem(page, 0, 0).y, 20)
    }

    // The ranking and its comparison for the choice on screen only: loading under a cover, a
    // failed read named in the page's one note (never "no data" or an empty previous period).
    function test_readsOfTheChoice_data() {
        return [
            { tag: "read", ranking: true, lines: true },
            { tag: "orders loading", loading: true, ranking: false, cover: true, lines: true },
            { tag: "orders failed", failed: true, ranking: false, told: "заказы", lines: true },
            { tag: "comparison loading", comparisonLoading: true, ranking: true, lines: false, comparisonNote: true },
            { tag: "comparison failed", comparisonFailed: true, ranking: true, told: "сравнение с прошлым периодом", lines: false },
            { tag: "both failed", failed: true, comparisonFailed: true, ranking: false, told: "заказы, сравнение с прошлым периодом", lines: false }
        ]
    }

    function test_readsOfTheChoice(data) {
        AppCore.env.revenueByWaiters = []
        AppCore.env.showPreviousPeriodAmounts = true
        AppCore.env.isLoadingRevenueByStaff = !!data.loading
        AppCore.env.summaryOrdersFailed = !!data.failed
        AppCore.env.isLoadingComparison = !!data.comparisonLoading
        AppCore.env.comparisonFailed = !!data.comparisonFailed
        const page = createPage("waiters")
        const ranking = findChild(page, "ranking")
        compare(ranking.visible && ranking.opacity > 0, data.ranking)
        compare(findChild(ranking, "emptyText").visible && ranking.visible && ranking.opacity > 0, data.ranking)
        compare(findChild(page, "rankingLoadingCover").parent.visible, !!data.cover)
        compare(ranking.isComparisonVisible, data.lines)
        compare(findChild(page, "comparisonLoading").visible, !!data.comparisonNote)
        const note = findChild(page, "rankingFailure")
        compare(note.visible, !!data.told)
        if (data.told) {
            compare(findChild(note, "failureText").text, "Не удалось загрузить данные: " + data.told)
            verify(findChild(note, "failureRetry").visible)
        }
    }
}

import QtQuick
import QtTest
import kp4Test
import kp4App

TestCase {
    id: _case

    name: "RevenueByStaffView"
    width: 375
    height: 812
    when: windowShown
    visible: true

    Component {
        id: _viewComponent

        RevenueByStaffView {
            width: 343
            title: "Выручка по официантам"
        }
    }

    SignalSpy {
        id: _showAllSpy

        signalName: "showAllClicked"
    }

    function entries(revenues) {
        return revenues.map((revenue, i) => ({ name: "Имя " + (i + 1), revenue: revenue }))
    }

    function createView(properties) {
        return createTemporaryObject(_viewComponent, _case, properties || {})
    }

    function lineRows(view) {
        const children = findChild(view, "lines").children
        const rows = []
        for (let i = 0; i < children.length; ++i) {
            if (children[i].barColor !== undefined)
                rows.push(children[i])
        }
        return rows
    }

    function cleanup() {
        _showAllSpy.clear()
        _showAllSpy.target = null
    }

    function test_showAll_data() {
        return [
            { tag: "empty", count: 0, showAll: false, lines: 0, button: false, empty: true },
            { tag: "one", count: 1, showAll: false, lines: 1, button: false, empty: false },
            { tag: "three", count: 3, showAll: false, lines: 3, button: false, empty: false },
            { tag: "four", count: 4, showAll: false, lines: 3, button: true, empty: false },
            { tag: "seven", count: 7, showAll: false, lines: 3, button: true, empty: false },
            { tag: "seven, all", count: 7, showAll: true, lines: 7, button: false, empty: false },
            { tag: "empty, all", count: 0, showAll: true, lines: 0, button: false, empty: true },
            { tag: "limit 5 with five", count: 5, showAll: false, limit: 5, lines: 5, button: false, empty: false },
            { tag: "limit 5 with six", count: 6, showAll: false, limit: 5, lines: 5, button: true, empty: false }
        ]
    }

    function test_showAll(data) {
        const revenues = []
        for (let i = 0; i < data.count; ++i)
            revenues.push(1000 - i)
        const properties = { items: entries(revenues), showAll: data.showAll }
        if (data.limit !== undefined)
            properties.previewLimit = data.limit
        const view = createView(properties)
        compare(lineRows(view).length, data.lines)
        compare(view._visibleItems.length, data.lines)
        compare(findChild(view, "showAllButton").visible, data.button)
        compare(findChild(view, "emptyText").visible, data.empty)
        if (data.empty)
            compare(findChild(view, "emptyText").text, "Нет данных за выбранный период")
        const total = revenues.reduce((sum, value) => sum + value, 0)
        compare(view.totalValue, total)
    }

    function test_showAllButtonEmits() {
        const view = createView({ items: entries([4, 3, 2, 1]) })
        _showAllSpy.target = view
        const button = findChild(view, "showAllButton")
        compare(button.text, "Смотреть все")
        compare(button.height, 32)
        compare(button.width, 343)
        mouseClick(button)
        compare(_showAllSpy.count, 1)
    }

    function test_palette_data() {
        return [
            { tag: "first", index: 0, colour: "#009cf3" },
            { tag: "second", index: 1, colour: "#64cc64" },
            { tag: "third", index: 2, colour: "#f2994a" },
            { tag: "fourth", index: 3, colour: "#9b51e0" },
            { tag: "fifth", index: 4, colour: "#2dd4bf" },
            { tag: "sixth wraps", index: 5, colour: "#009cf3" },
            { tag: "seventh wraps", index: 6, colour: "#64cc64" }
        ]
    }

    function test_palette(data) {
        const view = createView({ items: entries([70, 60, 50, 40, 30, 20, 10]), showAll: true })
        compare(String(lineRows(view)[data.index].barColor), data.colour)
    }

    function test_ratios_data() {
        return [
            { tag: "largest fills", revenues: [1000, 500, 250], ratios: [1, 0.5, 0.25], fills: [343, 171.5, 85.75] },
            { tag: "nothing above 0", revenues: [0, 0], ratios: [0, 0], fills: [0, 0] },
            { tag: "all losses", revenues: [-5, -10], ratios: [0, 0], fills: [0, 0] },
            { tag: "a loss draws no fill", revenues: [800, 200, -200], ratios: [1, 0.25, -0.25], fills: [343, 85.75, 0] },
            // The measure is the largest among the lines shown, not among all of them.
            { tag: "measured on the lines shown", revenues: [400, 200, 100, 9000], ratios: [1, 0.5, 0.25], fills: [343, 171.5, 85.75] }
        ]
    }

    function test_ratios(data) {
        const view = createView({ items: entries(data.revenues) })
        const rows = lineRows(view)
        compare(rows.length, data.ratios.length)
        for (let i = 0; i < rows.length; ++i) {
            const bar = findChild(rows[i], "currentBar")
            verify(Number.isFinite(rows[i].ratio))
            fuzzyCompare(rows[i].ratio, data.ratios[i], 1e-9)
            fuzzyCompare(bar.fillWidth, data.fills[i], 1e-9)
            compare(bar.height, 6)
            compare(bar.radius, 3)
        }
    }

    function test_previousPeriod() {
        const view = createView({
            items: [{ name: "Анна", revenue: 3000 }, { name: "Борис", revenue: 1000 }, { name: "Вера", revenue: 0 }],
            // "Глеб" has no line, yet counts in the previous total and is the measure of the
            // previous bars; "анна" differs in case and matches nobody.
            previousItems: [{ name: "Глеб", revenue: 4000 }, { name: "Анна", revenue: 2000 }, { name: "анна", revenue: 999 }],
            isComparisonVisible: true,
            previousPeriodLabel: "8 декабря"
        })
        compare(view.previousTotalValue, 6999)
        compare(view.previousMaxValue, 4000)
        compare(view.previousAmountByName("Анна"), 2000)
        compare(view.previousAmountByName("Борис"), 0)
        compare(view.previousAmountByName("АННА"), 0)
        const rows = lineRows(view)
        const expected = [
            { previous: 2000, ratio: 0.5, percent: 50, badge: "+50%", colour: "#64cc64" },
            { previous: 0, ratio: 0, percent: 100, badge: "+100%", colour: "#64cc64" },
            { previous: 0, ratio: 0, percent: 0, badge: "+0%", colour: "#64cc64" }
        ]
        for (let i = 0; i < rows.length; ++i) {
            compare(rows[i].previousAmount, expected[i].previous)
            fuzzyCompare(rows[i].previousRatio, expected[i].ratio, 1e-9)
            const line = findChild(rows[i], "comparison")
            verify(line.visible)
            compare(line.badgeText, expected[i].badge)
            compare(String(line.badgeColor), expected[i].colour)
            verify(findChild(rows[i], "previousBar").visible)
        }
        compare(view.totalPercent, -43)
        compare(findChild(view, "totalComparison").caption, "Меньше, чем 8 декабря")
    }

    // Two people of one name are two lines, each beside its own previous amount (by "key"); a
    // person the answer gives no id is matched by the name.
    function test_namesakesCompareWithThemselves() {
        const view = createView({
            items: [{ name: "Мария Кузнецова", key: "id:11", revenue: 1200 },
                    { name: "Мария Кузнецова", key: "id:12", revenue: 300 },
                    { name: "Анна Ли", key: "name:Анна Ли", revenue: 120 }],
            previousItems: [{ name: "Мария Кузнецова", key: "id:12", revenue: 600 },
                            { name: "Анна Ли", key: "name:Анна Ли", revenue: 60 }],
            isComparisonVisible: true,
            showAll: true
        })
        const rows = lineRows(view)
        compare(rows.map(row => row.title), ["Мария Кузнецова", "Мария Кузнецова", "Анна Ли"])
        compare(rows.map(row => row.previousAmount), [0, 600, 60])
        compare(rows.map(row => findChild(row, "comparison").badgeText), ["+100%", "-50%", "+100%"])
    }

    function test_emptyAgainstPrevious() {
        const view = createView({ items: [], previousItems: entries([500]), isComparisonVisible: true })
        const line = findChild(view, "totalComparison")
        compare(view.totalPercent, -100)
        compare(line.badgeText, "-100%")
        compare(String(line.badgeColor), "#ec4d74")
        verify(line.caption.startsWith("Меньше"))
        compare(findChild(view, "total").amountText, "0,00")
        verify(findChild(view, "emptyText").visible)
    }

    function test_rowHeights() {
        const view = createView({ items: entries([100]) })
        const row = lineRows(view)[0]
        // Name line 20, 6 apart, bar 6.
        compare(row.height, 32)
        verify(!findChild(row, "previousBar").visible)
        view.isComparisonVisible = true
        verify(findChild(row, "previousBar").visible)
        // Name line, comparison line, bar, "Текущий", bar, period label, 6 apart.
        const caption = row.children[3]
        verify(caption.visible)
        compare(caption.text, "Текущий")
        verify(caption.height > 0)
        tryCompare(row, "height", 20 + 16 + 6 + 6 + 2 * caption.height + 5 * 6, Waits.hang)
        view.isComparisonVisible = false
        tryCompare(row, "height", 32, Waits.hang)
    }

    function test_bigSumsFormatExactly() {
        const view = createView({ items: [{ name: "Анна", revenue: 3000000000 }, { name: "Борис", revenue: 2000000001 }] })
        compare(view.totalValue, 5000000001)
        compare(findChild(view, "total").amountText, "50 000 000,01")
        compare(findChild(lineRows(view)[0], "amount").amountText, "30 000 000,00")
    }

    function test_longNameElides() {
        const view = createView({ items: [{ name: "Константин Константинопольский-Великолепнейший", revenue: 123456789 }] })
        const row = lineRows(view)[0]
        const title = findChild(row, "title")
        const amount = findChild(row, "amount")
        verify(title.truncated)
        verify(title.width <= row.width - amount.width - 8 + 0.5)
        compare(amount.x + amount.width, row.width)
        compare(amount.amountText, "1 234 567,89")
    }

    function test_failedLoadIsNotNoData() {
        const view = createView({ items: entries([4, 3, 2, 1]), loadFailed: true })
        verify(findChild(view, "failedText").visible)
        verify(!findChild(view, "emptyText").visible)
        verify(!findChild(view, "showAllButton").visible)
        verify(!findChild(view, "total").visible)
        compare(lineRows(view).length, 0)
        view.loadFailed = false
        compare(lineRows(view).length, 3)
        verify(!findChild(view, "failedText").visible)
    }
}

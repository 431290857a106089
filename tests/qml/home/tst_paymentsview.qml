import QtQuick
import QtTest
import kp4Test
import kp4App

TestCase {
    id: _case

    name: "PaymentsView"
    width: 375
    height: 812
    when: windowShown
    visible: true

    Component {
        id: _viewComponent

        PaymentsView {
            width: 343
        }
    }

    function createView(properties) {
        return createTemporaryObject(_viewComponent, _case, properties || {})
    }

    function cleanup() {
        Theme.theme = "dark"
    }

    function test_sumByType_data() {
        return [
            { tag: "empty", items: [], cash: 0, cashless: 0 },
            { tag: "no list", items: undefined, cash: 0, cashless: 0 },
            { tag: "one of each", items: [{ type: "cash", amount: 300 }, { type: "cashless", amount: 100 }], cash: 300, cashless: 100 },
            { tag: "several of one kind add up", items: [{ type: "cash", amount: 100 }, { type: "cash", amount: 250 }, { type: "Cash", amount: 7000 }], cash: 350, cashless: 0 },
            { tag: "other kinds count nowhere", items: [{ type: "bonus", amount: 900 }, { amount: 50 }, { type: "cashless", amount: 20 }], cash: 0, cashless: 20 },
            { tag: "deleted types still count", items: [{ uuid: "a", type: "cash", amount: 40, deleted_at: "2026-01-01 10:00:00" }], cash: 40, cashless: 0 },
            { tag: "an amount that is not a number adds nothing", items: [{ type: "cash", amount: "12" }, { type: "cash" }, { type: "cash", amount: null }, { type: "cash", amount: 5 }], cash: 5, cashless: 0 },
            { tag: "negative amounts subtract", items: [{ type: "cashless", amount: 500 }, { type: "cashless", amount: -200 }], cash: 0, cashless: 300 },
            // 2^31 kopecks and more: held and added as script numbers, never wrapped.
            { tag: "beyond 32 bits", items: [{ type: "cash", amount: 2147483647 }, { type: "cash", amount: 2147483647 }, { type: "cashless", amount: 4000000000000 }], cash: 4294967294, cashless: 4000000000000 }
        ]
    }

    function test_sumByType(data) {
        const view = createView({ paymentTypes: data.items, previousPaymentTypes: data.items })
        compare(view.sumByType(data.items, "cash"), data.cash)
        compare(view.sumByType(data.items, "cashless"), data.cashless)
        compare(view.cashTotal, data.cash)
        compare(view.cashlessTotal, data.cashless)
        compare(view.total, data.cash + data.cashless)
        compare(view.previousCashTotal, data.cash)
        compare(view.previousTotal, data.cash + data.cashless)
    }

    function test_bigSumsFormatExactly() {
        const view = createView({ paymentTypes: [{ type: "cash", amount: 2147483648 }, { type: "cashless", amount: 1 }] })
        compare(findChild(view, "total").amountText, "21 474 836,49")
        compare(findChild(findChild(view, "cashRow"), "amount").amountText, "21 474 836,48")
        compare(findChild(findChild(view, "cashlessRow"), "amount").amountText, "0,01")
    }

    function test_segments_data() {
        return [
            { tag: "both empty", cash: 0, cashless: 0, cashWidth: 0 },
            { tag: "cash only", cash: 500, cashless: 0, cashWidth: 343 },
            { tag: "cashless only", cash: 0, cashless: 500, cashWidth: 0 },
            { tag: "three quarters cash", cash: 300, cashless: 100, cashWidth: 257.25 },
            { tag: "zero total of opposite amounts", cash: 100, cashless: -100, cashWidth: 0 },
            { tag: "negative total", cash: -300, cashless: 100, cashWidth: 0 },
            { tag: "cash above the total stays on the track", cash: 300, cashless: -100, cashWidth: 343 },
            { tag: "negative cash draws no segment", cash: -100, cashless: 300, cashWidth: 0 }
        ]
    }

    function test_segments(data) {
        const records = [{ type: "cash", amount: data.cash }, { type: "cashless", amount: data.cashless }]
        const view = createView({ paymentTypes: records, previousPaymentTypes: records, isComparisonVisible: true })
        for (const name of ["currentBar", "previousBar"]) {
            const bar = findChild(view, name)
            verify(Number.isFinite(bar.cashWidth), name)
            compare(bar.width, 343)
            compare(bar.height, 6)
            fuzzyCompare(bar.cashWidth, data.cashWidth, 1e-9, name)
            fuzzyCompare(bar.cashlessWidth, 343 - data.cashWidth, 1e-9, name)
        }
    }

    function test_segmentColours() {
        const view = createView({ paymentTypes: [{ type: "cash", amount: 300 }, { type: "cashless", amount: 100 }] })
        const bar = findChild(view, "currentBar")
        const cashless = bar.children[1]
        const cash = bar.children[2]
        compare(cash.x, 0)
        compare(cash.width, 257.25)
        verify(cash.clip)
        compare(String(cash.children[0].color), "#64cc64")
        // The clipped full-width bar leaves the inner ends square and the outer ends round.
        compare(cashless.x, 257.25)
        compare(cashless.children[0].x, -257.25)
        compare(cashless.children[0].width, 343)
        compare(String(cashless.children[0].color), "#009cf3")
        compare(cash.children[0].radius, 3)
    }

    function test_comparison_data() {
        return [
            { tag: "previous 0, current above", current: 500, previous: 0, percent: 100, badge: "+100%", caption: "Больше, чем 1 декабря", colour: "#64cc64" },
            { tag: "both 0", current: 0, previous: 0, percent: 0, badge: "+0%", caption: "Больше, чем 1 декабря", colour: "#64cc64" },
            { tag: "current 0", current: 0, previous: 400, percent: -100, badge: "-100%", caption: "Меньше, чем 1 декабря", colour: "#ec4d74" },
            { tag: "minus 2.5 rounds up", current: 975, previous: 1000, percent: -2, badge: "-2%", caption: "Меньше, чем 1 декабря", colour: "#ec4d74" },
            { tag: "plus 2.5 rounds up", current: 1025, previous: 1000, percent: 3, badge: "+3%", caption: "Больше, чем 1 декабря", colour: "#64cc64" },
            { tag: "minus half rounds to 0", current: 199, previous: 200, percent: 0, badge: "+0%", caption: "Больше, чем 1 декабря", colour: "#64cc64" }
        ]
    }

    function test_comparison(data) {
        const view = createView({
            paymentTypes: [{ type: "cash", amount: data.current }],
            previousPaymentTypes: [{ type: "cash", amount: data.previous }],
            isComparisonVisible: true,
            previousPeriodLabel: "1 декабря"
        })
        compare(view.totalPercent, data.percent)
        const lines = [findChild(view, "totalComparison"), findChild(findChild(view, "cashRow"), "comparison")]
        for (const line of lines) {
            verify(line.visible)
            compare(line.height, 16)
            compare(line.percent, data.percent)
            compare(line.badgeText, data.badge)
            compare(line.caption, data.caption)
            compare(String(line.badgeColor), data.colour)
        }
        compare(findChild(view, "cashRow").percent, data.percent)
        compare(findChild(view, "cashlessRow").percent, 0)
    }

    function test_heights() {
        const view = createView({ previousPaymentTypes: [{ type: "cash", amount: 100 }] })
        compare(view.height, 122)
        verify(!findChild(view, "previousBar").visible)
        verify(!findChild(view, "totalComparison").visible)
        view.isComparisonVisible = true
        const bar = findChild(view, "previousBar")
        verify(bar.visible)
        const caption = bar.parent.children[1]
        compare(caption.text, "Текущий")
        verify(caption.height > 0)
        // Comparison line under the title and under each row (16 + 2 each), then "Текущий",
        // the second bar and the period label, 4 apart.
        tryCompare(view, "height", 122 + 3 * 18 + 3 * 4 + 6 + 2 * caption.height, Waits.hang)
        view.isComparisonVisible = false
        tryCompare(view, "height", 122, Waits.hang)
    }

    function test_rowSlot() {
        const view = createView()
        const row = findChild(view, "cashRow")
        compare(row.leadingSlotWidth, 20)
        verify(!row.hasIcon)
        const swatch = findChild(row, "swatch")
        verify(swatch.visible)
        compare(swatch.width, 16)
        compare(swatch.radius, 4)
        compare(String(swatch.color), "#64cc64")
        compare(String(findChild(findChild(view, "cashlessRow"), "swatch").color), "#009cf3")
        row.iconSource = "qrc:/icons/profit.svg"
        verify(row.hasIcon)
        verify(!swatch.visible)
    }

    function test_longTitleElides() {
        const view = createView()
        const row = findChild(view, "cashRow")
        row.title = "Очень длинное название вида оплаты, которое не помещается в строку"
        const title = findChild(row, "title")
        verify(title.truncated)
        const amount = findChild(row, "amount")
        verify(title.x + title.width <= amount.x - 8 + 0.5)
        compare(amount.x + amount.width, row.width)
    }
}

import QtQuick
import QtTest
import kp4Lib
import kp4Test
import "../filtersscreen"

// The order-amount range on the real screen: typed amounts are checked when the edit ends,
// dragged amounts are whole roubles, and a handle on its bound limits nothing on its side.
FiltersCase {
    id: _case

    name: "AmountRange"

    property int savedMin: 0
    property int savedMax: 0

    readonly property int noLowerLimit: -2147483648
    readonly property int noUpperLimit: 2147483647

    // Bounds 450 and 15 000 roubles, as if the first orders had been of those totals.
    function init() {
        savedMin = AppCore.env.ordersAmountMin
        savedMax = AppCore.env.ordersAmountMax
        AppCore.env.ordersAmountMin = 45000
        AppCore.env.ordersAmountMax = 1500000
        openFilters()
        compare(range().minValue, 450)
        compare(range().maxValue, 15000)
    }

    function cleanup() {
        AppCore.env.ordersAmountMin = savedMin
        AppCore.env.ordersAmountMax = savedMax
        resetAll()
    }

    function range() {
        return named(page, "amountRange")
    }

    function box(side) {
        return named(range(), side === "from" ? "fromInput" : "toInput")
    }

    function slider() {
        return named(range(), "rangeSlider")
    }

    // Puts the caret in the box with all its text selected, so the first key replaces it.
    function focusBox(side) {
        shown(range())
        const input = box(side).inputItem
        mouseClick(input)
        tryVerify(() => input.activeFocus, Waits.hang)
        input.selectAll()
    }

    function type(text) {
        if (text === "") {
            keyClick(Qt.Key_Backspace)
            return
        }
        for (const ch of text)
            keyClick(ch)
    }

    function endEdit(how, side) {
        if (how === "enter")
            keyClick(Qt.Key_Return)
        else
            mouseClick(box(side === "from" ? "to" : "from").inputItem)
    }

    function apply() {
        mouseClick(footerButton("applyButton"))
        tryVerify(() => stack.currentItem !== page && !stack.busy, Waits.hang)
    }

    // Each step types into one box and ends the edit; the table gives what the boxes, the
    // handles and the applied kopecks are afterwards.
    function test_typing_data() {
        return [
            { tag: "whole amount, by Enter", steps: [["from", "1200", "enter"]], from: "1 200", to: "15 000", first: 1200, second: 15000, min: 120000, max: noUpperLimit },
            { tag: "whole amount, by leaving", steps: [["to", "9000", "focus"]], from: "450", to: "9 000", first: 450, second: 9000, min: noLowerLimit, max: 900000 },
            { tag: "above the upper bound", steps: [["to", "99999", "enter"]], from: "450", to: "15 000", first: 450, second: 15000, min: 0, max: 0 },
            { tag: "below the lower bound", steps: [["from", "100", "enter"]], from: "450", to: "15 000", first: 450, second: 15000, min: 0, max: 0 },
            { tag: "reversed", steps: [["to", "2000", "enter"], ["from", "9000", "enter"]], from: "2 000", to: "9 000", first: 2000, second: 9000, min: 200000, max: 900000 },
            { tag: "empty", steps: [["from", "1200", "enter"], ["from", "", "enter"]], from: "450", to: "15 000", first: 450, second: 15000, min: 0, max: 0 },
            { tag: "comma fraction", steps: [["from", "450,5", "enter"]], from: "451", to: "15 000", first: 451, second: 15000, min: 45100, max: noUpperLimit },
            { tag: "letters", steps: [["to", "abc", "enter"]], from: "450", to: "450", first: 450, second: 450, min: noLowerLimit, max: 45000 },
            { tag: "digits then letters", steps: [["from", "1500abc", "focus"]], from: "1 500", to: "15 000", first: 1500, second: 15000, min: 150000, max: noUpperLimit },
            { tag: "grouped digits", steps: [["to", "14 500", "enter"]], from: "450", to: "14 500", first: 450, second: 14500, min: noLowerLimit, max: 1450000 }
        ]
    }

    function test_typing(data) {
        for (const step of data.steps) {
            focusBox(step[0])
            type(step[1])
            endEdit(step[2], step[0])
        }
        compare(box("from").text, data.from)
        compare(box("to").text, data.to)
        compare(slider().first.value, data.first)
        compare(slider().second.value, data.second)
        const filtered = data.min !== 0 || data.max !== 0
        compare(footerButton("applyButton").enabled, filtered)
        if (!filtered)
            return
        apply()
        compare(AppCore.env.orderAmountFilterEnabled, true)
        compare(AppCore.env.orderAmountFilterMin, data.min)
        compare(AppCore.env.orderAmountFilterMax, data.max)
    }

    // While typing only a whole amount within the bounds moves its handle, and the box keeps
    // every keystroke as typed.
    function test_boxIsNotRewrittenWhileTyping_data() {
        return [
            { tag: "partial below the bound", side: "from", keys: "12", first: 450, second: 15000 },
            { tag: "whole within the bounds", side: "from", keys: "1200", first: 1200, second: 15000 },
            // "2000" on the way was whole and within them; "20000" is not.
            { tag: "above the bound", side: "to", keys: "20000", first: 450, second: 2000 },
            { tag: "fraction", side: "to", keys: "900,5", first: 450, second: 900 },
            { tag: "past the other handle", side: "from", keys: "15001", first: 1500, second: 15000 },
            { tag: "letters", side: "from", keys: "ab", first: 450, second: 15000 },
            { tag: "emptied", side: "to", keys: "", first: 450, second: 15000 }
        ]
    }

    function test_boxIsNotRewrittenWhileTyping(data) {
        focusBox(data.side)
        type(data.keys)
        compare(box(data.side).text, data.keys)
        compare(slider().first.value, data.first)
        compare(slider().second.value, data.second)
        // Something is being typed: both buttons wait for it.
        compare(footerButton("applyButton").enabled, true)
        compare(footerButton("resetButton").enabled, true)
    }

    // "Выбрать" takes an amount still being typed, the fraction rounded as at the end of an edit.
    function test_applyTakesTheEditInProgress() {
        focusBox("from")
        type("2000,5")
        compare(box("from").text, "2000,5")
        apply()
        compare(AppCore.env.orderAmountFilterMin, 200100)
        compare(AppCore.env.orderAmountFilterMax, noUpperLimit)
        compare(box("from").text, "2 001")
    }

    function handleCentre(which) {
        const handle = which === "first" ? slider().first.handle : slider().second.handle
        return handle.mapToItem(slider(), handle.width / 2, handle.height / 2)
    }

    // A drag in small steps, so that it leaves the press behind the drag threshold.
    function drag(which, toX) {
        const start = handleCentre(which)
        mousePress(slider(), start.x, start.y)
        const steps = 12
        for (let i = 1; i <= steps; ++i)
            mouseMove(slider(), start.x + (toX - start.x) * i / steps, start.y)
    }

    function test_dragShowsAndAppliesWholeRoubles() {
        shown(range())
        focusBox("to")
        type("9000")
        endEdit("enter", "to")
        // A third of the way along lands between two whole roubles (about 45 to a pixel).
        drag("first", slider().leftPadding + slider().availableWidth / 3 + 0.37)
        const shownValue = range().fromValue
        verify(shownValue > 450)
        compare(Math.round(shownValue), shownValue)
        compare(box("from").text, range().formatAmount(shownValue))
        mouseRelease(slider(), handleCentre("first").x, handleCentre("first").y)
        compare(slider().first.value, shownValue)
        compare(box("from").text, range().formatAmount(shownValue))
        apply()
        compare(AppCore.env.orderAmountFilterMin, shownValue * 100)
        compare(AppCore.env.orderAmountFilterMax, 900000)

        // Back onto the bound: that side limits nothing again, the other keeps its limit.
        openFilters()
        shown(range())
        compare(box("from").text, range().formatAmount(shownValue))
        drag("first", 0)
        mouseRelease(slider(), 0, handleCentre("first").y)
        compare(range().fromValue, 450)
        compare(box("from").text, "450")
        apply()
        compare(AppCore.env.orderAmountFilterEnabled, true)
        compare(AppCore.env.orderAmountFilterMin, noLowerLimit)
        compare(AppCore.env.orderAmountFilterMax, 900000)

        // Both on their bounds: no amount filter at all.
        openFilters()
        focusBox("to")
        type("15000")
        endEdit("enter", "to")
        compare(sections().hasOrderAmountFilter, false)
        compare(footerButton("applyButton").enabled, false)
    }

    // The bounds come from the first orders only: orders above the upper bound stay listed
    // while only the lower handle is moved, and orders below the lower one while only the upper.
    function test_openSideKeepsLaterOrders() {
        AppCore.env.ordersAmountMin = savedMin
        AppCore.env.ordersAmountMax = savedMax
        const orders = AppCore.env.filteredOrdersModel
        const totals = []
        for (let row = 0; row < orders.rowCount(); ++row)
            totals.push(orders.data(orders.index(row, 0), 264))
        totals.sort((a, b) => a - b)
        verify(totals.length >= 4, "orders to narrow")
        const low = totals[0]
        const high = totals[totals.length - 1]
        // As if the first answer had held only the middle of the orders.
        AppCore.env.ordersAmountMin = totals[1]
        AppCore.env.ordersAmountMax = totals[totals.length - 2]
        const upperBound = range().maxValue
        verify(high > upperBound * 100, "an order above the upper bound")
        focusBox("from")
        type(String(range().minValue + 1))
        endEdit("enter", "from")
        apply()
        let listed = []
        for (let row = 0; row < orders.rowCount(); ++row)
            listed.push(orders.data(orders.index(row, 0), 264))
        verify(listed.indexOf(high) >= 0, "the largest order is still listed")
        verify(listed.indexOf(low) < 0, "the smallest order is filtered out")
        verify(listed.every(total => total >= (range().minValue + 1) * 100))
    }
}

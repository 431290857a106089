import QtQuick
import QtTest
import kp4Test
import kp4App
import "qrc:/qt/qml/kp4App/KSUI/Shared/comparison.js" as Comparison

// The comparison rules of the home page and the widgets that show them: the figure row, the
// money tile and the comparison-period chips.
TestCase {
    id: _case

    name: "Comparison"
    width: 375
    height: 812
    when: windowShown
    visible: true

    Component {
        id: _row

        NowDelegate {
            width: 359
            text: "Посетителей"
            imageSource: "qrc:/icons/people-gray.svg"
        }
    }

    Component {
        id: _tile

        ComparisonMoneyView {
            width: 177
            title: "Выручка"
        }
    }

    Component {
        id: _selector

        ComparisonPeriodSelector {
            width: 359
        }
    }

    Component {
        id: _spy

        SignalSpy {}
    }

    function spyOn(target, signalName) {
        return createTemporaryObject(_spy, _case, { target: target, signalName: signalName })
    }

    function test_percent_data() {
        return [
            { tag: "from nothing to something", current: 150, previous: 0, percent: 100 },
            { tag: "nothing to nothing", current: 0, previous: 0, percent: 0 },
            { tag: "a fall", current: 150, previous: 200, percent: -25 },
            { tag: "a third up", current: 4, previous: 3, percent: 33 },
            { tag: "half of it", current: 50, previous: 100, percent: -50 },
            { tag: "up 12.5 rounds up", current: 9, previous: 8, percent: 13 },
            { tag: "down 12.5 rounds towards zero", current: 7, previous: 8, percent: -12 },
            { tag: "down 49.5", current: 101, previous: 200, percent: -49 },
            { tag: "down 0.5 is no change", current: 199, previous: 200, percent: 0 },
            { tag: "a loss before, a gain now", current: 1000, previous: -500, percent: 100 },
            { tag: "a loss before and now", current: -100, previous: -500, percent: 0 },
            { tag: "from a gain to a loss", current: -100, previous: 100, percent: -200 },
            { tag: "food cost 32,50 against 30,00", current: 3250, previous: 3000, percent: 8 },
            { tag: "beyond 32 bits", current: 6000000000, previous: 4000000000, percent: 50 },
            { tag: "no previous value", current: 5, previous: null, percent: 100 },
            { tag: "undefined values", current: undefined, previous: undefined, percent: 0 },
            { tag: "a text is no number", current: "5 из 12", previous: 3, percent: -100 }
        ]
    }

    function test_percent(data) {
        const percent = Comparison.percentOf(data.current, data.previous)
        verify(!isNaN(percent))
        compare(percent, data.percent)
        // -0 would read "+-0%" in some formatters; the rule gives a plain 0.
        compare(1 / (percent === 0 ? percent : 1) > 0, true)
    }

    function test_badge_data() {
        return [
            { tag: "rise", percent: 13, text: "+13%", rise: true, word: "Больше" },
            { tag: "no change", percent: 0, text: "+0%", rise: true, word: "Больше" },
            { tag: "fall", percent: -50, text: "-50%", rise: false, word: "Меньше" },
            { tag: "steep fall", percent: -200, text: "-200%", rise: false, word: "Меньше" },
            { tag: "full rise", percent: 100, text: "+100%", rise: true, word: "Больше" }
        ]
    }

    function test_badge(data) {
        const row = createTemporaryObject(_row, _case, { isComparisonVisible: true, previousPeriodLabel: "1 дек", value: 0, previousValue: 0 })
        const line = findChild(row, "comparisonLine")
        line.percent = data.percent
        compare(line.badgeText, data.text)
        compare(line.isRise, data.rise)
        compare(String(line.badgeColor), data.rise ? "#64cc64" : "#ec4d74")
        compare(line.caption, data.word + ", чем 1 дек")
    }

    function test_rowPercentFollowsItsValues_data() {
        return [
            { tag: "five from nothing", value: 5, previous: 0, shown: true, percent: 100 },
            { tag: "halved", value: 50, previous: 100, shown: true, percent: -50 },
            { tag: "comparison off", value: 50, previous: 100, shown: false, percent: 0 },
            { tag: "null previous", value: 5, previous: null, shown: true, percent: 100 }
        ]
    }

    function test_rowPercentFollowsItsValues(data) {
        const row = createTemporaryObject(_row, _case, { isComparisonVisible: data.shown, value: data.value, previousValue: data.previous })
        compare(row.percent, data.percent)
        compare(findChild(row, "comparisonLine").visible, data.shown)
    }

    function test_rowHeights_data() {
        return [
            { tag: "plain", visible: true, comparison: false, height: 44, opacity: 1 },
            { tag: "with comparison", visible: true, comparison: true, height: 64, opacity: 1 },
            { tag: "hidden", visible: false, comparison: false, height: 0, opacity: 0 },
            { tag: "hidden with comparison", visible: false, comparison: true, height: 0, opacity: 0 }
        ]
    }

    function test_rowHeights(data) {
        const row = createTemporaryObject(_row, _case, { isVisisble: data.visible, isComparisonVisible: data.comparison })
        compare(row.height, data.height)
        compare(row.opacity, data.opacity)
        compare(row.visible, data.height > 0)
    }

    // Height changes animate: 200 ms, out-cubic, the row clipping what it grows over.
    function test_rowGrowsAndFolds() {
        const row = createTemporaryObject(_row, _case)
        verify(row.clip)
        row.isComparisonVisible = true
        verify(row.height < 64)
        tryCompare(row, "height", 64, Waits.hang)
        row.isVisisble = false
        verify(row.visible)
        tryVerify(() => row.height === 0, Waits.hang)
        tryCompare(row, "opacity", 0, Waits.hang)
        verify(!row.visible)
        row.isVisisble = true
        tryCompare(row, "height", 64, Waits.hang)
        verify(row.visible)
    }

    function test_rowValues_data() {
        return [
            { tag: "money", isMoney: true, value: 123456, previous: 5, shown: "1 234,56", previousShown: "0,05", currency: "₽" },
            { tag: "money beyond 32 bits", isMoney: true, value: 300000000000, previous: -123405, shown: "3 000 000 000,00", previousShown: "-1 234,05", currency: "₽" },
            { tag: "a count", isMoney: false, value: 7, previous: 3, shown: "7", previousShown: "3", currency: "" },
            { tag: "a ready text", isMoney: false, value: "5 из 12", previous: 0, shown: "5 из 12", previousShown: "0", currency: "" },
            { tag: "no value", isMoney: false, value: null, previous: null, shown: "", previousShown: "", currency: "" }
        ]
    }

    function test_rowValues(data) {
        const row = createTemporaryObject(_row, _case, { isMoney: data.isMoney, value: data.value, previousValue: data.previous, isComparisonVisible: true })
        compare(findChild(row, "value").text, data.shown)
        const line = findChild(row, "comparisonLine")
        compare(line.previousText, data.previousShown)
        compare(line.currency, data.currency)
    }

    function test_tile_data() {
        return [
            { tag: "food cost", value: 3250, previous: 3000, currency: "%", shown: "32,50", previousShown: "30,00 %" },
            { tag: "revenue beyond 32 bits", value: 987654321012, previous: 0, currency: "₽", shown: "9 876 543 210,12", previousShown: "0,00 ₽" },
            { tag: "a loss", value: -50000, previous: 100, currency: "₽", shown: "-500,00", previousShown: "1,00 ₽" }
        ]
    }

    function test_tile(data) {
        const tile = createTemporaryObject(_tile, _case, { value: data.value, previousValue: data.previous, currency: data.currency, percents: Comparison.percentOf(data.value, data.previous) })
        compare(findChild(tile, "value").text, data.shown)
        const line = findChild(tile, "comparisonLine")
        compare(line.visible, false)
        const plainHeight = tile.height
        tile.isComparsionVisible = true
        compare(line.visible, true)
        tryVerify(() => tile.height > plainHeight, Waits.hang)
        compare(findChild(tile, "previousValue").text, data.previousShown)
    }

    function test_tileBadge_data() {
        return [
            { tag: "rise", percents: 8, text: "+8%", colour: "#64cc64" },
            { tag: "flat", percents: 0, text: "+0%", colour: "#64cc64" },
            { tag: "fall", percents: -25, text: "-25%", colour: "#ec4d74" }
        ]
    }

    function test_tileBadge(data) {
        const tile = createTemporaryObject(_tile, _case, { percents: data.percents, isComparsionVisible: true })
        const badge = findChild(tile, "badge")
        compare(badge.text, data.text)
        compare(String(badge.color), data.colour)
    }

    function chips(selector) {
        const found = []
        for (let i = 0; i < selector.children.length; ++i) {
            if (selector.children[i].hasOwnProperty("isSelected"))
                found.push(selector.children[i])
        }
        return found
    }

    function test_selectorLayout() {
        const selector = createTemporaryObject(_selector, _case)
        waitForRendering(selector)
        const all = chips(selector)
        compare(all.length, 4)
        compare(all.map(chip => chip.text), ["День", "Неделя", "Месяц", "Год"])
        // The icon square, four chips and four gaps fill the row exactly.
        for (const chip of all) {
            compare(chip.width, (359 - 36) / 4)
            compare(chip.height, 28)
        }
        compare(all[3].x + all[3].width, 359)
        compare(selector.height, 28)
        selector.visible = false
        compare(selector.height, 0)
    }

    function test_selectorChipState_data() {
        return [
            { tag: "comparison off keeps every chip plain", on: false, name: "Неделя", selected: [false, false, false, false] },
            { tag: "week on", on: true, name: "Неделя", selected: [false, true, false, false] },
            { tag: "an unknown name", on: true, name: "Квартал", selected: [false, false, false, false] }
        ]
    }

    function test_selectorChipState(data) {
        const selector = createTemporaryObject(_selector, _case, { isComparisonVisible: data.on, selectedPeriodName: data.name })
        compare(chips(selector).map(chip => chip.isSelected), data.selected)
    }

    function test_selectorTaps() {
        const selector = createTemporaryObject(_selector, _case, { selectedPeriodName: "Неделя" })
        const selected = spyOn(selector, "comparisonPeriodSelected")
        const disabled = spyOn(selector, "comparisonDisabled")
        waitForRendering(selector)
        const [day, week, month] = chips(selector)
        mouseClick(week)
        compare(selected.count, 1)
        compare(selected.signalArguments[0][0], "Неделя")

        selector.isComparisonVisible = true
        waitForRendering(selector)
        mouseClick(month)
        compare(selected.count, 2)
        compare(selected.signalArguments[1][0], "Месяц")
        // The text of the chosen chip does nothing; only its cross switches the comparison off.
        mouseClick(week, 12, week.height / 2)
        compare(selected.count, 2)
        compare(disabled.count, 0)
        const cross = week.children[1].children[2]
        verify(cross.visible)
        mouseClick(cross)
        compare(disabled.count, 1)
        compare(selected.count, 2)
    }
}

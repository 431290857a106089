import QtQuick
import QtTest
import kp4Test
import kp4App

TestCase {
    id: _case

    name: "Chips"
    width: 375
    height: 812
    when: windowShown
    visible: true

    Component {
        id: _filterChip

        KPFilterChip {
            x: 20
            y: 20
            text: "Наличные"
        }
    }

    Component {
        id: _filterButton

        KPFilterButton {
            x: 10
            y: 10
            filterTitle: "Точки"
            filterDefaultValue: "Все"
        }
    }

    Component {
        id: _chipList

        ListView {
            width: 360
            height: 40
            orientation: ListView.Horizontal
            model: ["Основной", "Бар"]
            delegate: KPChip {
                required property string modelData

                statusName: modelData
            }
        }
    }

    Component {
        id: _chip

        KPChip {}
    }

    Component {
        id: _spy

        SignalSpy {}
    }

    function spyOn(target, signalName) {
        return createTemporaryObject(_spy, _case, { target: target, signalName: signalName })
    }

    function crossOf(chip) {
        const row = chip.children[1]
        return row.children[2]
    }

    // What a tap on the text and a tap on the cross emit, in each form of the chip.
    function test_filterChipRouting_data() {
        return [
            { tag: "plain", selected: false, action: false, onText: 1, onCross: 0, cross: false },
            { tag: "selected", selected: true, action: false, onText: 0, onCross: 1, cross: true },
            { tag: "action", selected: false, action: true, onText: 1, onCross: 0, cross: false },
            { tag: "action and selected", selected: true, action: true, onText: 0, onCross: 0, cross: false }
        ]
    }

    function test_filterChipRouting(data) {
        const chip = createTemporaryObject(_filterChip, _case, { isSelected: data.selected, isAction: data.action })
        const clicked = spyOn(chip, "clicked")
        const cross = crossOf(chip)
        compare(cross.visible, data.cross)
        waitForRendering(chip)
        mouseClick(chip, 14, chip.height / 2)
        compare(clicked.count, data.onText)
        if (data.cross) {
            mouseClick(cross)
            compare(clicked.count, data.onText + data.onCross)
        } else {
            mouseClick(chip, chip.width - 14, chip.height / 2)
            compare(clicked.count, 2 * data.onText)
        }
    }

    function test_filterChipColours_data() {
        return [
            { tag: "plain", selected: false, action: false, background: "#252525", text: "#ffffff" },
            { tag: "selected", selected: true, action: false, background: "#009cf3", text: "#ffffff" },
            { tag: "action", selected: false, action: true, background: "#252525", text: "#009cf3" },
            { tag: "both", selected: true, action: true, background: "#252525", text: "#009cf3" }
        ]
    }

    function test_filterChipColours(data) {
        const chip = createTemporaryObject(_filterChip, _case, { isSelected: data.selected, isAction: data.action })
        compare(String(chip._chipColor), data.background)
        compare(String(chip._textColor), data.text)
    }

    function test_filterChipWidth() {
        const chip = createTemporaryObject(_filterChip, _case)
        const textWidth = chip.children[1].children[1].width
        compare(chip.height, 28)
        compare(chip.width, textWidth + 24)
        chip.isSelected = true
        tryCompare(chip, "width", textWidth + 24 + 6 + 16, Waits.hang)
        chip.iconSource = "qrc:/icons/cafe-white.svg"
        tryCompare(chip, "width", textWidth + 24 + 2 * (6 + 16), Waits.hang)
    }

    function test_filterButtonDefault_data() {
        return [
            { tag: "null", value: null, isDefault: true, shown: "Все" },
            { tag: "empty text", value: "", isDefault: true, shown: "Все" },
            { tag: "the default itself", value: "Все", isDefault: true, shown: "Все" },
            { tag: "a choice", value: "Кафе на Ленина", isDefault: false, shown: "Кафе на Ленина" }
        ]
    }

    function test_filterButtonDefault(data) {
        const button = createTemporaryObject(_filterButton, _case, { filterValue: data.value })
        compare(button.isDefaultValueSelected, data.isDefault)
        const texts = button.children[0]
        compare(texts.children[0].text, "Точки:")
        compare(texts.children[1].text, data.shown)
        compare(String(button.color), data.isDefault ? "#252525" : "#009cf3")
        compare(String(button.children[1].source), data.isDefault ? "qrc:/icons/down-gray.svg" : "qrc:/icons/close-white.svg")
    }

    // Tap areas: the texts always open the picker; the icon opens it or resets the filter.
    function test_filterButtonAreas_data() {
        return [
            { tag: "default, texts", value: null, onIcon: false, select: 1, reset: 0 },
            { tag: "default, icon", value: null, onIcon: true, select: 1, reset: 0 },
            { tag: "chosen, texts", value: "Бар", onIcon: false, select: 1, reset: 0 },
            { tag: "chosen, cross", value: "Бар", onIcon: true, select: 0, reset: 1 }
        ]
    }

    function test_filterButtonAreas(data) {
        const button = createTemporaryObject(_filterButton, _case, { filterValue: data.value })
        const select = spyOn(button, "selectFilterClicked")
        const reset = spyOn(button, "resetFilterClicked")
        const icon = button.children[1]
        if (data.onIcon)
            mouseClick(icon)
        else
            mouseClick(button, 20, button.height / 2)
        compare(select.count, data.select)
        compare(reset.count, data.reset)
    }

    function test_filterButtonRightOfIconTakesNoTaps() {
        const button = createTemporaryObject(_filterButton, _case, { filterValue: "Бар" })
        const select = spyOn(button, "selectFilterClicked")
        const reset = spyOn(button, "resetFilterClicked")
        const icon = button.children[1]
        compare(button.width, button.children[0].width + 16 + 30)
        compare(icon.x, 16 + button.children[0].width + 8)
        mouseClick(button, button.width - 2, button.height / 2)
        compare(select.count + reset.count, 0)
    }

    function test_filterButtonFillWidth() {
        const orphan = createTemporaryObject(_filterButton, null, { isFillWidth: true })
        compare(orphan.width, 0)
        const button = createTemporaryObject(_filterButton, _case, { isFillWidth: true })
        compare(button.width, _case.width)
        compare(button.children[1].x, _case.width - 16 - 8)
    }

    // Half the home page's filter row: in the fill mode both texts show whole, neither wrapped
    // nor elided; a text longer than the room runs under the icon.
    function test_filterButtonFillModeKeepsTextsWhole_data() {
        return [
            { tag: "default", value: null, underIcon: false },
            { tag: "preset", value: "7 дней", underIcon: false },
            { tag: "custom period", value: "01.12.26-10.12.26", underIcon: false },
            { tag: "long point name", value: "Кофейня на Большой Конюшенной улице", underIcon: true }
        ]
    }

    function test_filterButtonFillModeKeepsTextsWhole(data) {
        const row = createTemporaryQmlObject("import QtQuick; Item { width: 186; height: 34 }", _case)
        const button = createTemporaryObject(_filterButton, row, { isFillWidth: true, fontPixelSize: 14, filterTitle: "Период", filterDefaultValue: "Сегодня", filterValue: data.value })
        const value = findChild(button, "filterValue")
        const title = button.children[0].children[0]
        compare(title.text, "Период:")
        verify(title.visible)
        compare(value.text, data.value === null ? "Сегодня" : data.value)
        verify(!value.truncated)
        compare(value.width, value.implicitWidth)
        compare(value.wrapMode, Text.NoWrap)
        compare(value.x, title.width + 4)
        const icon = button.children[1]
        compare(icon.x, button.width - 16 - 8)
        compare(value.mapToItem(button, value.width, 0).x > icon.x, data.underIcon)
    }

    function test_chipMarksTheCurrentEntry() {
        const list = createTemporaryObject(_chipList, _case)
        tryCompare(list, "count", 2, Waits.hang)
        const first = list.itemAtIndex(0)
        const second = list.itemAtIndex(1)
        compare(first.height, 40)
        compare(String(first.children[0].border.color), "#009cf3")
        compare(String(second.children[0].border.color), "#00000000")
        const width = second.width
        list.currentIndex = 1
        compare(String(first.children[0].border.color), "#00000000")
        compare(String(second.children[0].border.color), "#009cf3")
        compare(second.width, width)
    }

    function test_chipText_data() {
        return [
            { tag: "no count", name: "Бар", count: -1, expected: "Бар" },
            { tag: "negative count", name: "Бар", count: -5, expected: "Бар" },
            { tag: "zero", name: "Бар", count: 0, expected: "Бар 0" },
            { tag: "no name", name: "", count: 3, expected: " 3" }
        ]
    }

    function test_chipText(data) {
        const chip = createTemporaryObject(_chip, _case, { statusName: data.name, count: data.count })
        compare(chip.children[1].children[1].text, data.expected)
    }

    function test_chipDot() {
        const chip = createTemporaryObject(_chip, _case, { statusName: "Бар", height: 40 })
        const text = chip.children[1].children[1]
        const plainWidth = chip.width
        compare(plainWidth, text.width + 32)
        chip.color = "#64CC64"
        tryCompare(chip, "width", plainWidth + 16, Waits.hang)
        tryCompare(text, "x", 16, Waits.hang)
        chip.color = "transparent"
        tryCompare(chip, "width", plainWidth, Waits.hang)
    }

    function test_chipOutsideAList() {
        const chip = createTemporaryObject(_chip, _case, { statusName: "Бар" })
        compare(chip.height, 0)
        verify(!chip.isCurrentItem)
    }
}

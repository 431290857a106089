import QtQuick
import QtQuick.Controls
import QtTest
import kp4App

// One report block of each kind in a column as wide as the report page's (a 375-wide window
// less its margins), with the edge cases of the service's data.
TestCase {
    id: _case

    name: "AiReportBlock"
    width: 375
    height: 812
    when: windowShown
    visible: true

    Component {
        id: _column

        Column {
            width: 343
            spacing: 12

            property alias block: _block.block
            readonly property alias view: _block

            Rectangle {
                width: 343
                height: 10
            }

            AiReportBlock {
                id: _block

                width: 343
                block: null
            }

            Rectangle {
                objectName: "after"
                width: 343
                height: 10
            }
        }
    }

    function findAll(item, test, found) {
        found = found || []
        if (test(item))
            found.push(item)
        for (let i = 0; i < item.children.length; ++i)
            findAll(item.children[i], test, found)
        return found
    }

    function named(item, objectName) {
        return findAll(item, found => found.objectName === objectName && found.visible)
    }

    function labels(item) {
        return findAll(item, found => found instanceof Label && found.visible)
    }

    function texts(item) {
        return labels(item).map(label => label.text)
    }

    function make(block) {
        const column = createTemporaryObject(_column, _case, { block: block })
        verify(column !== null)
        return column
    }

    function test_unknownKindsTakeNoRoom_data() {
        return [
            { tag: "chart", block: { type: "chart", title: "График", items: [{ label: "a", value: 1 }] } },
            { tag: "no type", block: { title: "Без типа", items: ["a"] } },
            { tag: "type not text", block: { type: 5 } },
            { tag: "null block", block: null },
            { tag: "not an object", block: "kpi" }
        ]
    }

    function test_unknownKindsTakeNoRoom(data) {
        const column = make(data.block)
        compare(column.view.height, 0)
        verify(!column.view.visible)
        // The column spaces only what it shows: the next item follows at once.
        compare(findAll(column, item => item.objectName === "after")[0].y, 10 + 12)
    }

    function test_kpiCardsTwoToALine() {
        const column = make({ type: "kpi", title: "Не показывается", items: [
            { label: "Выручка", value: "148 250 ₽", delta: "+12%", deltaDir: "up" },
            { label: "Гости", value: "242" },
            { label: "Чеки", value: "398", delta: "−2%" }
        ] })
        const cards = named(column.view, "kpiCard")
        compare(cards.length, 3)
        const width = (343 - 8) / 2
        for (const card of cards)
            compare(card.width, width)
        compare(cards[0].x, 0)
        compare(cards[1].x, width + 8)
        compare(cards[0].y, cards[1].y)
        compare(cards[2].x, 0)
        compare(cards[2].y, cards[0].height + 8)
        // A card with a delta is taller; cards of one line align at their tops.
        verify(cards[0].height > cards[1].height)
        verify(texts(column.view).indexOf("Не показывается") < 0)
        compare(column.view.height, cards[2].y + cards[2].height)
    }

    function test_kpiDeltaColour_data() {
        return [
            { tag: "up", dir: "up", colour: Theme.colorGreenDark },
            { tag: "down", dir: "down", colour: Theme.colorRed },
            { tag: "flat", dir: "flat", colour: Theme.colorTextSecondary },
            { tag: "missing", dir: undefined, colour: Theme.colorTextSecondary },
            { tag: "other", dir: "sideways", colour: Theme.colorTextSecondary }
        ]
    }

    function test_kpiDeltaColour(data) {
        const item = { label: "Выручка", value: "1 000 ₽", delta: "+5%" }
        if (data.dir !== undefined)
            item.deltaDir = data.dir
        const column = make({ type: "kpi", items: [item] })
        const deltas = named(column.view, "kpiDelta")
        compare(deltas.length, 1)
        compare(deltas[0].text, "+5%")
        verify(Qt.colorEqual(deltas[0].color, data.colour), String(deltas[0].color))
    }

    function test_barFills_data() {
        return [
            { tag: "half and whole", values: [5, 10], fills: [343 / 2, 343], max: 10 },
            { tag: "nothing above zero", values: [0, -3], fills: [4, 4], max: 1 },
            { tag: "missing value", values: [undefined, 8], fills: [4, 343], max: 8 },
            { tag: "null value", values: [null, 8], fills: [4, 343], max: 8 },
            { tag: "text is no number", values: ["100", 5], fills: [4, 343], max: 5 },
            { tag: "true is no number", values: [true, 2], fills: [4, 343], max: 2 },
            { tag: "a tiny share still shows", values: [1, 1000], fills: [4, 343], max: 1000 }
        ]
    }

    function test_barFills(data) {
        const items = data.values.map((value, i) => {
            const item = { label: "Точка " + i, text: "₽ " + i }
            if (value !== undefined)
                item.value = value
            return item
        })
        const column = make({ type: "bars", title: "Выручка по точкам", items: items })
        compare(column.view.barsMax, data.max)
        const fills = named(column.view, "barFill")
        compare(fills.length, data.fills.length)
        for (let i = 0; i < fills.length; ++i)
            fuzzyCompare(fills[i].width, data.fills[i], 0.01, "bar " + i)
    }

    function test_barRowLayout() {
        const column = make({ type: "bars", items: [{ label: "Центр", value: 3 }, { label: "Вокзал", value: 6, text: "6 000 ₽" }] })
        const rows = named(column.view, "barRow")
        compare(rows.length, 2)
        // A bar without its text shows no value at the right.
        const first = labels(rows[0])
        compare(first.length, 2)
        compare(first.filter(label => label.text !== "").map(label => label.text), ["Центр"])
        const value = labels(rows[1]).find(label => label.text === "6 000 ₽")
        compare(value.x + value.width, rows[1].width)
        const name = labels(rows[1]).find(label => label.text === "Вокзал")
        compare(name.width, rows[1].width - value.width - 8)
        compare(rows[1].height, name.height + 12)
    }

    function test_tableWidths_data() {
        return [
            { tag: "four columns", columns: ["Блюдо", "Шт.", "Сумма", "Доля"], first: 79 },
            { tag: "five columns leave no room", columns: ["a", "b", "c", "d", "e"], first: 0 },
            { tag: "six columns never below zero", columns: ["a", "b", "c", "d", "e", "f"], first: 0 },
            { tag: "one column", columns: ["Блюдо"], first: 319 },
            { tag: "no columns", columns: [], first: 319 }
        ]
    }

    function test_tableWidths(data) {
        const column = make({ type: "table", title: "Топ", columns: data.columns, rows: [["x", "1", "2"]] })
        compare(column.view.tableContentWidth, 319)
        compare(column.view.tableFirstCellWidth, data.first)
        const cells = named(column.view, "tableCell")
        compare(cells[0].width, data.first)
        compare(cells[1].width, 72)
        compare(cells[1].x, data.first + 8)
    }

    function test_tableCells_data() {
        return [
            { tag: "null is empty, zero reads 0", row: ["Круассан", 0, null], cells: ["Круассан", "0", ""] },
            { tag: "missing is empty", row: [undefined, "", false], cells: ["", "", "false"] },
            { tag: "numbers as written", row: [1.5, -3, 1e21], cells: ["1.5", "-3", "1e+21"] },
            { tag: "an object as its JSON", row: [{ a: 1 }, [2]], cells: ["{\"a\":1}", "[2]"] },
            { tag: "markup is text", row: ["<b>Кофе</b>", "<img src='https://example.net/x.png'>"], cells: ["<b>Кофе</b>", "<img src='https://example.net/x.png'>"] }
        ]
    }

    function test_tableCells(data) {
        const column = make({ type: "table", title: "Топ", columns: ["Блюдо", "Шт.", "Сумма"], rows: [data.row] })
        const cells = named(column.view, "tableCell")
        compare(cells.map(cell => cell.text), data.cells)
        for (const cell of cells)
            compare(cell.textFormat, Text.PlainText)
    }

    function test_tableRowsShorterAndLonger() {
        const column = make({ type: "table", columns: ["Блюдо", "Шт.", "Сумма"], rows: [["Капучино"], ["Сырники", "96", "31 680 ₽", "лишняя", "ещё"], "не строка"] })
        const rows = named(column.view, "tableRow")
        compare(rows.length, 3)
        compare(named(rows[0], "tableCell").length, 1)
        const longer = named(rows[1], "tableCell")
        compare(longer.length, 5)
        compare(longer[4].width, 72)
        compare(longer[4].x, (319 - 2 * 80) + 8 + 3 * 80)
        verify(longer[4].x + longer[4].width > 319, "extra cells run past the box")
        compare(longer[1].horizontalAlignment, Text.AlignRight)
        compare(longer[0].horizontalAlignment, Text.AlignLeft)
        compare(named(rows[2], "tableCell").length, 0)
    }

    function test_tableWithoutRowsOrColumns() {
        let column = make({ type: "table", title: "Пусто", columns: ["Блюдо", "Шт."] })
        compare(named(column.view, "tableHeader").length, 1)
        compare(named(column.view, "tableRow").length, 0)
        compare(texts(column.view), ["Пусто", "Блюдо", "Шт."])

        column = make({ type: "table", title: "Без колонок", rows: [["Капучино", "214"]] })
        compare(named(column.view, "tableHeader").length, 0)
        const cells = named(column.view, "tableCell")
        compare(cells[0].width, 319)
        compare(cells.map(cell => cell.text), ["Капучино", "214"])
    }

    function test_emptyHeadingKeepsItsLine() {
        const titled = make({ type: "table", title: "Топ", columns: ["a"] })
        const untitled = make({ type: "table", columns: ["a"] })
        compare(untitled.view.height, titled.view.height)
    }

    function test_anomalyColours_data() {
        return [
            { tag: "crit", severity: "crit", note: Theme.colorRedLightest, stripe: Theme.colorRedNeutral },
            { tag: "warn", severity: "warn", note: Theme.colorOrangeLightest, stripe: Theme.colorOrange },
            { tag: "info", severity: "info", note: Theme.colorBrandLightest, stripe: Theme.colorBrand },
            { tag: "missing", severity: undefined, note: Theme.colorBrandLightest, stripe: Theme.colorBrand },
            { tag: "error is no severity", severity: "error", note: Theme.colorBrandLightest, stripe: Theme.colorBrand }
        ]
    }

    function test_anomalyColours(data) {
        const item = { text: "Возвратов больше обычного." }
        if (data.severity !== undefined)
            item.severity = data.severity
        const column = make({ type: "anomalies", title: "Не показывается", items: [item] })
        const notes = named(column.view, "anomalyNote")
        compare(notes.length, 1)
        verify(Qt.colorEqual(notes[0].color, data.note))
        const stripe = named(notes[0], "anomalyStripe")[0]
        verify(Qt.colorEqual(stripe.color, data.stripe))
        compare(stripe.height, notes[0].height - 16)
        const text = labels(notes[0])
        compare(text.map(label => label.text), ["Возвратов больше обычного."])
        verify(Qt.colorEqual(text[0].color, Theme.colorTextDark))
        compare(text[0].width, 343 - 34)
    }

    function test_lists_data() {
        return [
            { tag: "entries", items: ["Добавить бариста", 0, null], rows: ["Добавить бариста", "0", ""] },
            { tag: "items missing", items: undefined, rows: [] },
            { tag: "items not a list", items: "Добавить бариста", rows: [] }
        ]
    }

    function test_lists(data) {
        const block = { type: "list", title: "Что сделать" }
        if (data.items !== undefined)
            block.items = data.items
        const column = make(block)
        const rows = named(column.view, "listRow")
        compare(rows.map(row => labels(row)[1].text), data.rows)
        compare(texts(column.view)[0], "Что сделать")
        if (rows.length === 0)
            compare(column.view.height, labels(column.view)[0].height + 2)
    }

    // Whatever the service writes is shown as written, never as markup.
    function test_textsArePlain() {
        const markup = "<a href='https://example.net'>ссылка</a> <img src='https://example.net/x.png'>"
        for (const block of [
                 { type: "kpi", items: [{ label: markup, value: markup, delta: markup }] },
                 { type: "table", title: markup, columns: [markup], rows: [[markup]] },
                 { type: "bars", title: markup, items: [{ label: markup, text: markup, value: 1 }] },
                 { type: "list", title: markup, items: [markup] },
                 { type: "anomalies", items: [{ text: markup }] }]) {
            const column = make(block)
            const shown = labels(column.view).filter(label => label.text !== "•")
            verify(shown.length > 0, block.type)
            for (const label of shown) {
                compare(label.text, markup, block.type)
                compare(label.textFormat, Text.PlainText, block.type)
            }
        }
    }
}

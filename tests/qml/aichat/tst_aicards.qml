import QtQuick
import QtQuick.Controls
import QtTest
import kp4App

TestCase {
    id: _case

    name: "AiCards"
    width: 375
    height: 700
    when: windowShown
    visible: true

    Component {
        id: _askCard

        AiAskCard {
            width: 343
        }
    }

    Component {
        id: _planCard

        AiPlanCard {
            width: 343
        }
    }

    Component {
        id: _spy

        SignalSpy {}
    }

    function spyOn(target, signalName) {
        return createTemporaryObject(_spy, _case, { target: target, signalName: signalName })
    }

    function findAll(item, test, found) {
        found = found || []
        if (test(item))
            found.push(item)
        for (let i = 0; i < item.children.length; ++i)
            findAll(item.children[i], test, found)
        return found
    }

    function button(card, text) {
        return findAll(card, item => item.hasOwnProperty("contentWidth") && item.text === text)[0]
    }

    function chips(card) {
        return findAll(card, item => item.hasOwnProperty("ticked"))
    }

    // JSON with the keys of every object sorted: the same data however its keys were ordered.
    function canonical(value) {
        return JSON.stringify(value, (key, inner) => inner && typeof inner === "object" && !Array.isArray(inner)
                              ? Object.keys(inner).sort().reduce((sorted, name) => (sorted[name] = inner[name], sorted), {})
                              : inner)
    }

    function question(text, options, extra) {
        return Object.assign({ question: text, header: "", options: options.map(label => ({ label: label, description: "" })) }, extra)
    }

    // Taps, one [questionIndex, label] each, on the chips themselves.
    function tap(card, taps) {
        const all = chips(card)
        taps.forEach(([questionIndex, label]) => {
            const chip = all.find(item => item.label === label && item.parent.parent.index === questionIndex)
            mouseClick(chip)
        })
    }

    function test_answer_data() {
        const abc = ["A", "B", "C"]
        const multi = { multiSelect: true }
        return [
            { tag: "multi, in tick order", questions: [question("Что?", abc, multi)], taps: [[0, "B"], [0, "A"]], answer: "B, A" },
            { tag: "multi, unticked keeps its place", questions: [question("Что?", abc, multi)], taps: [[0, "A"], [0, "B"], [0, "A"], [0, "A"]], answer: "A, B" },
            { tag: "single moves the tick", questions: [question("Что?", abc)], taps: [[0, "A"], [0, "B"]], answer: "B" },
            { tag: "headers only with several questions", questions: [question("Где?", ["Зал"], { header: "Зал" }), question("Когда?", ["День", "Неделя"], { header: "Период" })], taps: [[1, "Неделя"]], answer: "Период: Неделя" },
            { tag: "lines in question order", questions: [question("Где?", ["Терраса"], { header: "Зал" }), question("Когда?", ["День"], { header: "Период" })], taps: [[1, "День"], [0, "Терраса"]], answer: "Зал: Терраса\nПериод: День" },
            { tag: "numeric labels first", questions: [question("Сколько?", ["x", "10", "2", "y"], multi)], taps: [[0, "y"], [0, "10"], [0, "x"], [0, "2"]], answer: "2, 10, y, x" },
            { tag: "labels as they are", questions: [question("Что?", ["a, b", "c\nd"], multi)], taps: [[0, "c\nd"], [0, "a, b"]], answer: "c\nd, a, b" },
            { tag: "object-like labels", questions: [question("Что?", ["__proto__", "constructor", "toString"], multi)], taps: [[0, "__proto__"], [0, "toString"], [0, "constructor"]], answer: "__proto__, toString, constructor" }
        ]
    }

    function test_answer(data) {
        const card = createTemporaryObject(_askCard, _case, { ask: { questions: data.questions } })
        const spy = spyOn(card, "answerClicked")
        tap(card, data.taps)
        const answer = button(card, "Ответить")
        verify(answer.enabled)
        mouseClick(answer)
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], data.answer)
    }

    function test_sameLabelTicksTogether() {
        const card = createTemporaryObject(_askCard, _case, { ask: { questions: [question("Что?", ["A", "A", "B"], { multiSelect: true })] } })
        const pair = chips(card).filter(chip => chip.label === "A")
        mouseClick(pair[0])
        verify(pair[0].ticked && pair[1].ticked)
        compare(card.buildAnswer(), "A")
        mouseClick(pair[1])
        verify(!pair[0].ticked && !pair[1].ticked)
        compare(card.hasAnySelection(), false)
    }

    function test_singleUntickDisablesAnswer() {
        const card = createTemporaryObject(_askCard, _case, { ask: { questions: [question("Что?", ["A", "B"], { header: "Вопрос 1" }), question("Где?", ["Зал"], { header: "Вопрос 2" })] } })
        const answer = button(card, "Ответить")
        verify(!answer.enabled)
        tap(card, [[0, "B"]])
        verify(answer.enabled)
        tap(card, [[0, "B"]])
        verify(!answer.enabled)
        tap(card, [[1, "Зал"], [0, "A"], [0, "A"]])
        verify(answer.enabled)
        compare(card.buildAnswer(), "Вопрос 2: Зал")
    }

    function test_newQuestionsUntickEverything() {
        const questions = [question("Что?", ["A", "B"], { multiSelect: true })]
        const card = createTemporaryObject(_askCard, _case, { ask: { questions: questions } })
        tap(card, [[0, "A"]])
        card.ask = { questions: questions }
        verify(chips(card).every(chip => !chip.ticked))
        verify(!button(card, "Ответить").enabled)
        compare(card.buildAnswer(), "")
    }

    function test_noQuestions() {
        const card = createTemporaryObject(_askCard, _case, { ask: {} })
        compare(card.questions, [])
        compare(chips(card).length, 0)
        verify(!button(card, "Ответить").enabled)
    }

    function test_chipLayout() {
        const longLabel = "Очень длинный вариант ответа, который не помещается в одну строку карточки никак"
        const card = createTemporaryObject(_askCard, _case, { ask: { questions: [{ question: "Что?", options: [{ label: "A", description: "первый" }, { label: longLabel, description: "" }] }] } })
        const [first, second] = chips(card)
        const texts = first.children[0]
        compare(texts.children[1].visible, true)
        compare(second.children[0].children[1].visible, false)
        compare(first.height, texts.height + 14)
        compare(second.width, 343 - 32)
        verify(second.children[0].children[0].lineCount > 1)
        compare(card.height, card.children[0].height + 32)
    }

    function test_planHeading_data() {
        return [
            { tag: "title", plan: { summary: { title: "Списание" }, operations: [] }, heading: "Списание" },
            { tag: "empty title", plan: { summary: { title: "" }, operations: [] }, heading: "План операций" },
            { tag: "no summary", plan: { operations: [] }, heading: "План операций" }
        ]
    }

    function test_planHeading(data) {
        const card = createTemporaryObject(_planCard, _case, { plan: data.plan })
        const labels = findAll(card, item => item instanceof Label && item.visible && item.parent === card.children[0])
        compare(labels[0].text, data.heading)
        compare(card.summaryLines, [])
    }

    function test_summaryLines() {
        const lines = [{ label: "Склад", value: "Основной" }, { label: "Позиций", value: 3 }, { value: "без подписи" }, { label: "Без значения" }, {}, { label: null, value: null }]
        const card = createTemporaryObject(_planCard, _case, { plan: { summary: { lines: lines }, operations: [] } })
        const shown = findAll(card, item => item instanceof Label && item.visible && item.color === Theme.colorTextSecondary).map(label => label.text)
        compare(shown, ["Склад: Основной", "Позиций: 3", "без подписи", "Без значения"])
        verify(shown.every(text => text.indexOf("undefined") < 0 && text.indexOf("null") < 0))
    }

    function test_operationBadges_data() {
        return [
            { tag: "create", operation: { kind: "create", label: "Списать" }, badge: "создать", color: Theme.colorGreenLightest, text: "Списать" },
            { tag: "update", operation: { kind: "update", name: "Остаток" }, badge: "изменить", color: Theme.colorBrandLightest, text: "Остаток" },
            { tag: "delete", operation: { kind: "delete", label: "", name: "Черновик" }, badge: "удалить", color: Theme.colorRedLightest, text: "Черновик" },
            { tag: "other kind", operation: { kind: "move", label: "Переместить" }, badge: "move", color: Theme.colorBrandLightest, text: "Переместить" },
            { tag: "inherited name", operation: { kind: "toString" }, badge: "toString", color: Theme.colorBrandLightest, text: "" },
            { tag: "no kind, no text", operation: {}, badge: "", color: Theme.colorBrandLightest, text: "" }
        ]
    }

    function test_operationBadges(data) {
        const card = createTemporaryObject(_planCard, _case, { plan: { operations: [data.operation] } })
        const row = findAll(card, item => item.hasOwnProperty("kind"))[0]
        const badge = row.children[0]
        compare(badge.children[0].text, data.badge)
        compare(badge.color, data.color)
        compare(badge.width, badge.children[0].width + 12)
        compare(badge.height, 20)
        compare(row.children[1].text, data.text)
        compare(row.children[1].textFormat, Text.PlainText)
    }

    function test_confirmHandsBackOperationsUnchanged() {
        const operations = [
            { kind: "create", label: "Списать молоко", productId: 42, quantity: 4.5, meta: { unit: "л" } },
            { kind: "move", name: "Перенос", from: "a", to: "b" }
        ]
        const card = createTemporaryObject(_planCard, _case, { plan: { operations: operations } })
        const confirmSpy = spyOn(card, "confirmClicked")
        const rejectSpy = spyOn(card, "rejectClicked")
        const confirm = button(card, "Подтвердить")
        const reject = button(card, "Отменить")
        compare(confirm.width, (343 - 32) / 2 - 4)
        verify(reject.x < confirm.x)
        mouseClick(confirm)
        compare(confirmSpy.count, 1)
        compare(canonical(confirmSpy.signalArguments[0][0]), canonical(operations))
        compare(confirmSpy.signalArguments[0][1], "")
        compare(rejectSpy.count, 0)
        mouseClick(reject)
        compare(rejectSpy.count, 1)
        compare(confirmSpy.count, 1)
    }

    // Whatever the service writes into a card is shown as it stands, tags and all.
    function test_serviceTextIsPlain_data() {
        const tagged = "<b>жирный</b> <img src=\"http://ai.example.net/x.png\">"
        return [
            { tag: "question card", component: _askCard, properties: { ask: { questions: [{ question: tagged, header: "", options: [{ label: tagged, description: tagged }] }] } }, count: 3 },
            { tag: "plan card", component: _planCard, properties: { plan: { summary: { title: tagged, lines: [{ label: tagged, value: tagged }] }, operations: [{ kind: tagged, label: tagged }] } }, count: 4 }
        ]
    }

    function test_serviceTextIsPlain(data) {
        const card = createTemporaryObject(data.component, _case, data.properties)
        const shown = findAll(card, item => item instanceof Text && item.visible && item.text.indexOf("<b>") >= 0)
        compare(shown.length, data.count)
        verify(shown.every(text => text.textFormat === Text.PlainText))
    }

    function test_emptyPlanStillConfirms() {
        const card = createTemporaryObject(_planCard, _case, { plan: { operations: [] } })
        const spy = spyOn(card, "confirmClicked")
        mouseClick(button(card, "Подтвердить"))
        compare(spy.signalArguments[0][0], [])
    }
}

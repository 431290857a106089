import QtQuick
import QtTest
import kp4Lib
import kp4Test

// The assistant's tab against the fake AI service: a question typed and its answer streamed
// in, a question of the assistant answered by ticking options, a plan confirmed, a file of an
// answer opened, and a report read from the reports list.
WalkCase {
    id: _case

    name: "WalkAssistant"

    readonly property string chatPath: "/api/chat/v2"

    // Signed in, on the assistant's tab once it is set up.
    function openAssistant() {
        const mainPage = signInByTyping()
        openTab(mainPage, "Агент")
        tryVerify(() => AppCore.aiChat.ready && !AppCore.aiChat.initializing, Waits.hang, "the assistant is not set up")
        verify(FakeOwnerApi.waitForIdle())
        const page = parts.chatPage(window)
        verify(page, "no chat page")
        return page
    }

    function findAll(item, test, found) {
        found = found || []
        if (test(item))
            found.push(item)
        for (let i = 0; i < item.children.length; ++i)
            findAll(item.children[i], test, found)
        return found
    }

    // The texts an item shows.
    function shownTexts(item) {
        return findAll(item, inner => typeof inner.text === "string" && typeof inner.font === "object" && shows(inner)).map(inner => inner.text)
    }

    // The text of the transcript's last row of that type, as it shows; of an answer, the text of
    // every row of it the list has made (its blocks, slices and pieces), in order.
    function lastRowText(page, type) {
        if (type === "assistant") {
            const parts = findAll(page, item => item.hasOwnProperty("blockRow") && item.hasOwnProperty("subRow") && shows(item))
            const last = parts.reduce((most, part) => Math.max(most, part.message), -1)
            return parts.filter(part => part.message === last && !part.footer)
                .sort((a, b) => a.parent.y - b.parent.y)
                .map(part => shownTexts(part).join(" ")).join(" ")
        }
        const rows = findAll(page, item => item.hasOwnProperty("maxBubbleWidth") && item.type === type && shows(item))
        if (rows.length === 0)
            return ""
        return shownTexts(rows[rows.length - 1]).join(" ")
    }

    // Typed into the chat's field key by key and sent with its button.
    function ask(page, question) {
        const input = parts.chatInput(page)
        const field = parts.findItem(input, item => item.hasOwnProperty("cursorPosition") && shows(item))
        typeInto(field, question)
        compare(input.text, question)
        tap(parts.findItem(input, item => item.hasOwnProperty("points") && item.type === "brand" && shows(item)), "send")
    }

    function test_1_streamedAnswer() {
        FakeAiService.setRunScript([
            { type: "status", data: { text: "Смотрю продажи…" } },
            { type: "token", data: { text: "Выручка за сегодня " } },
            { type: "token", data: { text: "выше, чем неделю назад." } },
            { type: "done", data: {} }
        ])
        const page = openAssistant()
        FakeAiService.holdStreams(1)
        ask(page, "How was today?")
        tryVerify(() => FakeAiService.heldStreams() === 1, Waits.hang, "no run started")
        compare(FakeAiService.bodiesOf("POST", chatPath).slice(-1)[0].message, "How was today?")
        tryVerify(() => lastRowText(page, "user").indexOf("How was today?") >= 0, Waits.hang, "the question does not show")
        // The run starts, says what it does, and its answer grows as its parts arrive.
        FakeAiService.releaseEvents(1)
        tryCompare(AppCore.aiChat, "busy", true, Waits.hang)
        FakeAiService.releaseEvents(1)
        tryVerify(() => textItem(page, "Смотрю продажи…") !== null, Waits.hang, "the status does not show")
        FakeAiService.releaseEvents(1)
        tryVerify(() => lastRowText(page, "assistant").indexOf("Выручка за сегодня") >= 0, Waits.hang, "the first part does not show")
        verify(lastRowText(page, "assistant").indexOf("неделю назад") < 0)
        verify(AppCore.aiChat.busy)
        // Every text of the window, the answer streaming in included, in the interface's family.
        compare(parts.textsNotIn(windowRoot(), "Onest"), [])
        FakeAiService.releaseEvents(10)
        tryVerify(() => !AppCore.aiChat.busy, Waits.hang, "the run did not end")
        tryVerify(() => lastRowText(page, "assistant").indexOf("Выручка за сегодня выше, чем неделю назад.") >= 0, Waits.hang, lastRowText(page, "assistant"))
        compare(parts.textsNotIn(windowRoot(), "Onest"), [])
    }

    function test_2_questionOfTheAssistant() {
        FakeAiService.setRunScript([{ type: "ask_user", data: { questions: [
            { header: "Период", question: "За какой период?", options: [{ label: "Неделя" }, { label: "Месяц" }] }
        ] } }])
        const page = openAssistant()
        ask(page, "Compare revenue")
        const card = parts.askCard(page)
        tryVerify(() => shows(card), Waits.hang, "no question card")
        tryVerify(() => textItem(card, "За какой период?") !== null, Waits.hang, "the question does not show")
        FakeAiService.setRunScript([{ type: "token", data: { text: "За месяц выручка выросла." } }, { type: "done", data: {} }])
        const starts = FakeAiService.bodiesOf("POST", chatPath).length
        tap(parts.findItem(card, item => item.hasOwnProperty("ticked") && item.label === "Месяц"), "Месяц")
        tapText(card, "Ответить")
        tryVerify(() => FakeAiService.bodiesOf("POST", chatPath).length === starts + 1, Waits.hang, "the answer was not sent")
        compare(FakeAiService.bodiesOf("POST", chatPath)[starts].message, "Месяц")
        tryVerify(() => !AppCore.aiChat.busy && lastRowText(page, "assistant").indexOf("За месяц выручка выросла.") >= 0, Waits.hang, "no answer")
        verify(!shows(card))
    }

    function test_3_planConfirmed() {
        const operations = [{ kind: "create", label: "Списать молоко 4,5 л" }]
        FakeAiService.setRunScript([{ type: "plan", data: { plan: { summary: { title: "Списание" }, operations: operations } } }])
        const page = openAssistant()
        ask(page, "Write off the milk")
        const card = parts.planCard(page)
        tryVerify(() => shows(card), Waits.hang, "no plan card")
        tryVerify(() => parts.findItem(card, item => String(item.text).indexOf("Списать молоко 4,5 л") >= 0 && shows(item)) !== null, Waits.hang, "the operation does not show")
        FakeAiService.setRunScript([{ type: "token", data: { text: "Списал." } }, { type: "done", data: {} }])
        const starts = FakeAiService.bodiesOf("POST", chatPath).length
        tapText(card, "Подтвердить")
        tryVerify(() => FakeAiService.bodiesOf("POST", chatPath).length === starts + 1, Waits.hang, "the plan was not confirmed")
        compare(FakeAiService.bodiesOf("POST", chatPath)[starts].confirm.operations[0].label, "Списать молоко 4,5 л")
        tryVerify(() => !AppCore.aiChat.busy && lastRowText(page, "assistant").indexOf("Списал.") >= 0, Waits.hang, "no answer")
        verify(!shows(card))
    }

    function test_4_fileOfAnAnswer() {
        FakeAiService.setRunScript([
            { type: "token", data: { text: "Выгрузил продажи." } },
            { type: "file", data: { fileId: "walk-file", name: "Продажи за неделю.xlsx" } },
            { type: "done", data: {} }
        ])
        const page = openAssistant()
        OpenedLinks.clear()
        ask(page, "Export sales")
        tryVerify(() => !AppCore.aiChat.busy, Waits.hang, "the run did not end")
        let name = null
        tryVerify(() => (name = textItem(page, "Продажи за неделю.xlsx")) !== null, Waits.hang, "the file does not show")
        tap(name, "the file")
        tryVerify(() => OpenedLinks.all().length === 1, Waits.hang, "the file did not open")
        compare(OpenedLinks.all()[0], "https://files.example.net/walk-file")
    }

    function test_5_report() {
        FakeAiService.setReports([{ id: "walk-report", kind: "daily", title: "Итоги дня", status: "ready",
                                    createdAt: new Date().toISOString(), readAt: null, hasSummary: true,
                                    summary: "Выручка выше обычного",
                                    blocks: [{ type: "list", title: "Что сделать", items: ["Заказать молоко"] }] }])
        const page = openAssistant()
        tryCompare(AppCore.aiChat, "unreadReports", 1, Waits.hang)
        tap(parts.findItem(page, item => item.hasOwnProperty("points") && String(item.source).indexOf("reciept") >= 0 && shows(item)), "the reports button")
        const reports = waitForTop(item => item.pageName === "aiReportsPage", "the reports page did not open")
        tapText(reports, "Итоги дня")
        const report = waitForTop(item => item.pageName === "aiReportPage", "the report did not open")
        for (const text of ["Выручка выше обычного", "Что сделать", "Заказать молоко"])
            tryVerify(() => parts.findItem(report, item => String(item.text).indexOf(text) >= 0 && shows(item)) !== null, Waits.hang, "no \"" + text + "\"")
        tryCompare(AppCore.aiChat, "unreadReports", 0, Waits.hang)
        back(report)
        back(reports)
        FakeAiService.setReports([])
    }
}

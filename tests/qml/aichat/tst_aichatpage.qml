import QtQuick
import QtQuick.Controls
import QtTest
import kp4App
import kp4Lib
import kp4Test

// The chat page in the real main page, driving the real assistant against the fake AI
// service. Every test starts signed in to "cafe" with the assistant not yet set up.
TestCase {
    id: _case

    name: "AiChatPage"
    width: 375
    height: 812
    when: windowShown
    visible: true

    readonly property string chatPath: "/api/chat/v2"
    // A wait for the assistant's runs that only a hang exceeds: under the sanitizers with every
    // core busy a run with its sign-in takes well over twenty seconds.
    readonly property int runMs: Waits.hang

    Component {
        id: _mainPage

        MainPage {
            width: _case.width
            height: _case.height
        }
    }

    Component {
        id: _probe

        Image {}
    }

    function findAll(item, test, found) {
        found = found || []
        if (test(item))
            found.push(item)
        for (let i = 0; i < item.children.length; ++i)
            findAll(item.children[i], test, found)
        return found
    }

    function find(item, test) {
        return findAll(item, test)[0] ?? null
    }

    // JSON with the keys of every object sorted: the same data however its keys were ordered.
    function canonical(value) {
        return JSON.stringify(value, (key, inner) => inner && typeof inner === "object" && !Array.isArray(inner)
                              ? Object.keys(inner).sort().reduce((sorted, name) => (sorted[name] = inner[name], sorted), {})
                              : inner)
    }

    function signIn(domain, user, password) {
        let done = false
        AppCore.auth(domain, user, password, () => done = true)
        tryVerify(() => done, Waits.hang, "sign-in to " + domain)
        verify(FakeOwnerApi.waitForIdle())
    }

    function init() {
        AppCore.logout()
        FakeOwnerApi.clearFaults()
        FakeAiService.setRunScript([{ type: "token", data: { text: "Ответ." } }, { type: "done", data: {} }])
        signIn("cafe", "owner@cafe.test", "secret")
        FakeOwnerApi.clearRequests()
        OpenedLinks.clear()
        NetworkLoads.clear()
    }

    function cleanup() {
        FakeAiService.releaseEvents(1000)
        tryVerify(() => !AppCore.aiChat.busy, runMs)
        verify(FakeOwnerApi.waitForIdle())
    }

    function openChat() {
        const main = createTemporaryObject(_mainPage, _case)
        main.openAgent()
        const page = find(main, item => item.hasOwnProperty("hasPendingAsk"))
        // The tab slides in: a click before it has arrived lands beside its buttons.
        tryVerify(() => Math.abs(page.mapToItem(main, 0, 0).x) < 1, runMs, "the assistant's tab in place")
        tryVerify(() => AppCore.aiChat.ready && !AppCore.aiChat.initializing, runMs, "assistant set up")
        verify(FakeOwnerApi.waitForIdle())
        // Conversations of earlier tests stay on the service: start a new one.
        const shown = AppCore.aiChat.currentConversationId
        AppCore.aiChat.newConversation()
        tryVerify(() => AppCore.aiChat.currentConversationId !== shown, runMs, "a new conversation")
        verify(FakeOwnerApi.waitForIdle())
        compare(AppCore.aiChat.messages.rowCount(), 0)
        return { main: main, page: page }
    }

    // The last transcript row as the model gives it.
    function lastRow() {
        const model = AppCore.aiChat.messages
        const count = model.rowCount()
        if (count === 0)
            return { type: "", isStreaming: false }
        const at = model.index(count - 1, 0)
        return { type: model.data(at, Qt.UserRole + 1), isStreaming: model.data(at, Qt.UserRole + 3) }
    }

    function list(page) {
        return find(page, item => item.hasOwnProperty("stickToBottom") && item.hasOwnProperty("cacheBuffer"))
    }

    function input(page) {
        return find(page, item => typeof item.submit === "function" && item.hasOwnProperty("uploading"))
    }

    function sendButton(page) {
        return find(input(page), item => item.hasOwnProperty("points") && item.type === "brand")
    }

    function send(page, text) {
        input(page).text = text
        mouseClick(sendButton(page))
    }

    function errorDialog(page) {
        for (let i = 0; i < page.data.length; ++i) {
            if (page.data[i].hasOwnProperty("body") && page.data[i].hasOwnProperty("overlayEnabled"))
                return page.data[i]
        }
        return null
    }

    function rowItems(page) {
        return findAll(list(page).contentItem, item => item.hasOwnProperty("maxBubbleWidth"))
    }

    // The rows of the last answer the list has made (its blocks, slices and pieces), in order.
    function answerParts(page) {
        const parts = findAll(list(page).contentItem, item => item.hasOwnProperty("blockRow") && item.hasOwnProperty("subRow"))
        const last = parts.reduce((most, part) => Math.max(most, part.message), -1)
        return parts.filter(part => part.message === last && !part.footer).sort((a, b) => a.parent.y - b.parent.y)
    }

    // The texts of the last answer the list has made, one per Markdown block, slice or piece, in
    // order.
    function answerTexts(page) {
        let texts = []
        for (const part of answerParts(page))
            texts = texts.concat(findAll(part, item => item.hasOwnProperty("hoveredLink") && item.wrapMode === Text.WrapAtWordBoundaryOrAnywhere && item.visible))
        return texts
    }

    function answerText(page) {
        const texts = answerTexts(page)
        return texts.length > 0 ? texts[texts.length - 1] : null
    }

    // What the last answer shows, all its blocks.
    function answerShown(page) {
        return answerTexts(page).map(text => text.text).join("\n\n")
    }

    // Sends a message and waits until the run of `script` has ended: by default with a
    // finished answer, else when `ended(page)` holds.
    function awaitAnswer(script, ended) {
        FakeAiService.setRunScript(script)
        const opened = openChat()
        send(opened.page, "Вопрос")
        const finished = ended ?? (() => lastRow().type === "assistant" && !lastRow().isStreaming)
        tryVerify(() => !AppCore.aiChat.busy && finished(opened.page), runMs, "the run ended")
        verify(FakeOwnerApi.waitForIdle())
        return opened
    }

    function test_activatesOnEveryTabSwitch() {
        const main = createTemporaryObject(_mainPage, _case)
        signIn("bar", "owner@bar.test", "barpass")
        verify(FakeOwnerApi.waitForIdle())
        compare(FakeAiService.paths(), [], "the page starts nothing before its tab is shown")
        main.openAgent()
        tryCompare(AppCore.aiChat, "ready", true, runMs)
        verify(FakeOwnerApi.waitForIdle())
        compare(FakeAiService.requestCount("/api/auth/init"), 1)
        const reports = FakeAiService.requestCount("/api/reports")
        verify(reports >= 1)
        for (let round = 1; round <= 2; ++round) {
            main.openHome()
            main.openAgent()
            verify(FakeOwnerApi.waitForIdle())
            compare(FakeAiService.requestCount("/api/reports"), reports + round)
        }
        compare(FakeAiService.requestCount("/api/auth/init"), 1)
        signIn("cafe", "owner@cafe.test", "secret")
    }

    function test_setsUpAgainAfterResetOnItsTab() {
        const opened = openChat()
        compare(FakeAiService.requestCount("/api/auth/init"), 1)
        // Another tenant resets the assistant while its tab stays current.
        signIn("bar", "owner@bar.test", "barpass")
        tryVerify(() => FakeAiService.requestCount("/api/auth/init") === 2, runMs)
        tryCompare(AppCore.aiChat, "ready", true, runMs)
        verify(!AppCore.aiChat.initializing)
        signIn("cafe", "owner@cafe.test", "secret")
        tryCompare(AppCore.aiChat, "ready", true, runMs)
        verify(opened.page)
    }

    function test_layoutFollowsTheController() {
        const page = openChat().page
        compare(list(page).parent.y, 48)
        const status = find(page, item => item instanceof Row && item.height === 20 && item.parent.spacing === 8)
        verify(!status.visible)
        FakeAiService.holdStreams(1)
        FakeAiService.setRunScript([{ type: "status", data: { text: "Смотрю продажи…" } }, { type: "done", data: {} }])
        send(page, "Выручка?")
        tryVerify(() => FakeAiService.heldStreams() === 1, runMs)
        FakeAiService.releaseEvents(1)
        tryCompare(AppCore.aiChat, "busy", true, runMs)
        const label = find(status, item => item instanceof Label)
        verify(status.visible)
        compare(label.text, "Ассистент думает…")
        FakeAiService.releaseEvents(1)
        tryCompare(label, "text", "Смотрю продажи…", runMs)
        FakeAiService.releaseEvents(10)
        tryCompare(AppCore.aiChat, "busy", false, runMs)
        verify(!status.visible)
    }

    function test_followsTheEndWhileStreaming() {
        const lines = []
        for (let i = 1; i <= 80; ++i)
            lines.push({ type: "token", data: { text: "Строка " + i + ".\n\n" } })
        FakeAiService.setRunScript(lines.concat([{ type: "done", data: {} }]))
        FakeAiService.holdStreams(1)
        const page = openChat().page
        const view = list(page)
        send(page, "Длинный ответ")
        tryVerify(() => FakeAiService.heldStreams() === 1, runMs)
        FakeAiService.releaseEvents(3)
        tryVerify(() => answerShown(page).indexOf("Строка 2.") >= 0, runMs)
        verify(view.contentHeight < view.height)
        compare(view.contentY, view.originY, "content shorter than the list stays where it is")

        FakeAiService.releaseEvents(40)
        tryVerify(() => answerShown(page).indexOf("Строка 42.") >= 0, runMs)
        tryVerify(() => view.contentHeight > view.height && view.atYEnd, runMs, "the end stays in view")

        mouseDrag(view, view.width / 2, view.height / 2, 0, 200)
        tryVerify(() => !view.moving, runMs)
        verify(!view.stickToBottom)
        const heldAt = view.contentY
        const height = view.contentHeight
        FakeAiService.releaseEvents(10)
        tryVerify(() => view.contentHeight > height, runMs)
        compare(view.contentY, heldAt, "the list stays where the user left it")

        mouseDrag(view, view.width / 2, view.height - 20, 0, -(view.contentHeight + view.height))
        tryVerify(() => !view.moving, runMs)
        verify(view.stickToBottom)
        // The rows the drag made on its way are laid out after it, some a frame: the list keeps
        // to its end as they take their heights.
        tryVerify(() => view.atYEnd, runMs, "at the end once the rows made on the way are laid out")
        const grown = view.contentHeight
        FakeAiService.releaseEvents(10)
        tryVerify(() => view.contentHeight > grown, runMs)
        tryVerify(() => view.atYEnd, runMs, "following resumed at the end")
    }

    // A block that closes as the next one begins changes its text once: it loses the typing
    // cursor as it takes its last words, and the new block carries the cursor.
    function test_closingBlockChangesItsTextOnce() {
        FakeAiService.setRunScript([{ type: "token", data: { text: "Выручка **выросла**" } },
                                    { type: "token", data: { text: " на 8%.\n\nГости" } },
                                    { type: "done", data: {} }])
        FakeAiService.holdStreams(1)
        const page = openChat().page
        send(page, "Вопрос")
        tryVerify(() => FakeAiService.heldStreams() === 1, runMs)
        FakeAiService.releaseEvents(2)
        tryVerify(() => answerTexts(page).length === 1 && answerTexts(page)[0].text.indexOf("выросла") >= 0, runMs)
        const first = answerTexts(page)[0]
        verify(first.text.indexOf("▍") >= 0, first.text)
        let changes = 0
        const counted = () => ++changes
        first.textChanged.connect(counted)
        FakeAiService.releaseEvents(1)
        tryVerify(() => answerTexts(page).length === 2, runMs)
        first.textChanged.disconnect(counted)
        compare(changes, 1)
        verify(first.text.indexOf("на 8%.") >= 0 && first.text.indexOf("▍") < 0, first.text)
        verify(answerTexts(page)[1].text.indexOf("Гости ▍") >= 0, answerTexts(page)[1].text)
        FakeAiService.releaseEvents(1)
        tryVerify(() => !AppCore.aiChat.busy && !lastRow().isStreaming, runMs)
        verify(answerShown(page).indexOf("▍") < 0, answerShown(page))
    }

    // The texts of the pieces the list has made of the last answer's blocks shown as text, in
    // order; each text's parent is its row.
    function plainPieces(page) {
        return answerParts(page).filter(part => part.piece).map(part => find(part, item => item.hasOwnProperty("hoveredLink") && item.textFormat === Text.PlainText))
    }

    // The last answer's text as the transcript's rows give it, made into items or not: its
    // pieces' texts joined, or its blocks' and slices' HTML.
    function answerRowsText(page, partOf) {
        const rows = list(page).model
        const last = rows.rowCount() - 1
        const role = name => Qt.UserRole + 64 + ["part", "message", "blockRow", "subRow", "text"].indexOf(name)
        const message = rows.data(rows.index(last, 0), role("message"))
        const texts = []
        for (let row = rows.rowOfMessage(message); row < last; ++row) {
            if (rows.data(rows.index(row, 0), role("part")) === partOf)
                texts.push(rows.data(rows.index(row, 0), role("text")))
        }
        return texts
    }

    // An open code fence too long to lay out on each flush shows as its text in pieces: they stack
    // to the text as it arrived, with the cursor after it, and a piece once full stays as it is.
    function test_longOpenBlockStreamsInPieces() {
        const tokens = []
        let code = "```sql\n"
        for (let token = 0; token < 40; ++token) {
            let text = ""
            for (let line = 0; line < 10; ++line)
                text += "select " + (token * 10 + line) + " as point, sum(revenue) from orders;\n"
            tokens.push({ type: "token", data: { text: token === 0 ? "```sql\n" + text : text } })
            code += text
        }
        FakeAiService.setRunScript(tokens.concat([{ type: "done", data: {} }]))
        FakeAiService.holdStreams(1)
        const page = openChat().page
        send(page, "Запрос")
        tryVerify(() => FakeAiService.heldStreams() === 1, runMs)
        // The run's start, then tokens.
        FakeAiService.releaseEvents(26)
        // Pieces given anew (the block as it turned to text) are shown a step a frame.
        const allShown = () => plainPieces(page).every(text => text.parent.shown)
        tryVerify(() => plainPieces(page).length >= 2 && allShown() && plainPieces(page).map(text => text.text).join("\n").indexOf("select 249 ") >= 0, runMs)
        // Read from its start, the first piece keeps its text element and text as the block grows.
        const view = list(page)
        view.stickToBottom = false
        view.positionViewAtBeginning()
        tryVerify(() => plainPieces(page).length > 0 && plainPieces(page)[0].parent.subRow === 0 && plainPieces(page)[0].parent.shown && plainPieces(page)[0].parent.laidOut, runMs, "the first piece shown")
        const first = plainPieces(page)[0]
        const firstText = first.text
        compare(first.textFormat, Text.PlainText)
        FakeAiService.releaseEvents(15)
        // Every piece shown in the end, made into an item or not: the text as it arrived.
        tryVerify(() => answerRowsText(page, TranscriptRows.PiecePart).join("\n") === code + " ▍", runMs, "the pieces")
        verify(plainPieces(page)[0] === first, "a full piece keeps its text element")
        compare(first.text, firstText)
        // Far below it, the rows the list left are released: it makes the rows it shows.
        verify(plainPieces(page).length < answerRowsText(page, TranscriptRows.PiecePart).length)
        view.positionViewAtEnd()
        tryVerify(() => allShown() && plainPieces(page).map(text => text.text).join("\n").indexOf("select 399 ") >= 0, runMs)
        view.stickToBottom = true
        FakeAiService.releaseEvents(10)
        tryVerify(() => !AppCore.aiChat.busy && !lastRow().isStreaming, runMs)
        // Ended, the code is laid out as Markdown once.
        tryVerify(() => answerShown(page).indexOf("select 399 as point") >= 0, runMs)
    }

    // The texts of the slices the list has made of the last answer's table, in the order of its
    // rows; each text's parent is its row.
    function tableSlices(page) {
        return answerParts(page).filter(part => part.slice).map(part => find(part, item => item.hasOwnProperty("hoveredLink") && item.textFormat === Text.RichText))
    }

    // A long table streams as a table in slices of its rows, each a row of the list: a slice once
    // full keeps its text element and text, the slices stack edge on edge as one table, and one
    // far above the view is released until the view comes to it.
    function test_longTableStreamsInSlices() {
        // Some 2 400 px of rows: more than the list keeps made above the view at its end, and
        // within what is laid out as a table at all.
        const tokens = [{ type: "token", data: { text: "| Точка | Выручка |\n|---|---:|\n" } }]
        for (let token = 0; token < 11; ++token) {
            let text = ""
            for (let row = 0; row < 10; ++row) {
                const point = token * 10 + row
                text += "| Точка " + point + " | " + (1000 * point) + " ₽ |\n"
            }
            tokens.push({ type: "token", data: { text: text } })
        }
        FakeAiService.setRunScript(tokens.concat([{ type: "done", data: {} }]))
        FakeAiService.holdStreams(1)
        const page = openChat().page
        const view = list(page)
        send(page, "Таблица")
        tryVerify(() => FakeAiService.heldStreams() === 1, runMs)
        // The run's start, then the head and four tokens of rows.
        FakeAiService.releaseEvents(6)
        tryVerify(() => tableSlices(page).length >= 2 && tableSlices(page).some(text => text.text.indexOf("Точка 39") >= 0), runMs)
        // Read from its top, the first slice keeps its text element and text as the table grows.
        view.stickToBottom = false
        view.positionViewAtBeginning()
        tryVerify(() => tableSlices(page).length > 0 && tableSlices(page)[0].parent.subRow === 0 && tableSlices(page)[0].text !== "", runMs, "the first slice made")
        const first = tableSlices(page)[0]
        const firstText = first.text
        compare(first.textFormat, Text.RichText)
        verify(firstText.indexOf("Точка 0") >= 0)
        FakeAiService.releaseEvents(15)
        tryVerify(() => !AppCore.aiChat.busy && !lastRow().isStreaming, runMs)
        // Identity: compare() of two items walks their properties, parents and children, without end.
        verify(tableSlices(page)[0] === first, "a full slice keeps its text element")
        compare(first.text, firstText)
        const html = answerRowsText(page, TranscriptRows.SlicePart)
        verify(html.length > tableSlices(page).length, "slices far below the view are not made")
        verify(html[html.length - 1].indexOf("Точка 109") >= 0)
        verify(html.every(text => text.indexOf("▍") < 0))
        // Each slice's text on the edge of the one above, once laid out (a slice made while the list
        // was away from its end waits for a frame): their border, spacing and border overlap.
        tryVerify(() => tableSlices(page).every(text => text.parent.laidOut), runMs, "the slices laid out")
        const slices = tableSlices(page)
        const top = text => text.mapToItem(view.contentItem, 0, 0).y
        for (let i = 1; i < slices.length; ++i)
            compare(top(slices[i]), top(slices[i - 1]) + slices[i - 1].height - 4, "slice " + i + " on the edge of the one above")
        // At the end of the answer the table's top is far above the view: released, and made again
        // when the view comes back to it.
        view.positionViewAtEnd()
        tryVerify(() => !tableSlices(page).some(text => text.parent.subRow === 0), runMs, "the first slice released")
        tryVerify(() => tableSlices(page).some(text => text.text.indexOf("Точка 109") >= 0), runMs, "the last slice laid out")
        view.positionViewAtBeginning()
        tryVerify(() => tableSlices(page).some(text => text.parent.subRow === 0 && text.text === firstText), runMs, "the first slice made again")
    }

    // The typing cursor follows a table's last slice while the answer streams, apart from the
    // slice's text: as the answer ends the slice keeps its text element and its text (it is not
    // laid out again), and only the cursor goes.
    function test_tableEndsAsItShowed() {
        let rows = "| Точка | Выручка |\n|---|---:|\n"
        for (let row = 0; row < 30; ++row)
            rows += "| Точка " + row + " | " + (1000 * row) + " ₽ |\n"
        FakeAiService.setRunScript([{ type: "token", data: { text: rows } }, { type: "done", data: {} }])
        FakeAiService.holdStreams(1)
        const page = openChat().page
        send(page, "Таблица")
        tryVerify(() => FakeAiService.heldStreams() === 1, runMs)
        // The run's start and the table.
        FakeAiService.releaseEvents(2)
        tryVerify(() => tableSlices(page).some(text => text.text.indexOf("Точка 29") >= 0), runMs)
        const slices = tableSlices(page)
        verify(slices.length >= 2, "the table in slices")
        const last = slices[slices.length - 1]
        const lastText = last.text
        const cursor = part => find(part, item => item.text === "\u258D")
        verify(slices.every(text => text.text.indexOf("▍") < 0), "no slice holds the cursor")
        verify(cursor(last.parent).visible, "the cursor after the last slice")
        verify(!cursor(slices[0].parent).visible)
        const height = last.parent.height
        FakeAiService.releaseEvents(1)
        tryVerify(() => !AppCore.aiChat.busy && !lastRow().isStreaming, runMs)
        verify(tableSlices(page)[tableSlices(page).length - 1] === last, "the last slice keeps its text element")
        compare(last.text, lastText)
        verify(!cursor(last.parent).visible)
        verify(last.parent.height < height, "the cursor's line goes with it")
    }

    function test_everyRowOfAnAnswerShowsWhole_data() {
        let table = "| Неделя | Выручка |\n|---|---:|\n"
        for (let row = 0; row < 60; ++row)
            table += "| Неделя " + row + " | " + (1000 + row) + " ₽ |\n"
        return [
            { tag: "a list between paragraphs", text: "За 7 дней:\n\n* «Кофейня»: 94 294,00 ₽\n* «Бистро»: 92 253,00 ₽\n\nВместе: 186 547,00 ₽" },
            { tag: "a table in slices", text: "По неделям:\n\n" + table + "\nИтог." }
        ]
    }

    // Each row the list draws of a streamed answer shows its text to its last line: no row's
    // bubble reaches over the row above or below it, whichever of them was made last.
    function test_everyRowOfAnAnswerShowsWhole(data) {
        const script = []
        for (let at = 0; at < data.text.length; at += 40)
            script.push({ type: "token", data: { text: data.text.slice(at, at + 40) } })
        const page = awaitAnswer(script.concat([{ type: "done", data: {} }])).page
        const view = list(page)
        waitForRendering(page, runMs)
        const shot = grabImage(page)
        const texts = answerParts(page).map(part => find(part, item => item.hasOwnProperty("hoveredLink") && item.visible && item.text !== "")).filter(text => {
            const top = text.mapToItem(view, 0, 0).y
            return top >= 0 && top + text.height <= view.height
        })
        verify(texts.length >= 2, texts.length)
        for (const text of texts) {
            // The band of the text's last line above its descenders holds glyphs or cell borders.
            const at = text.mapToItem(page, 0, 0)
            let ink = 0
            for (let y = Math.round(text.height) - 12; y < Math.round(text.height) - 6; ++y)
                for (let x = 0; x < text.width; ++x)
                    ink += Qt.colorEqual(shot.pixel(Math.round(at.x + x), Math.round(at.y + y)), Theme.colorBackgroundSecondary) ? 0 : 1
            verify(ink > 10, "the last line of row " + text.parent.blockRow + "." + text.parent.subRow + " drawn: " + ink)
        }
    }

    function test_answerHtmlAndImagesFetchNothing() {
        const page = awaitAnswer([
            { type: "token", data: { text: "<img src=\"http://ai.example.net/raw.png\"> <b>жирный</b>\n\n" } },
            { type: "token", data: { text: "![картинка](http://ai.example.net/markdown.png)\n\n" } },
            { type: "token", data: { text: "<iframe src=\"http://ai.example.net/frame\"></iframe><style>@import url(http://ai.example.net/s.css);</style>" } },
            { type: "done", data: {} }
        ]).page
        verify(answerShown(page).indexOf("картинка") >= 0)
        waitForRendering(page)
        // The counter is live on this engine: a real image load shows up in it.
        const probe = createTemporaryObject(_probe, _case, { source: "http://ai.example.net/probe.png" })
        tryVerify(() => NetworkLoads.count() > 0, runMs)
        compare(NetworkLoads.urls(), ["http://ai.example.net/probe.png"])
        compare(FakeAiService.paths().filter(path => path.endsWith(".png") || path.endsWith("/frame") || path.endsWith(".css")), [])
        verify(probe)
    }

    function test_userMessagesArePlainText() {
        const page = awaitAnswer([{ type: "token", data: { text: "**жирный**" } }, { type: "done", data: {} }]).page
        const user = rowItems(page).find(row => row.type === "user")
        const userText = find(user, item => item.hasOwnProperty("hoveredLink") && item.wrapMode === Text.WrapAtWordBoundaryOrAnywhere)
        compare(userText.textFormat, Text.PlainText)
        // The answer is laid out from the HTML of its Markdown: the emphasis is a format.
        compare(answerText(page).textFormat, Text.RichText)
        verify(answerText(page).text.indexOf("font-weight:700;\">жирный") >= 0)
        verify(answerText(page).text.indexOf("**") < 0)
    }

    // Where in the text the link of that address lies, by asking the text itself.
    function linkPoint(text, url) {
        for (let y = 2; y < text.height; y += 4) {
            for (let x = 2; x < text.width; x += 4) {
                if (text.linkAt(x, y) === url)
                    return { x: x, y: y }
            }
        }
        return null
    }

    function test_onlyWebLinksOpen_data() {
        return [
            { tag: "https", url: "https://help.example.net/a", opened: true, drawn: true },
            { tag: "http", url: "http://help.example.net/b", opened: true, drawn: true },
            { tag: "file", url: "file:///etc/passwd", opened: false, drawn: false },
            { tag: "javascript", url: "javascript:alert(1)", opened: false, drawn: false },
            { tag: "telephone", url: "tel:+70000000000", opened: true, drawn: true },
            { tag: "telephone with separators", url: "tel:+7 000 000-00-00", opened: false, drawn: false },
            { tag: "custom scheme", url: "kpnolva://order/1", opened: false, drawn: false }
        ]
    }

    function test_onlyWebLinksOpen(data) {
        const page = awaitAnswer([{ type: "token", data: { text: "См. [ссылку](" + data.url + ")." } }, { type: "done", data: {} }]).page
        const text = answerText(page)
        const point = linkPoint(text, data.url)
        // A link of another scheme is shown as text: nothing to tap.
        if (!data.drawn) {
            verify(!point, "the link is not drawn")
            compare(OpenedLinks.all(), [])
            return
        }
        verify(point, "the link is drawn")
        mouseClick(text, point.x, point.y)
        compare(OpenedLinks.all(), data.opened ? [data.url] : [])
        compare(errorDialog(page).opened, !data.opened)
        errorDialog(page).close()
    }

    // The rows take their lists from the model, not from script arrays: the pills still show.
    function test_sourcesOfAnAnswer() {
        const page = awaitAnswer([
            { type: "token", data: { text: "Ответ" } },
            { type: "sources", data: { sources: [{ title: "Продажи <b>за день</b>", url: "https://help.example.net/sales" }, { title: "Смены" }] } },
            { type: "done", data: {} }
        ], () => lastRow().type === "assistant" && !lastRow().isStreaming && AppCore.aiChat.messages.data(AppCore.aiChat.messages.index(AppCore.aiChat.messages.rowCount() - 1, 0), Qt.UserRole + 5).length === 2).page
        let pills = []
        tryVerify(() => (pills = findAll(list(page).contentItem, item => item.hasOwnProperty("clickable") && item.visible)).length === 2, runMs)
        compare(pills.map(pill => pill.children[0].text), ["📎 Продажи <b>за день</b> ↗", "📎 Смены"])
        compare(pills[0].children[0].textFormat, Text.PlainText)
        pills.forEach(pill => mouseClick(pill))
        compare(OpenedLinks.all(), ["https://help.example.net/sales"])
    }

    function test_ratingReachesTheService() {
        const page = awaitAnswer([{ type: "token", data: { text: "Ответ" } }, { type: "done", data: {} }]).page
        const runId = FakeAiService.lastRunId()
        // The user's row has thumbs too, hidden: the answer's are the shown ones.
        const thumbUp = find(list(page).contentItem, item => item.hasOwnProperty("value") && item.value === "up" && item.visible)
        verify(thumbUp)
        compare(thumbUp.emojiOpacity, 0.35)
        mouseClick(thumbUp)
        tryVerify(() => FakeAiService.bodiesOf("POST", "/api/runs/" + runId + "/feedback").length === 1, runMs)
        compare(FakeAiService.bodiesOf("POST", "/api/runs/" + runId + "/feedback")[0].value, "up")
        tryCompare(thumbUp, "emojiOpacity", 1, runMs)
        // A second click on the lit thumb takes the rating back.
        mouseClick(thumbUp)
        tryVerify(() => FakeAiService.bodiesOf("POST", "/api/runs/" + runId + "/feedback").length === 2, runMs)
        compare(FakeAiService.bodiesOf("POST", "/api/runs/" + runId + "/feedback")[1].value, null)
        tryCompare(thumbUp, "emojiOpacity", 0.35, runMs)
    }

    function test_planCard_data() {
        return [
            { tag: "confirm", button: "Подтвердить" },
            { tag: "reject", button: "Отменить" }
        ]
    }

    function test_planCard(data) {
        const operations = [
            { kind: "create", label: "Списать молоко", productId: 42, quantity: 4.5, extra: { unit: "л", ids: [1, 2] } },
            { kind: "transfer", name: "Перенос", from: "Склад 1", to: "Склад 2" }
        ]
        const page = awaitAnswer([{ type: "plan", data: { plan: { summary: { title: "Списание" }, operations: operations } } }], page => page.hasPendingPlan).page
        const card = find(page, item => item.hasOwnProperty("planOperations"))
        verify(page.hasPendingPlan)
        tryCompare(card, "visible", true, Waits.hang)
        const starts = FakeAiService.bodiesOf("POST", chatPath).length
        const paths = FakeAiService.paths().length
        mouseClick(find(card, item => item.hasOwnProperty("contentWidth") && item.text === data.button))
        verify(!card.visible)
        if (data.tag === "confirm") {
            tryVerify(() => FakeAiService.bodiesOf("POST", chatPath).length === starts + 1, runMs)
            const body = FakeAiService.bodiesOf("POST", chatPath)[starts]
            compare(canonical(body.confirm.operations), canonical(operations))
            compare(body.message, "")
        } else {
            verify(FakeOwnerApi.waitForIdle())
            compare(FakeAiService.paths().length, paths, "a rejection sends nothing")
        }
    }

    function test_answeringAQuestionSendsTheAnswer() {
        const questions = [
            { header: "Период", question: "За какой период?", options: [{ label: "Неделя" }, { label: "Месяц" }] },
            { header: "Точки", question: "Какие точки?", multiSelect: true, options: [{ label: "Центр" }, { label: "Вокзал" }] }
        ]
        const page = awaitAnswer([{ type: "ask_user", data: { questions: questions } }], page => page.hasPendingAsk).page
        const card = find(page, item => typeof item.toggleOption === "function")
        tryCompare(card, "visible", true, Waits.hang)
        // The answer's own run asks nothing, so the card stays gone.
        FakeAiService.setRunScript([{ type: "token", data: { text: "Сравниваю." } }, { type: "done", data: {} }])
        const starts = FakeAiService.bodiesOf("POST", chatPath).length
        for (const label of ["Месяц", "Вокзал", "Центр"])
            mouseClick(find(card, item => item.hasOwnProperty("ticked") && item.label === label))
        mouseClick(find(card, item => item.hasOwnProperty("contentWidth") && item.text === "Ответить"))
        tryVerify(() => FakeAiService.bodiesOf("POST", chatPath).length === starts + 1, runMs)
        compare(FakeAiService.bodiesOf("POST", chatPath)[starts].message, "Период: Месяц\nТочки: Вокзал, Центр")
        verify(!card.visible)
        tryVerify(() => !AppCore.aiChat.busy && lastRow().type === "assistant" && !lastRow().isStreaming, runMs)
        verify(!card.visible)
        verify(!page.hasPendingAsk)
    }

    // A conversation ending with a plan and a question: confirming the plan starts a run, and
    // the question card stays usable while it goes, saying nothing of waiting. Its answer is
    // sent as a steer of that run, and no run starts beside it.
    function test_questionAnsweredDuringARunSteersIt() {
        const operations = [{ kind: "create", label: "Списание", name: "x" }]
        FakeAiService.addConversation({ id: "c-ask-run", title: "Списание", updatedAt: "2026-01-15T10:00:00Z" }, [
            { role: "user", content: "Спиши молоко" },
            { role: "assistant", content: "Предлагаю план", blocks: { plan: { operations: operations }, ask: { question: "Со склада?", options: ["Бар", "Кухня"] } } }
        ])
        const page = openChat().page
        AppCore.aiChat.switchConversation("c-ask-run")
        tryVerify(() => page.hasPendingAsk && page.hasPendingPlan, runMs, "the plan and the question shown")
        const card = find(page, item => typeof item.toggleOption === "function")
        const planCard = find(page, item => item.hasOwnProperty("planOperations"))
        tryCompare(card, "visible", true, Waits.hang)
        FakeAiService.setRunScript([{ type: "token", data: { text: "Списано." } }, { type: "done", data: {} }])
        FakeAiService.holdStreams(1)
        const starts = FakeAiService.bodiesOf("POST", chatPath).length
        planCard.confirmClicked(planCard.planOperations, "")
        tryVerify(() => FakeAiService.heldStreams() === 1, runMs)
        FakeAiService.releaseEvents(2) // "start" and the first words
        tryVerify(() => lastRow().type === "assistant" && lastRow().isStreaming, runMs)
        tryCompare(planCard, "visible", false, Waits.hang)
        verify(AppCore.aiChat.busy)
        verify(card.visible && card.enabled)
        compare(findAll(card, item => item.visible && item.text === "Дождитесь окончания ответа").length, 0)
        // The plan card has gone from the column below the card: clicks land once it is laid out.
        verify(waitForItemPolished(card.parent, runMs))
        mouseClick(find(card, item => item.hasOwnProperty("ticked") && item.label === "Бар"))
        mouseClick(find(card, item => item.hasOwnProperty("contentWidth") && item.text === "Ответить"))
        tryVerify(() => FakeAiService.bodiesOf("POST", "/api/chat/v2/steer").length === 1, runMs)
        const steer = FakeAiService.bodiesOf("POST", "/api/chat/v2/steer")[0]
        compare(steer.message, "Бар")
        compare(steer.runId, FakeAiService.lastRunId())
        verify(!card.visible)
        FakeAiService.releaseEvents(10)
        tryVerify(() => !AppCore.aiChat.busy && !lastRow().isStreaming, runMs, "the run ended")
        compare(FakeAiService.bodiesOf("POST", chatPath).length, starts + 1, "only the confirmation started a run")
        compare(FakeAiService.bodiesOf("POST", chatPath)[starts].message, "")
        verify(!page.hasPendingAsk)
    }

    // Answering the question card is the user's turn as a sent message is: the list follows
    // the new answer to its end, also when the answer comes piece by piece after the tall card
    // has gone and left the short question in a list taller than it.
    function test_followsTheAnswerAfterACard_data() {
        return [{ tag: "a long question", before: 30 }, { tag: "a short question", before: 1 }]
    }

    function test_followsTheAnswerAfterACard(data) {
        const lines = count => {
            const tokens = []
            for (let i = 1; i <= count; ++i)
                tokens.push({ type: "token", data: { text: "Строка " + i + ".\n\n" } })
            return tokens
        }
        const options = ["Неделя", "Месяц", "Квартал", "Год"].map(label => ({ label: label, description: "последние дни" }))
        const points = ["Центр", "Вокзал", "Парк", "Набережная", "Рынок"].map(label => ({ label: label }))
        const questions = [{ header: "Период", question: "За какой период?", options: options },
                           { header: "Точки", question: "Какие точки?", multiSelect: true, options: points }]
        const page = awaitAnswer(lines(data.before).concat([{ type: "ask_user", data: { questions: questions } }]), page => page.hasPendingAsk).page
        const view = list(page)
        const card = find(page, item => typeof item.toggleOption === "function")
        tryCompare(card, "visible", true, Waits.hang)
        FakeAiService.setRunScript(lines(40).concat([{ type: "done", data: {} }]))
        FakeAiService.holdStreams(1)
        mouseClick(find(card, item => item.hasOwnProperty("ticked") && item.label === "Месяц"))
        mouseClick(find(card, item => item.hasOwnProperty("contentWidth") && item.text === "Ответить"))
        tryVerify(() => FakeAiService.heldStreams() === 1, runMs)
        for (let piece = 1; piece <= 42; ++piece) {
            const height = view.contentHeight
            FakeAiService.releaseEvents(1)
            if (piece > 2 && piece <= 41)
                tryVerify(() => view.contentHeight > height, runMs, "piece " + piece)
        }
        tryVerify(() => !AppCore.aiChat.busy && answerShown(page).indexOf("Строка 40.") >= 0, runMs, "the answer's run ended")
        tryVerify(() => !view.moving, runMs)
        verify(view.contentHeight > view.height)
        verify(view.stickToBottom, "still following")
        tryVerify(() => view.atYEnd, runMs, "the new answer's end in view")
    }

    // A message waits for its conversation to be created. If the turn ends without one, the
    // message was not sent and its text goes back into the input, before what was typed since;
    // any other error meanwhile leaves the input alone.
    function test_unsentTextComesBack_data() {
        const question = "Сколько гостей было вчера?"
        return [
            { tag: "refused", refusal: 409, dialog: "Достигнут лимит диалогов (3)", text: question, sent: false },
            { tag: "failed", refusal: 500, dialog: "Не удалось создать диалог", text: question, sent: false },
            { tag: "refused, typed meanwhile", refusal: 409, typed: "и позавчера", dialog: "Достигнут лимит диалогов (3)", text: question + "\nи позавчера", sent: false },
            { tag: "refused, two sent", refusal: 409, second: "и позавчера", dialog: "Достигнут лимит диалогов (3)", text: question + "\nи позавчера", sent: false },
            { tag: "switched away", switchTo: true, dialog: "", text: question, sent: false },
            { tag: "stopped", stop: true, dialog: "", text: question, sent: false },
            { tag: "other error meanwhile", link: "ftp://example.net/file", dialog: "Не удалось открыть ссылку", text: "", sent: true }
        ]
    }

    function test_unsentTextComesBack(data) {
        const page = openChat().page
        // The next account's list cannot be read, so no conversation is current.
        FakeAiService.refuseNext("/api/conversations", 500, { error: "сбой" })
        signIn("bar", "owner@bar.test", "barpass")
        tryCompare(AppCore.aiChat, "ready", true, runMs)
        verify(FakeOwnerApi.waitForIdle())
        compare(AppCore.aiChat.currentConversationId, "")
        if (data.refusal !== undefined)
            FakeAiService.refuseNext("/api/conversations", data.refusal, { limit: 3, error: "Слишком много диалогов" })
        const starts = FakeAiService.bodiesOf("POST", chatPath).length
        FakeAiService.hold("/api/conversations")
        send(page, "  Сколько гостей было вчера?  ")
        tryVerify(() => FakeAiService.bodiesOf("POST", "/api/conversations").length === 1, runMs)
        verify(AppCore.aiChat.busy)
        compare(input(page).text, "")
        if (data.second) {
            send(page, data.second)
            compare(input(page).text, "")
        }
        if (data.typed)
            input(page).text = data.typed
        if (data.switchTo)
            AppCore.aiChat.newConversation()
        if (data.stop)
            mouseClick(find(input(page), item => item.hasOwnProperty("points") && item.visible && item.source.toString().indexOf("cross-bold") >= 0 && item.size === "m"))
        if (data.link)
            AppCore.aiChat.openLink(data.link)
        FakeAiService.release("/api/conversations")
        tryCompare(AppCore.aiChat, "busy", !data.stop && data.sent, runMs)
        tryCompare(input(page), "text", data.text, runMs)
        verify(FakeOwnerApi.waitForIdle())
        const dialog = errorDialog(page)
        compare(dialog.opened, data.dialog !== "")
        if (data.dialog !== "") {
            compare(dialog.text, "AI-ассистент")
            compare(dialog.body, data.dialog)
            dialog.close()
        }
        compare(input(page).text, data.text)
        if (data.sent) {
            tryVerify(() => FakeAiService.bodiesOf("POST", chatPath).length === starts + 1, runMs)
            compare(FakeAiService.bodiesOf("POST", chatPath)[starts].message, "Сколько гостей было вчера?")
            tryCompare(AppCore.aiChat, "busy", false, runMs)
            compare(input(page).text, "")
        } else {
            compare(FakeAiService.bodiesOf("POST", chatPath).length, starts)
            compare(AppCore.aiChat.messages.rowCount(), 0)
        }
        signIn("cafe", "owner@cafe.test", "secret")
        tryCompare(AppCore.aiChat, "ready", true, runMs)
    }

    function test_errorShowsOverAnotherTab() {
        const opened = openChat()
        opened.main.openHome()
        AppCore.aiChat.openLink("ftp://example.net/file")
        const dialog = errorDialog(opened.page)
        tryCompare(dialog, "opened", true, Waits.hang)
        compare(dialog.text, "AI-ассистент")
        compare(dialog.body, "Не удалось открыть ссылку")
        AppCore.aiChat.openLink("javascript:void(0)")
        compare(dialog.body, "Не удалось открыть ссылку")
        dialog.close()
    }

    // A file's row of the dialog in a phone-wide window: the name, its size at the left and its
    // date at the right, in Russian, each whole and within the row, the size clear of the date.
    function checkRowText(row) {
        const labels = findAll(row, item => item instanceof Label && item.visible)
        compare(labels.length, 3, "the name, the size and the date")
        const [name, size, date] = labels
        compare(name.text, "tst_aicards.qml")
        verify(/^\d+,\d кБ$/.test(size.text), size.text)
        verify(/^\d\d\.\d\d\.\d{4} \d\d:\d\d$/.test(date.text), date.text)
        const left = label => label.mapToItem(row, 0, 0).x
        for (const label of labels) {
            verify(!label.truncated, label.text)
            verify(left(label) >= 0 && left(label) + label.width <= row.width, label.text + " within the row")
        }
        verify(left(size) + size.width < left(date), "the size clear of the date")
        verify(left(date) + date.width > row.width / 2, "the date at the right")
    }

    Component {
        id: _rowText

        KPFileDialogRowText {
            width: 300
            height: 60
            fileDetailRowWidth: 120
        }
    }

    Component {
        id: _fileRow

        QtObject {
            property string fileName
            property bool fileIsDir: false
            property real fileSize: 2048
            property date fileModified: new Date(2026, 0, 15, 9, 30)
            property int spacing: 8
            property font font: Qt.font({ pixelSize: 16 })
            property QtObject icon: QtObject {
                property int width: 16
                property int height: 16
                property url source
                property color color: "black"
            }
        }
    }

    // A file's name shows as it is spelled, markup and all: it lays out as a plain name does.
    function test_fileDialogRowTextIsPlain() {
        const texts = name => {
            const row = createTemporaryObject(_rowText, _case, { delegate: createTemporaryObject(_fileRow, _case, { fileName: name }) })
            return findAll(row, item => item instanceof Label)
        }
        const markup = "<font color=red size=7>счёт</font>.pdf"
        const shown = texts(markup)
        const plain = texts("счёт.pdf")
        compare(shown.length, 3)
        for (const label of shown)
            compare(label.textFormat, Text.PlainText, label.text)
        compare(shown[0].text, markup)
        compare(shown[0].implicitHeight, plain[0].implicitHeight)
        verify(shown[0].implicitWidth > plain[0].implicitWidth * 2, "the tags are shown")
    }

    function test_fileDialog_data() {
        return [
            { tag: "accepted", accept: true },
            { tag: "cancelled", accept: false }
        ]
    }

    // The dialog as the user sees it (Qt's own Quick dialog, since there is no platform one
    // here): open it with the attach button, pick a file of this folder by a click on its row,
    // then the accept or the reject button.
    function test_fileDialog(data) {
        const page = openChat().page
        let dialog = null
        for (let i = 0; i < page.data.length; ++i) {
            if (page.data[i].hasOwnProperty("selectedFile") && page.data[i].hasOwnProperty("fileMode"))
                dialog = page.data[i]
        }
        compare(dialog.title, "Прикрепить файл")
        compare(dialog.fileMode, 0, "one existing file")
        const attach = find(input(page), item => item.hasOwnProperty("points") && item.source.toString().indexOf("plus-blue") >= 0)
        mouseClick(attach)
        tryCompare(dialog, "visible", true, Waits.hang)
        dialog.currentFolder = Qt.resolvedUrl(".")
        const chosen = Qt.resolvedUrl("tst_aicards.qml")
        const overlay = page.Overlay.overlay
        let row = null
        tryVerify(() => (row = find(overlay, item => item.visible && item.hasOwnProperty("file") && String(item.file) === String(chosen))) !== null, runMs, "the folder is listed")
        checkRowText(row)
        mouseClick(row)
        const box = find(overlay, item => item.visible && item instanceof DialogButtonBox)
        const button = box.standardButton(data.accept ? DialogButtonBox.Open : DialogButtonBox.Cancel)
        verify(button, "the dialog's button")
        // Qt's own texts read Russian under the tests' system locale (LANG=C.UTF-8, English),
        // as in the application.
        compare(box.standardButton(DialogButtonBox.Open).text, "Открыть")
        compare(box.standardButton(DialogButtonBox.Cancel).text, "Отмена")
        const footer = box.parent
        compare(findAll(footer, item => item instanceof Label).map(label => label.text).sort(), ["Имя файла", "Фильтр"])
        mouseClick(button)
        tryCompare(dialog, "visible", false, Waits.hang)
        verify(FakeOwnerApi.waitForIdle())
        tryCompare(AppCore.aiChat, "uploadingAttachment", false, runMs)
        verify(!errorDialog(page).opened, errorDialog(page).body)
        compare(FakeAiService.requestCount("/api/files"), data.accept ? 1 : 0)
        compare(AppCore.aiChat.pendingAttachments.map(file => file.name), data.accept ? ["tst_aicards.qml"] : [])
        if (data.accept) {
            tryVerify(() => find(input(page), item => item.hasOwnProperty("attachment") && item.visible) !== null, runMs)
            compare(find(input(page), item => item.hasOwnProperty("attachment")).text, "📎 tst_aicards.qml")
            const cross = find(input(page), item => item.hasOwnProperty("points") && item.size === "xxs")
            mouseClick(cross)
            compare(AppCore.aiChat.pendingAttachments, [])
        }
    }
}

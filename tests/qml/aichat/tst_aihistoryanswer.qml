import QtQuick
import kp4App
import kp4Lib
import kp4Test
import "../aireports"

// A conversation whose answer is thousands of tiny paragraphs, opened from the history on the
// chat page of the real window against the fake AI service. The page makes items only for the
// rows it shows and the runs of rows between them that lie in its cache, shows the answer's end
// first and the rest a step a frame, and what the owner reads further up stays where it is while
// the rows above it arrive; another conversation opened after reading further up opens at its
// end. A block of hundreds of KB shown as text is laid out the same way, its pieces a step a
// frame.
AssistantWindowCase {
    id: _case

    name: "AiHistoryAnswer"
    width: 375
    height: 812
    visible: true

    readonly property string answer: "Разбор по дням.\n\n" + "пK\n\n".repeat(4000) + "Итог недели."
    property int serial: 0

    // The answer's parts the page made items of.
    function partItems(app) {
        return findAll(transcript(app).contentItem, item => item.hasOwnProperty("blockRow") && item.hasOwnProperty("subRow"))
    }

    // The answer's rows (blocks, runs of blocks not shown yet) the page made items of.
    function rowItems(app) {
        return partItems(app).filter(item => !item.piece && !item.slice && !item.footer)
    }

    // The pieces of the rows shown as text the page made items of.
    function pieceItems(app) {
        return partItems(app).filter(item => item.piece)
    }

    // The transcript's rows of pieces, made into items or not, and those of them shown.
    function pieceRows(app, shownOnly) {
        const rows = transcript(app).model
        const role = name => Qt.UserRole + 64 + ["part", "message", "blockRow", "subRow", "text", "shown"].indexOf(name)
        let count = 0
        for (let row = 0; row < rows.rowCount(); ++row) {
            const at = rows.index(row, 0)
            if (rows.data(at, role("part")) === TranscriptRows.PiecePart && (!shownOnly || rows.data(at, role("shown"))))
                ++count
        }
        return count
    }

    // The characters of the pieces shown, which the page has laid out.
    function piecesLaidOut(app) {
        return pieceItems(app).reduce((sum, item) => sum + (item.shown ? item.text.length : 0), 0)
    }

    // The answer's texts the list draws, in its viewport.
    function textsInView(app) {
        const list = transcript(app)
        let texts = []
        for (const part of partItems(app))
            texts = texts.concat(findAll(part, item => item.hasOwnProperty("hoveredLink") && item.visible && item.text !== ""))
        return texts.filter(text => {
            const top = text.mapToItem(list, 0, 0).y
            return top + text.height > 0 && top < list.height
        })
    }

    // Centres the view on the middle row of the last answer.
    function centreOnTheAnswer(app) {
        const list = transcript(app)
        const first = list.model.rowOfMessage(lastAnswer().row)
        list.positionViewAtIndex((first + list.model.rowCount() - 1) >> 1, ListView.Center)
    }

    function open(app) {
        fromHistory("long-" + (++serial), "Длинный ответ", answer)
    }

    function test_opensAtItsEndMakingFewItems() {
        const app = openAssistant()
        open(app)
        const blocks = lastAnswer().blocks
        const list = transcript(app)
        // Some items, not one a row: the answer is more than a hundred rows.
        tryVerify(() => rowItems(app).length > 1, Waits.hang, "the rows")
        verify(rowItems(app).length < 40, rowItems(app).length)
        tryVerify(() => textsInView(app).some(text => text.text.indexOf("Итог недели.") >= 0), Waits.hang, "the end in view")
        tryVerify(() => !blocks.pending, Waits.hang, "every row shown")
        verify(blocks.rowCount() > 100, blocks.rowCount())
        compare(rowItems(app).filter(item => !item.shown).length, 0)
        // The answer is its rows: no one item holds it.
        verify(findAll(list.contentItem, item => item.hasOwnProperty("maxBubbleWidth") && item.type === "assistant").length === 0)
        tryVerify(() => list.atYEnd, Waits.hang, "held on its end")
        verify(textsInView(app).some(text => text.text.indexOf("Итог недели.") >= 0))
        // Its start is drawn when the owner scrolls to it.
        list.stickToBottom = false
        list.positionViewAtBeginning()
        waitForRendering(app.chat)
        tryVerify(() => textsInView(app).some(text => text.text.indexOf("Разбор по дням.") >= 0), Waits.hang, "the start in view")
    }

    // Scrolled into the middle while the rows above and below still arrive: the row at the top of
    // the viewport stays where it is on the screen, and the rows there are shown first.
    function test_whatIsReadStaysWhereItIs() {
        const app = openAssistant()
        open(app)
        const blocks = lastAnswer().blocks
        const list = transcript(app)
        tryVerify(() => rowItems(app).length > 2, Waits.hang, "the rows")
        verify(blocks.pending)
        list.stickToBottom = false
        centreOnTheAnswer(app)
        tryVerify(() => textsInView(app).length > 0, Waits.hang, "rows shown where the owner is")
        const read = textsInView(app)[0]
        const top = read.mapToItem(list, 0, 0).y
        const text = read.text
        tryVerify(() => !blocks.pending, Waits.hang, "every row shown")
        waitForRendering(app.chat)
        compare(read.text, text)
        fuzzyCompare(read.mapToItem(list, 0, 0).y, top, 1)
    }

    function test_aBlockShownAsTextIsLaidOutAStepAFrame_data() {
        return [
            { tag: "an open fence with blank lines", text: "Разбор.\n\n```sql\n" + "select 1;\n\n".repeat(12000) + "select 2;", end: "select 2;" },
            { tag: "image lines", text: "Фото.\n\n" + "![a](b)\n".repeat(32000) + "\nИтог.", end: "Итог." },
            { tag: "a line without spaces", text: "Начало.\n\n" + "*_".repeat(64000) + "*Конец", end: "*Конец" }
        ]
    }

    // Opened from the history, a block of some hundred KB shown as text is laid out a step a frame,
    // its end first: no frame lays out more than a few pieces (all of it at once took 100 ms to
    // a second), and every piece is shown in the end.
    function test_aBlockShownAsTextIsLaidOutAStepAFrame(data) {
        const app = openAssistant()
        let laidOut = 0
        let mostInAFrame = 0
        const window = app.chat.Window.window
        const frame = () => {
            const now = piecesLaidOut(app)
            mostInAFrame = Math.max(mostInAFrame, now - laidOut)
            laidOut = now
        }
        window.frameSwapped.connect(frame)
        fromHistory("text-" + (++serial) + "-" + data.tag.length, "Длинный текст", data.text)
        const blocks = lastAnswer().blocks
        tryVerify(() => textsInView(app).some(text => text.text.indexOf(data.end) >= 0), Waits.hang, "the end in view")
        tryVerify(() => !blocks.pending, Waits.hang, "every piece shown")
        waitForRendering(app.chat)
        window.frameSwapped.disconnect(frame)
        // Every piece shown, of which the page made only those in its cache.
        verify(pieceRows(app, false) > 20, pieceRows(app, false))
        compare(pieceRows(app, true), pieceRows(app, false))
        compare(pieceItems(app).filter(item => !item.shown).length, 0)
        verify(pieceItems(app).length < pieceRows(app, false), pieceItems(app).length)
        verify(laidOut > 0, laidOut)
        verify(mostInAFrame <= 32768, mostInAFrame)
    }

    // Scrolled into such a block while its pieces still arrive: the piece at the top of the
    // viewport stays where it is on the screen.
    function test_whatIsReadOfABlockShownAsTextStaysWhereItIs() {
        const app = openAssistant()
        fromHistory("lines-" + (++serial), "Длинный текст", "Фото.\n\n" + "![a](b)\n".repeat(32000) + "\nИтог.")
        const blocks = lastAnswer().blocks
        const list = transcript(app)
        tryVerify(() => pieceItems(app).length > 0, Waits.hang, "the pieces")
        verify(blocks.pending)
        list.stickToBottom = false
        centreOnTheAnswer(app)
        tryVerify(() => textsInView(app).length > 0, Waits.hang, "pieces shown where the owner is")
        const read = textsInView(app)[0]
        const top = read.mapToItem(list, 0, 0).y
        const text = read.text
        verify(blocks.pending)
        tryVerify(() => !blocks.pending, Waits.hang, "every piece shown")
        waitForRendering(app.chat)
        compare(read.text, text)
        fuzzyCompare(read.mapToItem(list, 0, 0).y, top, 1)
    }

    // Read further up in one conversation, the owner opens another from the history: it opens
    // at its end, not at its top where the list was left.
    function test_anotherConversationOpensAtItsEnd() {
        const app = openAssistant()
        open(app)
        const list = transcript(app)
        tryVerify(() => !lastAnswer().blocks.pending, Waits.hang, "every row shown")
        tryVerify(() => list.atYEnd, Waits.hang, "held on its end")
        // Where a move by the owner leaves it: let go of the end, at the top.
        list.stickToBottom = false
        list.positionViewAtBeginning()
        waitForRendering(app.chat)
        verify(!list.atYEnd)

        fromHistory("other-" + (++serial), "Другой разбор", "Начало другого.\n\n" + "пK\n\n".repeat(400) + "Конец другого.")
        tryVerify(() => textsInView(app).some(text => text.text.indexOf("Конец другого.") >= 0), Waits.hang, "the end in view")
        tryVerify(() => !lastAnswer().blocks.pending, Waits.hang, "every row shown")
        tryVerify(() => list.atYEnd, Waits.hang, "held on its end")
        verify(list.stickToBottom)
        verify(!textsInView(app).some(text => text.text.indexOf("Начало другого.") >= 0))
    }

    // A conversation of long answers whose every row is shown at once, while the list keeps to
    // its end: the list goes to its end once a frame, after the frame's layout, so no frame
    // holds more of the answers' items than the viewport and its cache take. Moved there each
    // time the content's height changed inside a layout, the list let go of its items and made
    // a viewport's worth again at every new estimate of the end: one frame made hundreds of
    // them, alive until it was done, and the script engine keeps room for every binding they
    // had for as long as it runs.
    function test_rowsShownAtOnceMakeAViewportOfItems() {
        const app = openAssistant()
        const section = "## Раздел\n\nТочка выросла на треть, см. отчёт по выручке.\n\n| Точка | Выручка |\n|---|---:|\n| Вокзал | 120 ₽ |\n\n"
        let messages = []
        for (let answer = 0; answer < 4; ++answer)
            messages.push({ role: "user", content: "Вопрос " + answer }, { role: "assistant", content: section.repeat(150) })
        FakeAiService.addConversation({ id: "many", title: "Много ответов", updatedAt: "2026-01-15T10:00:00Z" }, messages)
        AppCore.aiChat.switchConversation("many")
        const model = AppCore.aiChat.messages
        tryVerify(() => AppCore.aiChat.currentConversationId === "many" && model.rowCount() === 8, Waits.hang, "the history shown")
        const list = transcript(app)
        tryVerify(() => list.atYEnd && partItems(app).length > 0, Waits.hang, "held on its end")
        const window = list.Window.window
        let most = 0
        const count = () => most = Math.max(most, LiveObjects.count("AiAnswerPart_QML"))
        window.afterAnimating.connect(count)
        for (let row = 1; row < 8; row += 2) {
            const blocks = model.data(model.index(row, 0), Qt.UserRole + 10)
            while (blocks.pending)
                blocks.step()
        }
        verify(list.model.rowCount() > 1000, list.model.rowCount())
        waitForRendering(app.chat)
        tryVerify(() => list.atYEnd, Waits.hang, "held on its end")
        waitForRendering(app.chat)
        window.afterAnimating.disconnect(count)
        // What the list holds at rest, a few times over (the items a frame let go of and those
        // made in their place); before, a frame held the whole last answer's rows, some 300.
        verify(most <= 5 * partItems(app).length, most + " items in a frame, " + partItems(app).length + " at rest")
    }
}

import QtQuick
import kp4App
import kp4Lib
import kp4Test
import "../aireports"

// The chat page of the real window against the fake AI service, given answers as a hostile
// service would write them: images named every way Markdown can, in every kind of block, and
// links of every scheme. The page asks for no address, and only web and telephone links are
// drawn as links, whether the answer streams in, comes at once or from the history.
AssistantWindowCase {
    id: _case

    name: "AiAnswerLoads"
    width: 375
    height: 812
    visible: true

    readonly property string address: "https://tracker.example/p.png"
    property int serial: 0

    Component {
        id: _probe

        Image {}
    }

    // Every way Markdown names an image, and what shows of it.
    readonly property var images: [
        "![график](" + address + ")",
        "![график][1]",
        "![1][]",
        "![1]",
        "[![график][1]](https://help.example.net/)"
    ]

    // The images in every kind of block: a paragraph, a heading, a list item, a quote, a table
    // cell, a table long enough to be laid out in slices, text that looks like HTML; some prose
    // after, so the answer is longer than the largest piece it streams in.
    function answer(definitionFirst) {
        const all = images.join(" ")
        let table = "| Точка | Выручка |\n|---|---:|\n"
        for (let row = 0; row < 40; ++row)
            table += "| " + (row % 8 === 0 ? images[row / 8] : "Точка " + row) + " | " + (1000 * row) + " ₽ |\n"
        const blocks = [
            "Смотрите " + all + " сейчас.",
            "## Выручка " + all,
            "- пункт " + all + "\n- второй",
            "> цитата " + all,
            "| а | б |\n|---|---|\n| " + images.join(" | ") + " |",
            table,
            "<span title=\"x\">" + all + "</span> <img src=\"https://tracker.example/raw.png\"> &lt;b&gt;"
        ]
        for (let paragraph = 0; paragraph < 60; ++paragraph)
            blocks.push("Итог " + paragraph + ": выручка выросла, средний чек тоже, смотрите отчёт по точкам.")
        const definition = "[1]: " + address
        return (definitionFirst ? [definition].concat(blocks) : blocks.concat([definition])).join("\n\n") + "\n"
    }

    function tokens(text, piece) {
        const events = []
        for (let at = 0; at < text.length; at += piece)
            events.push({ type: "token", data: { text: text.substr(at, piece) } })
        return events.concat([{ type: "done", data: {} }])
    }

    // Every text element of the transcript's answers the list has made, drawn or not.
    function answerTexts(app) {
        return findAll(transcript(app).contentItem, item => item.hasOwnProperty("hoveredLink") && item.wrapMode === Text.WrapAtWordBoundaryOrAnywhere)
    }

    // The texts of the answers the list made while it was moved through them.
    property var seenTexts: []

    function newConversation() {
        const shown = AppCore.aiChat.currentConversationId
        AppCore.aiChat.newConversation()
        tryVerify(() => AppCore.aiChat.currentConversationId !== shown, Waits.hang, "a new conversation")
        verify(FakeOwnerApi.waitForIdle())
    }

    function ask(app, script) {
        FakeAiService.setRunScript(script)
        const rows = AppCore.aiChat.messages.rowCount()
        const input = parts.chatInput(app.chat)
        input.text = "Вопрос"
        input.submit()
        // The owner's row, then the answer's.
        tryVerify(() => !AppCore.aiChat.busy && AppCore.aiChat.messages.rowCount() >= rows + 2 && !lastAnswer().streaming, Waits.hang, "the run ended")
        verify(FakeOwnerApi.waitForIdle())
    }

    // The whole transcript drawn once, top to bottom a viewport at a time, so every text has been
    // laid out in view, once the answer from the history is given to the view whole; the texts
    // made on the way are kept in `seenTexts`.
    function drawAll(app) {
        const list = transcript(app)
        tryVerify(() => !lastAnswer().blocks.pending, Waits.hang, "every row shown")
        list.stickToBottom = false
        list.positionViewAtBeginning()
        waitForRendering(app.chat)
        for (;;) {
            seenTexts = seenTexts.concat(answerTexts(app).map(shown => shown.text))
            if (list.atYEnd)
                break
            list.contentY = Math.min(list.contentY + list.height, list.originY + list.contentHeight - list.height)
            waitForRendering(app.chat)
        }
        list.positionViewAtEnd()
        waitForRendering(app.chat)
        list.stickToBottom = true
    }

    function test_noAnswerAsksForAnAddress_data() {
        return [
            { tag: "definition first", first: true },
            { tag: "definition last", first: false }
        ]
    }

    function test_noAnswerAsksForAnAddress(data) {
        const text = answer(data.first)
        verify(text.length > 4096)
        const app = openAssistant()
        newConversation()
        for (const piece of [1, 7, 4096, text.length]) {
            ask(app, tokens(text, piece))
            drawAll(app)
        }
        seenTexts = []
        fromHistory("loads-" + (++serial), "Картинки", text)
        drawAll(app)
        const texts = seenTexts
        verify(texts.length > 10)
        const images = texts.filter(shown => shown.indexOf("<img") >= 0)
        compare(images.length, 0, images.length > 0 ? images[0] : "")
        verify(texts.some(shown => shown.indexOf("график") >= 0))
        // The counter is live on this engine: a real image load shows up in it, after any the
        // answers would have asked for.
        const probe = createTemporaryObject(_probe, _case, { source: "http://ai.example.net/probe.png" })
        tryVerify(() => NetworkLoads.count() > 0, Waits.hang)
        compare(NetworkLoads.urls(), ["http://ai.example.net/probe.png"])
        verify(probe)
    }

    // The links a text draws, found by asking the text where its links lie.
    function drawnLinks(text) {
        const links = []
        for (let y = 2; y < text.height; y += 4) {
            for (let x = 2; x < text.width; x += 4) {
                const link = text.linkAt(x, y)
                if (link !== "" && links.indexOf(link) < 0)
                    links.push(link)
            }
        }
        return links
    }

    function test_onlyWebAndTelephoneLinksAreDrawn() {
        const links = [
            { url: "https://help.example.net/a", drawn: true },
            { url: "http://help.example.net/b", drawn: true },
            { url: "tel:+70000000000", drawn: true },
            { url: "javascript:alert(1)", drawn: false },
            { url: "file:///etc/passwd", drawn: false },
            { url: "data:text/html;base64,PHA+", drawn: false },
            { url: "mailto:owner@example.net", drawn: false },
            { url: "kpnolva://order/1", drawn: false },
            { url: "orders/1", drawn: false }
        ]
        const text = links.map((link, at) => "Ссылка " + at + ": [тут](" + link.url + ").").join("\n\n")
            + "\n\nЗаказ <kpnolva://order/2>, почта owner@example.net."
        const app = openAssistant()
        newConversation()
        ask(app, tokens(text, 7))
        waitForRendering(app.chat)
        let drawn = []
        for (const shown of answerTexts(app).filter(item => item.visible))
            drawn = drawn.concat(drawnLinks(shown))
        compare(drawn.sort(), links.filter(link => link.drawn).map(link => link.url).sort())
        // A link that is not drawn is text: no address, no colour of a link.
        for (const shown of answerTexts(app)) {
            for (const link of links.filter(link => !link.drawn))
                verify(shown.text.indexOf("href=\"" + link.url) < 0, shown.text)
            for (const scheme of ["kpnolva:", "mailto:"])
                verify(shown.text.indexOf("href=\"" + scheme) < 0, shown.text)
        }
    }
}

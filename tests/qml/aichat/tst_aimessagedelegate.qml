import QtQuick
import QtQuick.Controls
import QtTest
import kp4App
import kp4Test

TestCase {
    id: _case

    name: "AiMessageDelegate"
    width: 375
    height: 600
    when: windowShown
    visible: true

    readonly property var blank: ({
            type: "assistant", content: "", isStreaming: false, toolStatus: "", sources: [],
            runId: "", feedback: "", attachments: [], fileId: "", blocks: null
        })

    Component {
        id: _row

        AiMessageDelegate {}
    }

    Component {
        id: _spy

        SignalSpy {}
    }

    Component {
        id: _metrics

        TextMetrics {}
    }

    function row(fields) {
        const item = createTemporaryObject(_row, _case, Object.assign({}, blank, fields))
        item.width = 375
        return item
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

    function find(item, test) {
        return findAll(item, test)[0] ?? null
    }

    function message(item) {
        return find(item, child => child.hasOwnProperty("hoveredLink") && child.visible !== undefined && child.wrapMode === Text.WrapAtWordBoundaryOrAnywhere)
    }

    function bubble(item) {
        return message(item).parent.parent
    }

    function thumbs(item) {
        return findAll(item, child => child.hasOwnProperty("feedback") && child.hasOwnProperty("value"))
    }

    function cleanup() {
        OpenedLinks.clear()
        Theme.theme = "dark"
    }

    function test_userBubbleHugsItsText() {
        const item = row({ type: "user", content: "Привет" })
        const text = message(item)
        const metrics = createTemporaryObject(_metrics, _case, { font: text.font, text: "Привет" })
        fuzzyCompare(bubble(item).width, Math.max(48, metrics.advanceWidth + 24), 1)
        compare(bubble(item).x + bubble(item).width, 375 - 16)
        compare(bubble(item).color, Theme.colorBrand)
        compare(text.textFormat, Text.PlainText)
        compare(item.height, bubble(item).height + 8)
    }

    function test_longUserMessageWraps() {
        const item = row({ type: "user", content: "Сколько мы заработали за прошлую неделю во всех точках вместе взятых?" })
        compare(bubble(item).width, item.maxBubbleWidth)
        compare(item.maxBubbleWidth, 375 - 56)
        verify(message(item).lineCount > 1)
    }

    function test_userFilesWithoutText() {
        const item = row({ type: "user", content: "", attachments: [{ name: "накладная-поставщика-молока.pdf" }, {}] })
        verify(!message(item).visible)
        compare(bubble(item).width, 48)
        const labels = findAll(item, child => child.hasOwnProperty("attachment"))
        compare(labels.map(label => label.text), ["📎 накладная-поставщика-молока.pdf", "📎 файл"])
        verify(labels[0].width <= 24)
        compare(labels[0].elide, Text.ElideMiddle)
    }

    function test_markdownOnlyInAnswers_data() {
        return [
            { tag: "answer", type: "assistant", format: Text.MarkdownText },
            { tag: "user", type: "user", format: Text.PlainText },
            { tag: "unknown kind", type: "summary", format: Text.MarkdownText }
        ]
    }

    function test_markdownOnlyInAnswers(data) {
        const item = row({ type: data.type, content: "**жирный**" })
        const text = message(item)
        compare(text.textFormat, data.format)
        if (data.format === Text.PlainText) {
            const metrics = createTemporaryObject(_metrics, _case, { font: text.font, text: "**жирный**" })
            fuzzyCompare(text.contentWidth, metrics.advanceWidth, 1)
        }
        compare(bubble(item).x, data.type === "user" ? 375 - 16 - bubble(item).width : 16)
    }

    function test_streamingCursor_data() {
        return [
            { tag: "empty", content: "", streaming: true, shown: " ▍", visible: true },
            { tag: "growing", content: "Выручка", streaming: true, shown: "Выручка ▍", visible: true },
            { tag: "finished", content: "Выручка", streaming: false, shown: "Выручка", visible: true },
            { tag: "nothing", content: "", streaming: false, shown: "", visible: false }
        ]
    }

    function test_streamingCursor(data) {
        const item = row({ content: data.content, isStreaming: data.streaming, runId: "run-1" })
        compare(message(item).text, data.shown)
        compare(message(item).visible, data.visible)
        compare(thumbs(item)[0].parent.visible, !data.streaming)
    }

    // The stored thumb is bright, the other dimmed, less so in the light theme, where a dimmed
    // emoji fades into the page sooner; each sits on a pill that stands out from the page.
    function test_thumbs_data() {
        return [
            { tag: "up stored", feedback: "up", theme: "dark", opacities: [1, 0.35], clicks: ["", "down"] },
            { tag: "down stored", feedback: "down", theme: "dark", opacities: [0.35, 1], clicks: ["up", ""] },
            { tag: "none", feedback: "", theme: "dark", opacities: [0.35, 0.35], clicks: ["up", "down"] },
            { tag: "up stored, light", feedback: "up", theme: "light", opacities: [1, 0.6], clicks: ["", "down"] },
            { tag: "none, light", feedback: "", theme: "light", opacities: [0.6, 0.6], clicks: ["up", "down"] }
        ]
    }

    function test_thumbs(data) {
        Theme.theme = data.theme
        const item = row({ content: "Ответ", runId: "run-7", feedback: data.feedback })
        const spy = spyOn(item, "feedbackClicked")
        const pair = thumbs(item)
        compare(pair.map(thumb => thumb.text), ["👍", "👎"])
        compare(pair.map(thumb => thumb.emojiOpacity), data.opacities)
        for (const thumb of pair) {
            verify(Qt.colorEqual(thumb.color, Theme.colorBackgroundBasic))
            verify(!Qt.colorEqual(thumb.color, Theme.colorBackgroundMain), "the pill is the page's colour")
        }
        mouseClick(pair[0])
        mouseClick(pair[1])
        compare(spy.signalArguments.map(args => [args[0], args[1]]), data.clicks.map(value => ["run-7", value]))
        compare(item.feedback, data.feedback)
        compare(item.height, bubble(item).height + 24 + 8)
    }

    function test_noThumbs_data() {
        return [
            { tag: "streaming", fields: { runId: "run-1", isStreaming: true } },
            { tag: "user", fields: { type: "user", runId: "run-1" } },
            { tag: "no run", fields: { runId: "" } }
        ]
    }

    function test_noThumbs(data) {
        const item = row(Object.assign({ content: "Текст" }, data.fields))
        verify(!thumbs(item)[0].parent.visible)
        compare(item.height, bubble(item).height + 8)
    }

    function test_sources() {
        const item = row({ content: "Ответ", sources: [{ title: "Справка", url: "https://help.example.net/a" }, { title: "Смены" }, { title: "Скрипт", url: "javascript:alert(1)" }] })
        const pills = findAll(item, child => child.hasOwnProperty("clickable"))
        compare(pills.map(pill => pill.children[0].text), ["📎 Справка ↗", "📎 Смены", "📎 Скрипт ↗"])
        compare(pills[0].children[0].color, Theme.colorBrand)
        compare(pills[1].children[0].color, Theme.colorTextSecondary)
        pills.forEach(pill => mouseClick(pill))
        // Only http and https leave the app, whatever the service calls a link.
        compare(OpenedLinks.all(), ["https://help.example.net/a"])
        verify(pills[0].height === pills[0].children[0].height + 8)
    }

    function test_noSourcesOnUserRows() {
        const item = row({ type: "user", content: "Вопрос", sources: [{ title: "Справка", url: "https://help.example.net" }] })
        compare(findAll(item, child => child.hasOwnProperty("clickable")).length, 0)
    }

    function test_toolChip_data() {
        return [
            { tag: "calling", status: "calling", spinner: true, text: "Смотрю продажи" },
            { tag: "done", status: "done", spinner: false, text: "✓ Смотрю продажи" },
            { tag: "other", status: "failed", spinner: false, text: "Смотрю продажи" }
        ]
    }

    function test_toolChip(data) {
        const item = row({ type: "tool", content: "Смотрю продажи", toolStatus: data.status })
        const spinner = find(item, child => child instanceof BusyIndicator)
        compare(spinner.visible, data.spinner)
        const label = find(item, child => child instanceof Label)
        compare(label.text, data.text)
        compare(label.textFormat, Text.PlainText)
        compare(item.height, 28 + 8)
        const pill = label.parent.parent
        compare(pill.x, 16)
        compare(pill.width, label.parent.width + 20)
    }

    function test_fileRow_data() {
        return [
            { tag: "short", name: "отчёт.xlsx", capped: false },
            { tag: "long", name: "Очень длинный отчёт по продажам всех точек за весь прошлый год с разбивкой по дням.xlsx", capped: true }
        ]
    }

    function test_fileRow(data) {
        const item = row({ type: "file", content: data.name, fileId: "file-9" })
        const spy = spyOn(item, "fileClicked")
        const area = find(item, child => child instanceof MouseArea)
        const rect = area.parent
        // The row of icon and name takes its width when it is laid out.
        waitForItemPolished(rect.children[0])
        compare(item.height, 40 + 8)
        verify(rect.children[0].children[1].width > 0)
        if (data.capped)
            compare(rect.width, item.maxBubbleWidth)
        else
            verify(rect.width < item.maxBubbleWidth)
        verify(rect.children[0].width + 24 <= item.maxBubbleWidth + 0.5)
        mouseClick(rect)
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], "file-9")
    }

    function test_notice() {
        const item = row({ type: "info", content: "<b>Остановлено</b> пользователем" })
        const label = find(item, child => child instanceof Label)
        compare(label.textFormat, Text.PlainText)
        compare(label.x, 32)
        compare(label.width, 375 - 64)
        compare(label.horizontalAlignment, Text.AlignHCenter)
        compare(item.height, label.height + 8 + 8)
    }
}

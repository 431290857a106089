import QtQuick
import QtQuick.Controls
import QtTest
import kp4App

TestCase {
    id: _case

    name: "AiChatInput"
    width: 375
    height: 400
    when: windowShown
    visible: true

    Component {
        id: _input

        AiChatInput {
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

    function findItem(item, test) {
        if (test(item))
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = findItem(item.children[i], test)
            if (found)
                return found
        }
        return null
    }

    function textArea(input) {
        return findItem(input, item => item instanceof TextArea)
    }

    function placeholder(input) {
        return findItem(input, item => item.objectName === "chatPlaceholder")
    }

    function buttons(input) {
        const found = []
        findItem(input, item => {
            if (item.hasOwnProperty("imageWidth") && item.hasOwnProperty("points") && item.size === "m")
                found.push(item)
            return false
        })
        return { attach: found[0], stop: found[1], send: found[2] }
    }

    function test_submit_data() {
        const file = [{ fileId: "f1", name: "счёт.pdf" }]
        return [
            { tag: "text trimmed", typed: "  Привет  ", busy: false, attachments: [], sent: ["Привет"], left: "" },
            { tag: "blanks only", typed: "  \n ", busy: false, attachments: [], sent: [], left: "  \n " },
            { tag: "busy, files only", typed: "", busy: true, attachments: file, sent: [], left: "" },
            { tag: "busy, blanks and files", typed: "   ", busy: true, attachments: file, sent: [], left: "   " },
            { tag: "busy, text and files", typed: "ещё", busy: true, attachments: file, sent: ["ещё"], left: "" },
            { tag: "idle, files only", typed: "", busy: false, attachments: file, sent: [""], left: "" },
            { tag: "idle, text", typed: "Выручка?", busy: false, attachments: [], sent: ["Выручка?"], left: "" }
        ]
    }

    function test_submit(data) {
        const input = createTemporaryObject(_input, _case, { busy: data.busy, attachments: data.attachments })
        const spy = spyOn(input, "sendClicked")
        textArea(input).text = data.typed
        mouseClick(buttons(input).send)
        compare(spy.signalArguments.map(args => args[0]), data.sent)
        compare(textArea(input).text, data.left)
        compare(input.attachments.length, data.attachments.length)
    }

    function test_returnInsertsLineBreak() {
        const input = createTemporaryObject(_input, _case)
        const spy = spyOn(input, "sendClicked")
        const area = textArea(input)
        area.forceActiveFocus()
        keyClick("a")
        keyClick(Qt.Key_Return)
        keyClick(Qt.Key_Enter)
        keyClick("b")
        compare(area.text, "a\n\nb")
        compare(spy.count, 0)
    }

    function test_busyShowsStopAndNarrowsTheBox() {
        const input = createTemporaryObject(_input, _case)
        const area = textArea(input)
        const box = area.parent.parent.parent
        const stopSpy = spyOn(input, "stopClicked")
        compare(buttons(input).stop.visible, false)
        compare(box.width, 343 - 112)
        compare(placeholder(input).text, "Спросите о вашем бизнесе…")
        verify(placeholder(input).visible)
        area.text = "черновик"
        verify(!placeholder(input).visible)
        input.busy = true
        compare(buttons(input).stop.visible, true)
        compare(box.width, 343 - 112 - 56)
        compare(placeholder(input).text, "Дописать, пока агент думает…")
        compare(buttons(input).stop.x + 48 + 8, buttons(input).send.x)
        mouseClick(buttons(input).stop)
        compare(stopSpy.count, 1)
        input.busy = false
        compare(area.text, "черновик")
    }

    // The box is as high as the typed text alone, 48 at least: the hint keeps to one line
    // and elides where the box is narrower than it (the busy box of a 375-pixel window).
    function test_hintElidesInOneLine_data() {
        return [
            { tag: "wide", width: 343, busy: false, elided: false },
            { tag: "wide, busy", width: 343, busy: true, elided: true },
            { tag: "narrow, busy", width: 290, busy: true, elided: true },
            { tag: "narrow", width: 240, busy: false, elided: true }
        ]
    }

    function test_hintElidesInOneLine(data) {
        const input = createTemporaryObject(_input, _case, { width: data.width, busy: data.busy })
        const hint = placeholder(input)
        const area = textArea(input)
        const box = area.parent.parent.parent
        verify(hint.visible)
        compare(hint.lineCount, 1)
        compare(hint.truncated, data.elided)
        compare(hint.implicitWidth > hint.width, data.elided)
        verify(hint.x + hint.width <= area.width, "the hint runs past the box")
        compare(box.height, Math.min(Math.max(area.implicitHeight, 48), 120))
        compare(box.height, 48)
        verify(hint.y + hint.height <= box.height, "the box does not hold the hint")
        area.text = "Выручка"
        verify(!hint.visible)
        compare(box.height, 48)
    }

    function test_boxGrowsThenScrolls() {
        const input = createTemporaryObject(_input, _case)
        const area = textArea(input)
        const box = area.parent.parent.parent
        compare(box.height, 48)
        let previous = box.height
        let lines = "строка"
        for (let i = 0; i < 12; ++i) {
            lines += "\nстрока"
            area.text = lines
            verify(box.height >= previous)
            verify(box.height <= 120)
            previous = box.height
        }
        compare(box.height, 120)
        verify(area.implicitHeight > 120)
        compare(buttons(input).send.y + 48, box.height)
        compare(buttons(input).attach.y + 48, box.height)
    }

    function test_attachmentChips() {
        const longName = "Очень длинное имя файла с накладной поставщика за прошлый квартал и ещё немного слов.pdf"
        const input = createTemporaryObject(_input, _case, { attachments: [{ fileId: "1", name: "a.txt" }, { fileId: "2" }, { fileId: "3", name: longName }] })
        const removeSpy = spyOn(input, "removeAttachmentClicked")
        const labels = []
        findItem(input, item => {
            if (item.hasOwnProperty("attachment"))
                labels.push(item)
            return false
        })
        compare(labels.map(label => label.text), ["📎 a.txt", "📎 файл", "📎 " + longName])
        compare(labels[2].elide, Text.ElideMiddle)
        verify(labels[2].width <= 343 - 60)
        verify(labels[2].parent.parent.width <= 343)
        const cross = findItem(labels[1].parent, item => item.hasOwnProperty("points"))
        mouseClick(cross)
        compare(removeSpy.count, 1)
        compare(removeSpy.signalArguments[0][0], 1)
    }

    function test_uploadingShowsIndicatorAndDisablesAttach() {
        const input = createTemporaryObject(_input, _case, { uploading: true })
        const strip = input.children[0]
        verify(strip.visible)
        const indicator = findItem(strip, item => item instanceof BusyIndicator)
        verify(indicator.visible && indicator.running)
        compare(buttons(input).attach.enabled, false)
        compare(buttons(input).send.enabled, true)
        const attachSpy = spyOn(input, "attachClicked")
        mouseClick(buttons(input).attach)
        compare(attachSpy.count, 0)
        input.uploading = false
        verify(!strip.visible)
        mouseClick(buttons(input).attach)
        compare(attachSpy.count, 1)
    }
}

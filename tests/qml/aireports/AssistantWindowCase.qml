import QtQuick
import QtQuick.Controls
import QtTest
import kp4App
import kp4Lib
import kp4Test
import "../../../tools/appshots/windowparts.js" as Parts

// The real window, signed in to "cafe" on the assistant's tab, against the fake AI service:
// each test hands the service its reports first and starts with the assistant set up anew.
TestCase {
    id: _case

    readonly property var parts: Parts
    property var errors: []

    when: windowShown

    Component {
        id: _main

        Main {}
    }

    Connections {
        target: AppCore.aiChat

        function onErrorOccurred(message) {
            _case.errors.push(message)
        }
    }

    function init() {
        AppCore.logout()
        FakeOwnerApi.clearFaults()
        FakeOwnerApi.clearRequests()
        FakeAiService.clearFaults()
        FakeAiService.setReports([])
        FakeAiService.setRunScript([{ type: "token", data: { text: "Ответ." } }, { type: "done", data: {} }])
        errors = []
        NetworkLoads.clear()
    }

    function cleanup() {
        FakeAiService.clearFaults()
        tryVerify(() => !AppCore.aiChat.busy, Waits.hang, "the last run ended")
        verify(FakeOwnerApi.waitForIdle(), "requests still in flight after the test")
        AppCore.logout()
    }

    function findAll(item, test, found) {
        found = found || []
        if (!item)
            return found
        if (test(item))
            found.push(item)
        const children = item.children || []
        for (let i = 0; i < children.length; ++i)
            findAll(children[i], test, found)
        return found
    }

    function named(item, objectName) {
        return findAll(item, found => found.objectName === objectName)
    }

    function shown(item, objectName) {
        return named(item, objectName).filter(found => found.visible)
    }

    // A date-time as the service writes it: the instant in UTC with "Z".
    function utcText(date) {
        return date.toISOString().replace(/\.\d{3}Z$/, "Z")
    }

    function pad(value) {
        return String(value).padStart(2, "0")
    }

    function report(id, created, fields) {
        const result = { id: id, kind: "daily", title: "Отчёт " + id, status: "ready", createdAt: created, readAt: null, hasSummary: false, blocks: [] }
        for (const key in fields || {})
            result[key] = fields[key]
        return result
    }

    // Signed in through the sign-in page, on the assistant's tab once it is set up.
    function openAssistant() {
        const window = createTemporaryObject(_main, _case)
        const stack = Parts.stackOf(window)
        Parts.fill(stack.currentItem, "cafe", "owner@cafe.test", "secret")
        mouseClick(Parts.signInButton(stack.currentItem))
        tryVerify(() => Parts.isMainPage(stack.currentItem) && !stack.busy, Waits.hang, "signed in")
        verify(FakeOwnerApi.waitForIdle(), "the first refresh did not settle")
        window.ensureMainPage("agent")
        tryVerify(() => AppCore.aiChat.ready && !AppCore.aiChat.initializing, Waits.hang, "assistant set up")
        verify(FakeOwnerApi.waitForIdle())
        return { window: window, stack: stack, main: stack.currentItem, chat: Parts.chatPage(window) }
    }

    // The transcript's list on the chat page.
    function transcript(app) {
        return findAll(app.chat, item => item.hasOwnProperty("stickToBottom") && item.hasOwnProperty("cacheBuffer"))[0]
    }

    // The last answer of the transcript: its row, whether it streams, its blocks.
    function lastAnswer() {
        const model = AppCore.aiChat.messages
        for (let row = model.rowCount() - 1; row >= 0; --row) {
            const at = model.index(row, 0)
            if (model.data(at, Qt.UserRole + 1) === "assistant")
                return { row: row, streaming: model.data(at, Qt.UserRole + 3), blocks: model.data(at, Qt.UserRole + 10) }
        }
        return null
    }

    // A conversation of a question and `text` as its answer, stored by the service and shown from
    // its history.
    function fromHistory(id, title, text) {
        FakeAiService.addConversation({ id: id, title: title, updatedAt: "2026-01-15T10:00:00Z" },
                                      [{ role: "user", content: "Вопрос" }, { role: "assistant", content: text }])
        AppCore.aiChat.switchConversation(id)
        tryVerify(() => AppCore.aiChat.currentConversationId === id && lastAnswer() !== null && !lastAnswer().streaming, Waits.hang, "the history shown")
        verify(FakeOwnerApi.waitForIdle())
    }

    function openReports(app) {
        app.chat.reportsClicked()
        tryVerify(() => app.stack.currentItem.pageName === "aiReportsPage" && !app.stack.busy, Waits.hang)
        return app.stack.currentItem
    }

    function reportRows(page) {
        const list = named(page, "reportsList")[0]
        const rows = []
        for (let i = 0; i < list.count; ++i)
            rows.push(list.itemAtIndex(i))
        return rows
    }

    function rowOf(page, reportId) {
        return reportRows(page).find(row => row.reportId === reportId) ?? null
    }

    function openReport(app, page, reportId) {
        const row = rowOf(page, reportId)
        verify(row !== null, "row of " + reportId)
        mouseClick(named(row, "reportCard")[0])
        tryVerify(() => app.stack.currentItem.pageName === "aiReportPage" && !app.stack.busy, Waits.hang)
        return app.stack.currentItem
    }

    // The conversations drawer once it has first been opened, else null.
    function drawerOf(window) {
        return window.pages().madeDrawer("WindowAiConversationsDrawer.qml")
    }
}

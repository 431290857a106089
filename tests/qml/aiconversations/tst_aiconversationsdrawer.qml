import QtQuick
import QtQuick.Controls
import QtTest
import kp4App
import kp4Lib
import kp4Test
import "../aireports"

// The conversations drawer of the real window: the shown conversation highlighted, switching,
// deleting without closing, a refused deletion, a new conversation, and a list that could not
// be loaded.
AssistantWindowCase {
    id: _case

    name: "AiConversationsDrawer"
    width: 375
    height: 812
    visible: true

    property int serial: 0

    // Conversations of earlier tests stay on the service; each test's own go first.
    function addConversations(titles, updatedAt) {
        const ids = []
        for (const title of titles) {
            const id = "drawer-" + (++serial)
            FakeAiService.addConversation({ id: id, title: title, updatedAt: updatedAt ?? "2026-01-15T10:00:00Z" },
                                          [{ role: "user", content: "Вопрос " + id }])
            ids.unshift(id)
        }
        return ids
    }

    function openDrawer(app) {
        app.chat.conversationsClicked()
        tryVerify(() => drawerOf(app.window) !== null && drawerOf(app.window).opened, Waits.hang, "drawer opened")
        return drawerOf(app.window)
    }

    function rows(drawer) {
        const list = named(drawer.contentItem, "conversationsList")[0]
        const found = []
        for (let i = 0; i < list.count; ++i)
            found.push(list.itemAtIndex(i))
        return found
    }

    function rowOf(drawer, id) {
        return rows(drawer).find(row => row && row.conversationId === id) ?? null
    }

    function highlighted(drawer) {
        return rows(drawer).filter(row => row && Qt.colorEqual(row.color, Theme.colorSelected)).map(row => row.conversationId)
    }

    function localText(date) {
        return pad(date.getDate()) + "." + pad(date.getMonth() + 1) + "." + pad(date.getFullYear() % 100) + " " + pad(date.getHours()) + ":" + pad(date.getMinutes())
    }

    function test_rows_data() {
        const instant = new Date(Date.UTC(2025, 2, 1, 21, 30))
        return [
            { tag: "title and UTC time", title: "Выручка за неделю", updatedAt: "2025-03-01T21:30:00Z", shownTitle: "Выручка за неделю", time: localText(instant) },
            { tag: "milliseconds and offset", title: "Склад", updatedAt: "2025-03-02T00:30:00.500+03:00", shownTitle: "Склад", time: localText(instant) },
            { tag: "no zone is local", title: "Смены", updatedAt: "2025-03-01T21:30:00", shownTitle: "Смены", time: "01.03.25 21:30" },
            { tag: "empty title", title: "", updatedAt: "2025-03-01T21:30:00", shownTitle: "Без названия", time: "01.03.25 21:30" },
            { tag: "unreadable time", title: "Без даты", updatedAt: "вчера", shownTitle: "Без даты", time: "" },
            { tag: "markup is text", title: "<b>Жирный</b>", updatedAt: "", shownTitle: "<b>Жирный</b>", time: "" }
        ]
    }

    function test_rows(data) {
        const id = addConversations([data.title], data.updatedAt)[0]
        const app = openAssistant()
        const drawer = openDrawer(app)
        compare(drawer.width, app.window.width)
        compare(drawer.height, app.window.contentItem.height * 0.8)
        const row = rowOf(drawer, id)
        verify(row !== null)
        compare(row.height, 56)
        const title = shown(row, "conversationTitle")[0]
        const time = shown(row, "conversationTime")[0]
        compare(title.text, data.shownTitle)
        compare(time.text, data.time)
        compare(title.textFormat, Text.PlainText)
        compare(time.textFormat, Text.PlainText)
        compare(NetworkLoads.count(), 0)
        drawer.close()
    }

    // The suite runs in zones away from UTC: an instant's time is not its UTC wall time.
    function test_timesFollowTheZone() {
        verify(localText(new Date(Date.UTC(2025, 2, 1, 21, 30))) !== "01.03.25 21:30", "the suite runs in UTC")
    }

    function test_highlightAndSwitch() {
        const ids = addConversations(["Первый", "Второй"])
        const app = openAssistant()
        // The newest conversation is shown after set-up.
        tryCompare(AppCore.aiChat, "currentConversationId", ids[0], Waits.hang)
        let drawer = openDrawer(app)
        compare(highlighted(drawer), [ids[0]])

        mouseClick(named(rowOf(drawer, ids[1]), "conversationTap")[0])
        tryVerify(() => !drawer.visible, Waits.hang, "closed after a tap")
        tryCompare(AppCore.aiChat, "currentConversationId", ids[1], Waits.hang)
        drawer = openDrawer(app)
        compare(highlighted(drawer), [ids[1]])

        // The shown one again: still closes, and stays shown.
        mouseClick(named(rowOf(drawer, ids[1]), "conversationTap")[0])
        tryVerify(() => !drawer.visible, Waits.hang)
        compare(AppCore.aiChat.currentConversationId, ids[1])
        verify(FakeOwnerApi.waitForIdle())
    }

    function test_gapBetweenTapAreaAndCrossDoesNothing() {
        const ids = addConversations(["Первый", "Второй"])
        const app = openAssistant()
        tryCompare(AppCore.aiChat, "currentConversationId", ids[0], Waits.hang)
        const drawer = openDrawer(app)
        const row = rowOf(drawer, ids[1])
        const conversations = AppCore.aiChat.conversations.rowCount()
        mouseClick(row, row.width - 48 + 4, row.height / 2)
        verify(FakeOwnerApi.waitForIdle())
        verify(drawer.opened)
        compare(AppCore.aiChat.currentConversationId, ids[0])
        compare(AppCore.aiChat.conversations.rowCount(), conversations)
        drawer.close()
    }

    function test_deleteKeepsTheDrawerOpen() {
        const ids = addConversations(["Удаляемый", "Оставшийся", "Показанный"])
        const app = openAssistant()
        tryCompare(AppCore.aiChat, "currentConversationId", ids[0], Waits.hang)
        const drawer = openDrawer(app)
        const before = AppCore.aiChat.conversations.rowCount()

        mouseClick(named(rowOf(drawer, ids[2]), "deleteCross")[0])
        tryVerify(() => rowOf(drawer, ids[2]) === null, Waits.hang, "row removed")
        verify(drawer.opened, "stays open")
        compare(AppCore.aiChat.conversations.rowCount(), before - 1)
        compare(highlighted(drawer), [ids[0]])

        // Deleting the shown one leaves nothing highlighted.
        mouseClick(named(rowOf(drawer, ids[0]), "deleteCross")[0])
        tryVerify(() => rowOf(drawer, ids[0]) === null, Waits.hang)
        compare(AppCore.aiChat.currentConversationId, "")
        compare(highlighted(drawer), [])
        verify(drawer.opened)
        compare(errors, [])
        drawer.close()
    }

    function test_refusedDeleteKeepsItsRow_data() {
        return [
            { tag: "refused", status: 500 },
            { tag: "not answered", status: 0 }
        ]
    }

    function test_refusedDeleteKeepsItsRow(data) {
        const ids = addConversations(["Нужный"])
        const app = openAssistant()
        tryCompare(AppCore.aiChat, "currentConversationId", ids[0], Waits.hang)
        const drawer = openDrawer(app)
        for (let i = 0; i < (data.status === 0 ? 20 : 1); ++i)
            FakeAiService.refuseNext("/api/conversations/" + ids[0], data.status, {})
        mouseClick(named(rowOf(drawer, ids[0]), "deleteCross")[0])
        tryCompare(_case, "errors", ["Не удалось удалить диалог"], Waits.hang)
        verify(rowOf(drawer, ids[0]) !== null)
        compare(highlighted(drawer), [ids[0]])
        compare(AppCore.aiChat.currentConversationId, ids[0])
        // The chat page tells the owner.
        const dialog = parts.errorDialog(app.chat)
        tryVerify(() => dialog.opened, Waits.hang)
        compare(dialog.body, "Не удалось удалить диалог")
        dialog.close()
        drawer.close()
    }

    function test_newConversationGoesFirstHighlighted() {
        const ids = addConversations(["Старый"])
        const app = openAssistant()
        tryCompare(AppCore.aiChat, "currentConversationId", ids[0], Waits.hang)
        const drawer = openDrawer(app)
        mouseClick(named(drawer.contentItem, "newConversationButton")[0])
        tryVerify(() => !drawer.visible, Waits.hang, "closed after a new conversation")
        tryVerify(() => AppCore.aiChat.currentConversationId !== ids[0], Waits.hang)
        const created = AppCore.aiChat.currentConversationId
        openDrawer(app)
        compare(rows(drawer)[0].conversationId, created)
        compare(highlighted(drawer), [created])
        drawer.close()
    }

    function test_crossCloses() {
        const app = openAssistant()
        const drawer = openDrawer(app)
        const cross = named(drawer.contentItem, "drawerCross")[0]
        compare(cross.source, Theme.isDark ? "qrc:/icons/cross-bold-white.svg" : "qrc:/icons/cross-bold-gray.svg")
        mouseClick(cross)
        tryVerify(() => !drawer.visible, Waits.hang)
    }

    function test_failedListIsToldApart_data() {
        return [
            { tag: "refused", status: 500 },
            { tag: "not answered", status: 0 },
            { tag: "answer without the list", status: 200 }
        ]
    }

    function test_failedListIsToldApart(data) {
        for (let i = 0; i < (data.status === 0 ? 20 : 1); ++i)
            FakeAiService.refuseNext("/api/conversations", data.status, {})
        const app = openAssistant()
        tryVerify(() => AppCore.aiChat.conversationsLoadFailed, Waits.hang)
        const drawer = openDrawer(app)
        compare(rows(drawer).length, 0)
        const text = shown(drawer.contentItem, "loadFailedText")
        compare(text.length, 1)
        compare(text[0].text, "Не удалось загрузить диалоги. Попробуйте позже.")
        // Title, cross and "Новый диалог" are still there.
        compare(shown(drawer.contentItem, "newConversationButton").length, 1)
        compare(shown(drawer.contentItem, "drawerCross").length, 1)

        // A finished run refreshes the list, which clears the failure.
        FakeAiService.clearFaults()
        mouseClick(named(drawer.contentItem, "newConversationButton")[0])
        tryVerify(() => AppCore.aiChat.currentConversationId !== "", Waits.hang)
        AppCore.aiChat.sendMessage("Привет")
        tryVerify(() => !AppCore.aiChat.conversationsLoadFailed, Waits.hang)
        openDrawer(app)
        compare(shown(drawer.contentItem, "loadFailedText").length, 0)
        verify(rows(drawer).length > 0)
        drawer.close()
    }
}

import QtQuick
import QtTest
import kp4Lib
import kp4Test

// The demo's assistant speaks of the figures on the screen.
DemoCase {
    // Asked for today's revenue, the assistant names the figure the home tab shows.
    function test_3_assistantMatchesTheDashboard() {
        const mainPage = signInDemo(openSignedOut(), "demo")
        const revenue = moneyText(revenueOfToday("demo"))
        tryCompare(named(named(mainPage, "revenueTile"), "value"), "text", revenue, Waits.hang)
        FakeAiService.useDemoRuns(true)
        openTab(mainPage, "Агент")
        tryVerify(() => AppCore.aiChat.ready && !AppCore.aiChat.initializing, Waits.hang, "the assistant is not set up")
        const page = parts.chatPage(window)
        verify(page, "no chat page")
        AppCore.aiChat.sendMessage("Какая выручка сегодня?")
        tryVerify(() => !AppCore.aiChat.busy, Waits.hang, "the run did not end")
        // The answer's text, as the transcript holds it (role "content").
        const messages = AppCore.aiChat.messages
        const answer = String(messages.data(messages.index(messages.rowCount() - 1, 0), Qt.UserRole + 2))
        verify(answer.indexOf("**" + revenue + " ₽**") >= 0, answer)
        FakeAiService.useDemoRuns(false)
    }
}

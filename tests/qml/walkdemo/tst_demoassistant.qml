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
        // The answer's text, as the transcript holds it (role "content").
        const answer = ask("Какая выручка сегодня?")
        verify(answer.indexOf("**" + revenue.replace(/ /g, "\u00A0") + "\u00A0₽**") >= 0, answer)
        FakeAiService.useDemoRuns(false)
    }

    function otherTenant(domain) {
        return domain === "demo" ? "bistro" : "demo"
    }

    // Names only one tenant's business has: its points and its warehouses.
    function namesOf(domain) {
        return Array.from(FakeOwnerApi.dataOf("points", domain)).map(p => p.name).concat(Array.from(FakeOwnerApi.dataOf("warehouses", domain)).map(w => w.name))
    }

    function rowsOf(model, role) {
        const rows = []
        for (let row = 0; row < model.rowCount(); ++row)
            rows.push(model.data(model.index(row, 0), role))
        return rows
    }

    // Every row's text of the transcript shown (role "content").
    function transcript() {
        return rowsOf(AppCore.aiChat.messages, Qt.UserRole + 2).map(String)
    }

    function openAssistant(mainPage) {
        openTab(mainPage, "Агент")
        tryVerify(() => AppCore.aiChat.ready && !AppCore.aiChat.initializing && AppCore.aiChat.conversations.rowCount() > 0 && AppCore.aiChat.reports.rowCount() > 0, Waits.hang, "the assistant is not set up")
        verify(FakeOwnerApi.waitForIdle())
    }

    // The last answer after the user's last message `text`, null before one has come.
    function answerAfter(text) {
        const types = rowsOf(AppCore.aiChat.messages, Qt.UserRole + 1)
        const contents = transcript()
        const at = contents.lastIndexOf(text)
        if (at < 0 || types[at] !== "user")
            return null
        for (let row = contents.length - 1; row > at; --row) {
            if (types[row] === "assistant" && contents[row] !== "")
                return contents[row]
        }
        return null
    }

    // The answer that `send` (a message by default) brings for `text`, once its run has ended.
    function ask(text, send) {
        (send ?? (message => AppCore.aiChat.sendMessage(message)))(text)
        tryVerify(() => !AppCore.aiChat.busy && answerAfter(text) !== null, Waits.hang, "no answer to " + text)
        return answerAfter(text)
    }

    function newConversation() {
        const shown = AppCore.aiChat.currentConversationId
        AppCore.aiChat.newConversation()
        tryVerify(() => AppCore.aiChat.currentConversationId !== shown && AppCore.aiChat.messages.rowCount() === 0, Waits.hang, "no new conversation")
        verify(FakeOwnerApi.waitForIdle())
    }

    // Each tenant's assistant speaks of its own business only: its conversations, every report
    // of its list (each with a summary and blocks) and its answers name nothing of the other's.
    function test_4_eachTenantHasItsOwnAssistant_data() {
        return [{ tag: "demo", domain: "demo" }, { tag: "bistro", domain: "bistro" }]
    }

    function test_4_eachTenantHasItsOwnAssistant(data) {
        FakeAiService.useDemoRuns(true)
        const mainPage = signInDemo(openSignedOut(), data.domain)
        const revenue = moneyText(revenueOfToday(data.domain))
        tryCompare(named(named(mainPage, "revenueTile"), "value"), "text", revenue, Waits.hang)
        openAssistant(mainPage)
        let said = rowsOf(AppCore.aiChat.conversations, Qt.UserRole + 2).join("\n")
        for (const id of rowsOf(AppCore.aiChat.conversations, Qt.UserRole + 1)) {
            AppCore.aiChat.switchConversation(id)
            tryVerify(() => AppCore.aiChat.currentConversationId === id && !AppCore.aiChat.busy, Waits.hang, "conversation " + id)
            verify(FakeOwnerApi.waitForIdle())
            said += transcript().join("\n")
        }
        const reports = rowsOf(AppCore.aiChat.reports, Qt.UserRole + 1)
        verify(reports.length >= 5, reports)
        for (const id of reports) {
            AppCore.aiChat.openReport(id)
            tryVerify(() => AppCore.aiChat.openedReport.id === id && !AppCore.aiChat.reportsLoading, Waits.hang, "report " + id)
            const report = AppCore.aiChat.openedReport
            verify(String(report.summary).length > 0 && report.blocks.length >= 3, id + " opens without content")
            said += JSON.stringify(report)
            AppCore.aiChat.closeReport()
        }
        newConversation()
        const answer = ask("Какая выручка сегодня?")
        verify(answer.indexOf("**" + revenue.replace(/ /g, "\u00A0") + "\u00A0₽**") >= 0, answer)
        said += answer + ask("Сравни выручку точек") + JSON.stringify(AppCore.aiChat.pendingAsk)
        for (const name of namesOf(data.domain).slice(0, 2))
            verify(said.indexOf(name) >= 0, data.domain + " never names " + name)
        for (const name of namesOf(otherTenant(data.domain)))
            verify(said.indexOf(name) < 0, data.domain + "'s assistant names " + name)
        FakeAiService.useDemoRuns(false)
    }

    // The question card's three periods: each answer covers the days of its period, and for
    // "Неделя" and "Месяц" all the points together take what the home tab shows for "7 дней"
    // and "30 дней".
    function test_5_cardPeriodsAgreeWithTheHomeTab() {
        FakeAiService.useDemoRuns(true)
        const mainPage = signInDemo(openSignedOut(), "bistro")
        const periods = [{ label: "Неделя", opens: "За 7 дней", home: "7 дней" }, { label: "Месяц", opens: "За 30 дней", home: "30 дней" }, { label: "Квартал", opens: "За квартал", home: "" }]
        const homeRevenue = {}
        for (const period of periods.filter(p => p.home !== "")) {
            choosePeriod(mainPage, period.home)
            homeRevenue[period.label] = named(named(mainPage, "revenueTile"), "value").text
        }
        openAssistant(mainPage)
        newConversation()
        for (const period of periods) {
            ask("Сравни выручку точек")
            const card = parts.askCard(parts.chatPage(window))
            tryVerify(() => card.visible, Waits.hang, "no question card")
            card.toggleOption(0, period.label, false)
            for (const option of card.questions[1].options)
                card.toggleOption(1, option.label, true)
            const answer = ask(card.buildAnswer(), text => card.answerClicked(text))
            // The chat follows the answer as it does after a sent message.
            const view = parts.findItem(parts.chatPage(window), item => item.hasOwnProperty("stickToBottom") && item.hasOwnProperty("cacheBuffer"))
            tryVerify(() => !view.moving && view.atYEnd, Waits.hang, "the chat does not show the end of the answer for " + period.label)
            verify(answer.indexOf(period.opens + ", ") === 0, answer)
            if (period.home !== "")
                verify(answer.indexOf("Вместе: **" + homeRevenue[period.label].replace(/ /g, "\u00A0") + "\u00A0₽**") >= 0, homeRevenue[period.label] + " not in " + answer)
        }
        FakeAiService.useDemoRuns(false)
    }

    // A confirmed write-off plan shows in the write-offs list, first, with its amount in the
    // list's total.
    function test_6_confirmedWriteOffIsListed() {
        FakeAiService.useDemoRuns(true)
        const mainPage = signInDemo(openSignedOut(), "bistro")
        openAssistant(mainPage)
        newConversation()
        const served = Array.from(FakeOwnerApi.dataOf("writeOffs", "bistro"))
        ask("Спиши просроченное на складе")
        const card = parts.planCard(parts.chatPage(window))
        tryVerify(() => card.visible, Waits.hang, "no plan card")
        tapText(card, "Подтвердить")
        tryVerify(() => !AppCore.aiChat.busy && transcript().some(text => text.indexOf("списание проведено") >= 0), Waits.hang, "the write-off was not confirmed")
        const written = Array.from(FakeOwnerApi.dataOf("writeOffs", "bistro"))
        compare(written.length, served.length + 1)
        verify(transcript()[transcript().length - 1].indexOf(moneyText(written[0].amount).replace(/ /g, "\u00A0")) >= 0)
        openTab(mainPage, "Отчёты")
        tapText(mainPage, "Склад")
        const menu = waitForTop(item => item !== mainPage && textItem(item, "Остатки") !== null, "the warehouse menu did not open")
        tapText(menu, "Списания")
        const page = waitForTop(item => item !== menu && item !== mainPage, "the write-offs did not open")
        const view = named(page, "writeOffsView")
        tryCompare(view, "count", written.length, Waits.hang)
        tryVerify(() => !page.isLoading, Waits.hang)
        compare(view.itemAtIndex(0).amount, written[0].amount)
        // The list holds amounts in whole kopecks.
        compare(AppCore.env.filterWriteOffModel.totalAmount, written.reduce((sum, row) => sum + Math.round(row.amount), 0))
        back(page)
        FakeAiService.useDemoRuns(false)
    }
}

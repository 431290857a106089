import QtQuick
import QtQuick.Controls
import QtTest
import kp4App
import kp4Lib
import kp4Test

// The reports list and the report page in the real window: day sections in the zone the
// suite runs in, the unread and partial marks, loading, failures and "Обсудить с ИИ".
AssistantWindowCase {
    id: _case

    name: "AiReportsPages"
    width: 375
    height: 812
    visible: true

    readonly property var russian: Qt.locale("ru_RU")

    function at(daysAgo, hours, minutes) {
        const date = Utils.dateAtMidnight(-daysAgo)
        date.setHours(hours, minutes)
        return date
    }

    // A day of this year that is neither today nor yesterday, whatever today is.
    function earlierThisYear() {
        const today = Utils.dateAtMidnight(0)
        const first = new Date(today.getFullYear(), 0, 1, 12, 0)
        return today.getTime() - first.getTime() > 2 * 86400000 ? first : new Date(today.getFullYear(), 11, 31, 12, 0)
    }

    // A date-time without a zone: the owner's local time.
    function localText(date) {
        return date.getFullYear() + "-" + pad(date.getMonth() + 1) + "-" + pad(date.getDate()) + "T" + pad(date.getHours()) + ":" + pad(date.getMinutes()) + ":00"
    }

    function headerTexts(page) {
        return reportRows(page).map(row => shown(row, "sectionLabel").map(label => label.text)[0] ?? null)
    }

    function test_sectionsAndTimes() {
        const thisYear = earlierThisYear()
        const pastYear = new Date(thisYear.getFullYear() - 1, 5, 15, 9, 5)
        const localToday = at(0, 0, 30)
        const localYesterday = at(1, 23, 45)
        // The same instant with an offset: its local day and time, not the offset's.
        const offsetMoment = at(0, 7, 10)
        const shifted = new Date(offsetMoment.getTime() + 3 * 3600000)
        const offsetText = shifted.getUTCFullYear() + "-" + pad(shifted.getUTCMonth() + 1) + "-" + pad(shifted.getUTCDate()) + "T" + pad(shifted.getUTCHours()) + ":" + pad(shifted.getUTCMinutes()) + ":00+03:00"
        const rows = [
            { report: report("unreadable", "вчера"), header: "", time: "" },
            { report: report("today-utc", utcText(localToday)), header: "Сегодня", time: "00:30" },
            { report: report("today-offset", offsetText), header: null, time: "07:10" },
            { report: report("yesterday-local", localText(localYesterday)), header: "Вчера", time: "23:45" },
            { report: report("today-again", utcText(at(0, 12, 0)) .replace("Z", ".250Z")), header: "Сегодня", time: "12:00" },
            { report: report("this-year", utcText(thisYear)), header: thisYear.toLocaleString(russian, "d MMMM"), time: "12:00" },
            { report: report("past-year", utcText(pastYear)), header: "15 июня " + pastYear.getFullYear(), time: "09:05" }
        ]
        FakeAiService.setReports(rows.map(row => row.report))
        const app = openAssistant()
        const page = openReports(app)
        tryVerify(() => reportRows(page).length === rows.length, Waits.hang)
        compare(reportRows(page).map(row => row.reportId), rows.map(row => row.report.id))
        compare(headerTexts(page), rows.map(row => row.header))
        compare(reportRows(page).map(row => shown(row, "reportTime")[0].text), rows.map(row => row.time))
        // A past year's header names the year, this year's does not.
        verify(rows[5].header.indexOf(String(thisYear.getFullYear())) < 0)
        verify(/^\d+ [а-я]+$/.test(rows[5].header), rows[5].header)
        // The first row's header has no text but still takes its place.
        compare(shown(reportRows(page)[0], "sectionHeader")[0].height, 32)
    }

    // Group texts that name no day give a header without text.
    function test_sectionTitle() {
        const app = openAssistant()
        const page = openReports(app)
        const cases = [
            { group: "2025-03", title: "" },
            { group: "2025-03-01-02", title: "" },
            { group: "", title: "" },
            { group: "yyyy-MM-dd", title: "" },
            { group: "2023-02-30", title: "" },
            { group: "2023-13-01", title: "" },
            { group: "2023-03-08", title: "8 марта 2023" },
            // Santiago skips the midnight of that day, Havana of the next.
            { group: "2024-09-08", title: "8 сентября 2024" },
            { group: "2022-03-13", title: "13 марта 2022" }
        ]
        for (const item of cases)
            compare(page.sectionTitle(item.group), item.title, item.group)
    }

    function test_marksClearOnceOpened() {
        FakeAiService.setReports([
            report("fresh", utcText(at(0, 9, 0)), { title: "Сводка дня", status: "partial", summary: "Всё хорошо", blocks: [{ type: "list", title: "Итоги", items: ["Рост"] }] }),
            report("old", utcText(at(0, 8, 0)), { title: "Прочитанный", readAt: utcText(at(0, 8, 30)) })
        ])
        const app = openAssistant()
        compare(AppCore.aiChat.unreadReports, 1)
        const page = openReports(app)
        tryVerify(() => reportRows(page).length === 2, Waits.hang)
        const fresh = rowOf(page, "fresh")
        compare(shown(fresh, "reportTitle")[0].font.weight, Font.DemiBold)
        compare(shown(fresh, "unreadDot").length, 1)
        compare(shown(fresh, "partialMark").length, 1)
        compare(shown(fresh, "partialMark")[0].text, "частично")
        const old = rowOf(page, "old")
        compare(shown(old, "reportTitle")[0].font.weight, Font.Normal)
        compare(shown(old, "unreadDot").length, 0)
        compare(shown(old, "partialMark").length, 0)

        const reportPage = openReport(app, page, "fresh")
        tryVerify(() => reportPage.hasReport && !AppCore.aiChat.reportsLoading, Waits.hang)
        compare(headerTitle(reportPage), "Сводка дня")
        compare(shown(reportPage, "partialWarning").length, 1)
        compare(shown(reportPage, "reportSummary")[0].text, "Всё хорошо")
        tryCompare(AppCore.aiChat, "unreadReports", 0, Waits.hang)
        tryVerify(() => FakeAiService.requestCount("/api/reports/fresh/read") === 1, Waits.hang)

        back(reportPage)
        tryVerify(() => app.stack.currentItem === page && !app.stack.busy, Waits.hang)
        compare(shown(fresh, "reportTitle")[0].font.weight, Font.Normal)
        compare(shown(fresh, "unreadDot").length, 0)
        // Partial is what the report is, not whether it was read.
        compare(shown(fresh, "partialMark").length, 1)
        verify(!AppCore.aiChat.openedReport.id)
        compare(errors, [])
    }

    function headerTitle(page) {
        return findAll(page, item => item.hasOwnProperty("notificationsCount"))[0].pageName
    }

    function back(page) {
        findAll(page, item => item.hasOwnProperty("notificationsCount"))[0].backClicked()
    }

    function busyIndicator(page) {
        return findAll(page, item => item instanceof BusyIndicator)[0]
    }

    function refuse(path, status, body) {
        // The network layer repeats a request whose connection broke: break every try.
        for (let i = 0; i < (status === 0 ? 20 : 1); ++i)
            FakeAiService.refuseNext(path, status, body || {})
    }

    function test_lateAnswerOfAClosedReportIsDropped() {
        FakeAiService.setReports([
            report("late", utcText(at(0, 9, 0)), { title: "Поздний", summary: "Не должен появиться", discussPrompt: "Обсудим" }),
            report("next", utcText(at(0, 8, 0)), { title: "Следующий", summary: "Появился" })
        ])
        const app = openAssistant()
        const page = openReports(app)
        tryVerify(() => reportRows(page).length === 2, Waits.hang)
        FakeAiService.holdAnswers("/api/reports/late")
        const reportPage = openReport(app, page, "late")
        tryVerify(() => FakeAiService.requestCount("/api/reports/late") === 1, Waits.hang)
        compare(headerTitle(reportPage), "Отчёт")
        verify(busyIndicator(reportPage).visible)
        verify(!reportPage.hasReport)
        back(reportPage)
        tryVerify(() => app.stack.currentItem === page && !app.stack.busy, Waits.hang)
        verify(!AppCore.aiChat.reportsLoading)

        FakeAiService.releaseAnswers("/api/reports/late")
        verify(FakeOwnerApi.waitForIdle())
        verify(!AppCore.aiChat.openedReport.id)
        verify(!reportPage.hasReport)
        compare(shown(rowOf(page, "late"), "unreadDot").length, 1)
        compare(FakeAiService.requestCount("/api/reports/late/read"), 0)
        compare(AppCore.aiChat.unreadReports, 2)

        // The next report opens as usual, with nothing of the late one.
        const nextPage = openReport(app, page, "next")
        tryVerify(() => nextPage.hasReport && !AppCore.aiChat.reportsLoading, Waits.hang)
        compare(headerTitle(nextPage), "Следующий")
        compare(shown(nextPage, "reportSummary")[0].text, "Появился")
        compare(errors, [])
        back(nextPage)
    }

    function test_failedReportLoad_data() {
        return [
            { tag: "refused", status: 500, body: { error: "Сбой" } },
            { tag: "not answered", status: 0, body: {} },
            { tag: "no id", status: 200, body: { title: "Без номера", summary: "Не показывать", discussPrompt: "Обсудим" } }
        ]
    }

    function test_failedReportLoad(data) {
        FakeAiService.setReports([report("broken", utcText(at(0, 9, 0)), { title: "Сломанный" })])
        const app = openAssistant()
        const page = openReports(app)
        tryVerify(() => reportRows(page).length === 1, Waits.hang)
        refuse("/api/reports/broken", data.status, data.body)
        const reportPage = openReport(app, page, "broken")
        tryCompare(AppCore.aiChat, "reportsLoading", false, Waits.hang)
        compare(errors, ["Не удалось загрузить отчёт"])
        verify(!busyIndicator(reportPage).visible)
        compare(headerTitle(reportPage), "Отчёт")
        compare(shown(reportPage, "reportContent").length, 0)
        compare(shown(reportPage, "discussButton").length, 0)
        back(reportPage)
        tryVerify(() => app.stack.currentItem === page && !app.stack.busy, Waits.hang)
        compare(shown(rowOf(page, "broken"), "unreadDot").length, 1)
    }

    function test_failedListIsToldApartFromAnEmptyOne_data() {
        return [
            { tag: "empty", status: -1, failed: false },
            { tag: "refused", status: 500, failed: true },
            { tag: "not answered", status: 0, failed: true },
            { tag: "answer without the list", status: 200, failed: true }
        ]
    }

    function test_failedListIsToldApartFromAnEmptyOne(data) {
        if (data.status >= 0)
            refuse("/api/reports", data.status, { unreadCount: 0 })
        const app = openAssistant()
        const page = openReports(app)
        tryCompare(AppCore.aiChat, "reportsLoadFailed", data.failed, Waits.hang)
        compare(reportRows(page).length, 0)
        const empty = shown(page, "emptyText")
        compare(empty.length, 1)
        if (data.failed) {
            compare(empty[0].text, "Не удалось загрузить отчёты. Попробуйте позже.")
        } else {
            compare(empty[0].text, "Отчётов пока нет. Они появятся после включения на вашем тарифе — ежедневные сводки дня и еженедельные итоги.")
        }
        compare(empty[0].textFormat, Text.PlainText)

        // The next refresh that brings the list clears the failure.
        FakeAiService.clearFaults()
        FakeAiService.setReports([report("later", utcText(at(0, 9, 0)))])
        AppCore.aiChat.loadReports()
        tryVerify(() => reportRows(page).length === 1, Waits.hang)
        verify(!AppCore.aiChat.reportsLoadFailed)
        compare(shown(page, "emptyText").length, 0)
    }

    function test_discussPopsBothPagesAndSendsThePrompt() {
        FakeAiService.setReports([report("talk", utcText(at(0, 9, 0)), { title: "Итоги недели", summary: "Рост 8%", discussPrompt: "Обсудим итоги недели" })])
        const app = openAssistant()
        const bodies = FakeAiService.bodiesOf("POST", "/api/chat/v2").length
        const page = openReports(app)
        tryVerify(() => reportRows(page).length === 1, Waits.hang)
        const reportPage = openReport(app, page, "talk")
        tryVerify(() => reportPage.hasReport, Waits.hang)
        compare(app.stack.depth, 3)
        const button = shown(reportPage, "discussButton")
        compare(button.length, 1)
        compare(button[0].text, "Обсудить с ИИ")
        mouseClick(button[0])
        tryVerify(() => app.stack.currentItem === app.main && !app.stack.busy, Waits.hang)
        compare(app.stack.depth, 1)
        verify(app.chat._isCurrentTab, "on the assistant's tab")
        verify(!AppCore.aiChat.openedReport.id)
        tryVerify(() => FakeAiService.bodiesOf("POST", "/api/chat/v2").length === bodies + 1, Waits.hang)
        compare(FakeAiService.bodiesOf("POST", "/api/chat/v2")[bodies].message, "Обсудим итоги недели")
        tryVerify(() => !AppCore.aiChat.busy, Waits.hang)
        const model = AppCore.aiChat.messages
        const sent = []
        for (let i = 0; i < model.rowCount(); ++i) {
            if (model.data(model.index(i, 0), Qt.UserRole + 1) === "user")
                sent.push(model.data(model.index(i, 0), Qt.UserRole + 2))
        }
        compare(sent[sent.length - 1], "Обсудим итоги недели")
    }

    function test_reportPageLayout_data() {
        return [
            { tag: "everything", fields: { status: "partial", summary: "Сводка", discussPrompt: "Обсудим", blocks: [{ type: "kpi", items: [{ label: "a", value: "1" }] }, { type: "chart" }, { type: "list", items: ["b"] }] }, warning: true, summary: true, blocks: 2, button: true },
            { tag: "no prompt", fields: { summary: "Сводка", blocks: [{ type: "list", items: ["b"] }] }, warning: false, summary: true, blocks: 1, button: false },
            { tag: "empty prompt", fields: { summary: "Сводка", discussPrompt: "" }, warning: false, summary: true, blocks: 0, button: false },
            { tag: "nothing but the header", fields: {}, warning: false, summary: false, blocks: 0, button: false },
            { tag: "partial only", fields: { status: "partial", summary: null, blocks: null }, warning: true, summary: false, blocks: 0, button: false },
            { tag: "blocks not a list", fields: { blocks: { type: "kpi" }, discussPrompt: "Обсудим" }, warning: false, summary: false, blocks: 0, button: true }
        ]
    }

    function test_reportPageLayout(data) {
        const fields = Object.assign({ title: "Отчёт дня" }, data.fields)
        FakeAiService.setReports([report("shown", utcText(at(0, 9, 0)), fields)])
        const app = openAssistant()
        const page = openReports(app)
        tryVerify(() => reportRows(page).length === 1, Waits.hang)
        const reportPage = openReport(app, page, "shown")
        tryVerify(() => reportPage.hasReport && !AppCore.aiChat.reportsLoading, Waits.hang)
        compare(headerTitle(reportPage), "Отчёт дня")
        compare(shown(reportPage, "partialWarning").length, data.warning ? 1 : 0)
        compare(shown(reportPage, "reportSummary").length, data.summary ? 1 : 0)
        compare(findAll(reportPage, item => item.hasOwnProperty("blockType") && item.visible).length, data.blocks)
        const buttons = shown(reportPage, "discussButton")
        compare(buttons.length, data.button ? 1 : 0)
        const content = shown(reportPage, "reportContent")[0]
        compare(content.y, 48 + 12)
        compare(content.y + content.height, data.button ? buttons[0].y - 12 : reportPage.height - 12)
        if (data.button)
            compare(buttons[0].y + buttons[0].height, reportPage.height - 12)
        back(reportPage)
        tryVerify(() => app.stack.currentItem === page && !app.stack.busy, Waits.hang)
    }

    function test_textsArePlain() {
        const markup = "<b>Жирный</b> <img src='https://example.net/x.png'>"
        FakeAiService.setReports([report("markup", utcText(at(0, 9, 0)), { title: markup, summary: markup })])
        const app = openAssistant()
        const page = openReports(app)
        tryVerify(() => reportRows(page).length === 1, Waits.hang)
        const title = shown(rowOf(page, "markup"), "reportTitle")[0]
        compare(title.text, markup)
        compare(title.textFormat, Text.PlainText)
        const reportPage = openReport(app, page, "markup")
        tryVerify(() => reportPage.hasReport, Waits.hang)
        const summary = shown(reportPage, "reportSummary")[0]
        compare(summary.text, markup)
        compare(summary.textFormat, Text.PlainText)
        compare(headerTitle(reportPage), markup)
        compare(NetworkLoads.count(), 0)
        back(reportPage)
    }
}

import QtQuick
import QtTest
import kp4Lib
import kp4Test

// The home tab when a read of the figures of a choice fails: "Сегодня", then "30 дней", then
// "Сегодня" again while the points, the period's shifts or the orders fail in each way a read
// fails. What that read shows (the tiles and the figure rows, or the chart) shows no figure,
// neither the month's under today's name nor zeros, and the page's one note says what failed,
// once, until a sound read brings today's own figures back; what the other reads show stays
// today's own.
WalkCase {
    id: _case

    name: "WalkHomeFailures"

    readonly property var tileNames: ["revenueTile", "avgReceiptTile", "profitTile", "foodCostTile"]
    readonly property string failedText: "Не удалось загрузить данные"

    // The value labels of the four tiles and the eight figure rows.
    function figureLabels(mainPage) {
        const labels = tileNames.map(name => named(named(mainPage, name), "value"))
        for (let row = 0; row < 8; ++row)
            labels.push(named(named(mainPage, "figureRow" + row), "value"))
        return labels
    }

    function figureTexts(mainPage) {
        return figureLabels(mainPage).map(label => label.text)
    }

    function chartTotal(mainPage) {
        return named(named(mainPage, "revenueByHoursChart"), "totalLabel")
    }

    // Where a read's failure shows: the home tab's one failure note, whatever read failed.
    function coverOf(mainPage) {
        return named(mainPage, "homeFailure")
    }

    // What the note says of each read.
    function failureOf(read) {
        return failedText + ": " + (read === "orders" ? "заказы" : "показатели точек")
    }

    // The close icon of the period button: back to "Сегодня", once the drawer that chose the
    // period has gone (a press on a drawer still closing would be its own).
    function resetToToday(mainPage) {
        const button = named(mainPage, "periodButton")
        waitForPopupsGone()
        tap(parts.findItem(button, item => String(item.source).indexOf("close-white") >= 0 && shows(item)), "the period's cross")
        tryVerify(() => textItem(button, "Сегодня") !== null, Waits.hang, "the button does not show Сегодня")
    }

    // The reads of `data.path` fail in the form asked for, and the failure has come.
    function failRead(mainPage, data) {
        if (data.form === "500")
            FakeOwnerApi.fail("GET", data.path, 500)
        else if (data.form === "dropped")
            FakeOwnerApi.drop("GET", data.path)
        else if (data.form === "bad shape")
            FakeOwnerApi.answer("GET", data.path, { "items": "not a list", "_meta": { "pageCount": 1 } })
        else
            FakeOwnerApi.hold("GET", data.path)
        resetToToday(mainPage)
        if (data.form === "time-out") {
            tryVerify(() => FakeOwnerApi.heldCount("GET", data.path) === data.held, Waits.hang, "the reads were not held")
            verify(FakeOwnerApi.waitForIdleBut(data.held), "the other reads did not settle")
            FakeOwnerApi.expireWaitingRequests()
        }
        tryVerify(() => AppCore.env[data.flag], Waits.hang, "the failure was not told")
        FakeOwnerApi.clearFaults()
        verify(FakeOwnerApi.waitForIdle(), "the choice did not settle")
    }

    function test_failedReadShowsItsFailureOnly_data() {
        const reads = [
            { read: "points", path: "/nolva/v1/points", flag: "summaryPointsFailed", held: 1 },
            { read: "period's shifts", path: "/nolva/v1/shifts", flag: "summaryPointsFailed", held: 1 },
            // The summary's orders and the orders tab's first page.
            { read: "orders", path: "/nolva/v1/orders", flag: "summaryOrdersFailed", held: 2 }
        ]
        const rows = []
        for (const read of reads) {
            for (const form of ["500", "dropped", "time-out", "bad shape"])
                rows.push(Object.assign({ tag: read.read + ", " + form, form: form }, read))
        }
        return rows
    }

    function test_failedReadShowsItsFailureOnly(data) {
        const mainPage = signInByTyping()
        const figuresFailed = data.read !== "orders"
        const cover = coverOf(mainPage)
        const labels = figureLabels(mainPage)
        const total = chartTotal(mainPage)
        verify(!shows(cover))
        // What the owner sees of today from sound answers, and of the month.
        const today = figureTexts(mainPage)
        const todayTotal = total.text
        verify(labels.every(label => shows(label)) && shows(total))
        choosePeriod(mainPage, "30 дней")
        const month = figureTexts(mainPage)
        const monthTotal = total.text
        verify(month[0] !== today[0], "the month's revenue reads as today's: " + month[0])
        verify(monthTotal !== todayTotal, "the month's chart reads as today's: " + monthTotal)

        let told = 0
        const count = () => {
            if (cover.visible)
                ++told
        }
        cover.visibleChanged.connect(count)
        failRead(mainPage, data)
        verify(textItem(named(mainPage, "periodButton"), "Сегодня") !== null)
        verify(shows(cover), "the failure does not show")
        verify(textItem(cover, failureOf(data.read)) !== null, "the note does not say what failed")
        if (figuresFailed) {
            for (const label of labels)
                verify(!shows(label), "a figure shows: " + label.text)
            verify(textItem(mainPage, month[0]) === null, "the month's revenue shows under Сегодня")
            // The payments card comes from the same read: gone with the figures, not told again.
            verify(!shows(named(mainPage, "paymentsCard")), "the payments card shows")
            // The orders were read: the chart is today's own.
            compare(total.text, todayTotal)
        } else {
            verify(!shows(total), "the chart's total shows: " + total.text)
            verify(textItem(mainPage, monthTotal) === null, "the month's chart shows under Сегодня")
            compare(figureTexts(mainPage), today)
        }

        // The next refresh reads them again: today's own figures, and the failure gone.
        AppCore.update()
        verify(FakeOwnerApi.waitForIdle(), "the refresh did not settle")
        tryVerify(() => !shows(cover), Waits.hang, "the failure stays")
        compare(figureTexts(mainPage), today)
        compare(total.text, todayTotal)
        verify(labels.every(label => shows(label)) && shows(total))
        cover.visibleChanged.disconnect(count)
        compare(told, 1)
    }
}

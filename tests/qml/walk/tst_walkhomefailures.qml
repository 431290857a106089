import QtQuick
import QtTest
import kp4Lib
import kp4Test

// The home tab when the figures of a choice cannot be read: "Сегодня", then "30 дней", then
// "Сегодня" again while the points or the period's shifts fail in each way a read fails. The
// tiles and the figure rows show no figure (neither the month's under today's name nor zeros)
// but the failure, once, until a sound read brings today's own figures back.
WalkCase {
    id: _case

    name: "WalkHomeFailures"

    readonly property string pointsPath: "/nolva/v1/points"
    readonly property string shiftsPath: "/nolva/v1/shifts"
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

    // The close icon of the period button: back to "Сегодня".
    function resetToToday(mainPage) {
        const button = named(mainPage, "periodButton")
        tap(parts.findItem(button, item => String(item.source).indexOf("close-white") >= 0 && shows(item)), "the period's cross")
        tryVerify(() => textItem(button, "Сегодня") !== null, Waits.hang, "the button does not show Сегодня")
    }

    // The read of `path` fails in the form asked for, and the failure has come.
    function failRead(mainPage, path, form) {
        if (form === "500")
            FakeOwnerApi.fail("GET", path, 500)
        else if (form === "dropped")
            FakeOwnerApi.drop("GET", path)
        else if (form === "bad shape")
            FakeOwnerApi.answer("GET", path, { "items": "not a list", "_meta": { "pageCount": 1 } })
        else
            FakeOwnerApi.hold("GET", path)
        resetToToday(mainPage)
        if (form === "time-out") {
            tryVerify(() => FakeOwnerApi.heldCount("GET", path) === 1, Waits.hang, "the read was not held")
            verify(FakeOwnerApi.waitForIdleBut(1), "the other reads did not settle")
            FakeOwnerApi.expireWaitingRequests()
        }
        tryVerify(() => AppCore.env.summaryPointsFailed, Waits.hang, "the failure was not told")
        FakeOwnerApi.clearFaults()
        verify(FakeOwnerApi.waitForIdle(), "the choice did not settle")
    }

    function test_failedFiguresShowTheFailureOnly_data() {
        const rows = []
        for (const read of [{ name: "points", path: pointsPath }, { name: "period's shifts", path: shiftsPath }]) {
            for (const form of ["500", "dropped", "time-out", "bad shape"])
                rows.push({ tag: read.name + ", " + form, path: read.path, form: form })
        }
        return rows
    }

    function test_failedFiguresShowTheFailureOnly(data) {
        const mainPage = signInByTyping()
        const cover = named(mainPage, "figuresFailedCover")
        const labels = figureLabels(mainPage)
        verify(!shows(cover))
        // What the owner sees of today from a sound answer, and of the month.
        const today = figureTexts(mainPage)
        verify(labels.every(label => shows(label)))
        choosePeriod(mainPage, "30 дней")
        const month = figureTexts(mainPage)
        verify(month[0] !== today[0], "the month's revenue reads as today's: " + month[0])

        let told = 0
        const count = () => {
            if (cover.visible)
                ++told
        }
        cover.visibleChanged.connect(count)
        failRead(mainPage, data.path, data.form)
        compare(textItem(named(mainPage, "periodButton"), "Сегодня") !== null, true)
        verify(shows(cover), "the figures show no failure")
        verify(textItem(cover, failedText) !== null)
        for (const label of labels)
            verify(!shows(label), "a figure shows: " + label.text)
        verify(textItem(mainPage, month[0]) === null, "the month's revenue shows under Сегодня")
        verify(shows(named(named(mainPage, "paymentsCard"), "failedCover")), "the payments card shows no failure")

        // The next refresh reads them again: today's own figures, and the failure gone.
        AppCore.update()
        verify(FakeOwnerApi.waitForIdle(), "the refresh did not settle")
        tryVerify(() => !shows(cover), Waits.hang, "the failure stays")
        compare(figureTexts(mainPage), today)
        verify(labels.every(label => shows(label)))
        cover.visibleChanged.disconnect(count)
        compare(told, 1)
    }
}

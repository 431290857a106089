import QtQuick
import QtTest
import kp4App
import kp4Lib
import kp4Test
import "../../../tools/appshots/windowparts.js" as Parts

// The order filters screen's periods under a set clock: the presets and the custom period on
// days a clock change skips or repeats.
FiltersCase {
    id: _case

    name: "FiltersClock"

    Component {
        id: _spyOf

        SignalSpy {}
    }

    // The drawer of the dashboard's period, beside the window's, so that its presets can be
    // read without applying them.
    Component {
        id: _drawer

        PeriodDrawer {}
    }

    // Presets take their days from the clock at the tap, whenever the screen was made; the
    // drawer's presets of the same name cover the same days.
    function test_presetsUnderTheClock_data() {
        return [
            { tag: "last millisecond of a day", clock: new Date(2025, 2, 9, 23, 59, 59, 999), days: {
                    "Вчера": ["2025-03-08", "2025-03-08"], "Завтра": ["2025-03-10", "2025-03-10"],
                    "7 дней": ["2025-03-02", "2025-03-09"], "30 дней": ["2025-02-06", "2025-03-09"] } },
            { tag: "first millisecond of the next", clock: new Date(2025, 2, 10, 0, 0, 0, 0), days: {
                    "Вчера": ["2025-03-09", "2025-03-09"], "Завтра": ["2025-03-11", "2025-03-11"],
                    "7 дней": ["2025-03-03", "2025-03-10"], "30 дней": ["2025-02-07", "2025-03-10"] } },
            { tag: "new year", clock: new Date(2025, 0, 1, 0, 0, 0, 1), days: {
                    "Вчера": ["2024-12-31", "2024-12-31"], "Завтра": ["2025-01-02", "2025-01-02"],
                    "7 дней": ["2024-12-25", "2025-01-01"], "30 дней": ["2024-12-01", "2025-01-01"] } },
            // Santiago skips the midnight of 8 September 2024, New York the 02:00 of 10 March.
            { tag: "the day after a skipped midnight", clock: PeriodDays.moment(2024, 9, 9, 10, 0, 0, 0), days: {
                    "Вчера": ["2024-09-08", "2024-09-08"], "Завтра": ["2024-09-10", "2024-09-10"],
                    "7 дней": ["2024-09-02", "2024-09-09"], "30 дней": ["2024-08-09", "2024-09-09"] } },
            { tag: "the first instant of a skipped midnight's day", clock: PeriodDays.day(2024, 9, 8), days: {
                    "Вчера": ["2024-09-07", "2024-09-07"], "Завтра": ["2024-09-09", "2024-09-09"],
                    "7 дней": ["2024-09-01", "2024-09-08"], "30 дней": ["2024-08-08", "2024-09-08"] } },
            { tag: "the day after a repeated hour", clock: PeriodDays.moment(2024, 4, 7, 0, 30, 0, 0), days: {
                    "Вчера": ["2024-04-06", "2024-04-06"], "Завтра": ["2024-04-08", "2024-04-08"],
                    "7 дней": ["2024-03-31", "2024-04-07"], "30 дней": ["2024-03-07", "2024-04-07"] } },
            { tag: "the day of a change at 02:00", clock: PeriodDays.moment(2024, 3, 10, 23, 30, 0, 0), days: {
                    "Вчера": ["2024-03-09", "2024-03-09"], "Завтра": ["2024-03-11", "2024-03-11"],
                    "7 дней": ["2024-03-03", "2024-03-10"], "30 дней": ["2024-02-08", "2024-03-10"] } }
        ]
    }

    function test_presetsUnderTheClock(data) {
        page.currentTime = () => new Date(data.clock.getTime())
        const chips = {}
        for (const title of ["Вчера", "Завтра", "7 дней", "30 дней"]) {
            mouseClick(shown(sectionChip(title)))
            compare(AppCore.selectedFiltersModel.pendingPeriodTitle, title)
            const chip = AppCore.selectedFiltersModel.selectionJsonByRow(0)
            compare(AppCore.selectedFiltersModel.count, 1)
            compare(chip.type, "period")
            compare(chip.data.start, data.days[title][0] + "T00:00:00.000")
            compare(chip.data.end, data.days[title][1] + "T00:00:00.000")
            // Exactly one preset shows selected.
            for (const other of ["Вчера", "Завтра", "7 дней", "30 дней"])
                compare(sectionChip(other).isSelected, other === title)
            chips[title] = chip
        }
        // The close icon of the selected preset leaves none selected.
        mouseClick(crossOf(sectionChip("30 дней")))
        compare(AppCore.selectedFiltersModel.pendingPeriodTitle, "")
        verify(FakeOwnerApi.waitForIdle(), "the refresh after the removal did not settle")

        const drawer = createTemporaryObject(_drawer, _case)
        drawer.currentTime = () => new Date(data.clock.getTime())
        const spy = createTemporaryObject(_spyOf, _case, { target: drawer, signalName: "preparedPeriodSelected" })
        for (const row of [["yesterdayRow", "Вчера"], ["weekRow", "7 дней"], ["monthRow", "30 дней"]]) {
            spy.clear()
            Parts.findItem(drawer.contentItem, item => item.objectName === row[0]).clicked()
            compare(spy.count, 1)
            compare(Utils.formatDateToIso(spy.signalArguments[0][0]), chips[row[1]].data.start)
            compare(Utils.formatDateToIso(spy.signalArguments[0][1]), chips[row[1]].data.end)
            // Both are their days' first instants: the millisecond before is the day before.
            for (const bound of [spy.signalArguments[0][0], spy.signalArguments[0][1]])
                verify(!PeriodDays.sameDay(bound, new Date(bound.getTime() - 1)), "not a day start: " + bound)
        }
    }

    // A custom period tapped in the calendar on days whose midnight a clock change skips or
    // repeats: the chip names those days, and "Выбрать" makes them the applied period.
    function test_customPeriodOnClockChangeDays_data() {
        return [
            { tag: "a skipped midnight", clock: PeriodDays.moment(2024, 9, 9, 9, 0, 0, 0), year: 2024, month: 9, days: [8, 8], title: "08.09.24", start: "2024-09-08T00:00:00.000", end: "2024-09-08T00:00:00.000" },
            { tag: "over a skipped midnight", clock: PeriodDays.moment(2024, 9, 8, 12, 0, 0, 0), year: 2024, month: 9, days: [8, 1], title: "01.09.24-08.09.24", start: "2024-09-01T00:00:00.000", end: "2024-09-08T00:00:00.000" },
            { tag: "a repeated hour", clock: PeriodDays.moment(2024, 4, 6, 23, 30, 0, 0), year: 2024, month: 4, days: [6, 6], title: "06.04.24", start: "2024-04-06T00:00:00.000", end: "2024-04-06T00:00:00.000" },
            { tag: "a change at 02:00", clock: PeriodDays.moment(2024, 3, 10, 12, 0, 0, 0), year: 2024, month: 3, days: [9, 10], title: "09.03.24-10.03.24", start: "2024-03-09T00:00:00.000", end: "2024-03-10T00:00:00.000" }
        ]
    }

    function test_customPeriodOnClockChangeDays(data) {
        page.currentTime = () => new Date(data.clock.getTime())
        mouseClick(shown(named(sections(), "customPeriodChip")))
        const sub = waitForSubPage(item => item.hasOwnProperty("hasSelectedRange"))
        const calendar = named(sub, "calendar")
        // The page is kept between visits: bring the clock's month into view.
        const first = calendar.minimumDate
        findChild(calendar, "months").positionViewAtIndex((data.year - first.getFullYear()) * 12 + data.month - 1 - first.getMonth(), ListView.Beginning)
        for (const day of data.days) {
            const name = "day-" + data.year + "-" + data.month + "-" + day
            tryVerify(() => findChild(calendar, name) !== null, Waits.hang, "no cell " + name)
            mouseClick(findChild(calendar, name))
        }
        tryCompare(sub, "hasSelectedRange", true, Waits.hang)
        mouseClick(named(named(sub, "footer"), "applyButton"))
        waitForMainFilterPage()
        compare(chipTitles(), [data.title])
        const chip = AppCore.selectedFiltersModel.selectionJsonByRow(0)
        compare(chip.data.start, data.start)
        compare(chip.data.end, data.end)
        mouseClick(footerButton("applyButton"))
        tryVerify(() => stack.currentItem !== page && !stack.busy, Waits.hang)
        compare(AppCore.env.selectedPeriodName, data.title)
        verify(FakeOwnerApi.waitForIdle(), "the refresh of the applied period did not settle")
    }
}

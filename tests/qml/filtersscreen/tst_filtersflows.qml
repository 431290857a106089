import QtQuick
import QtTest
import kp4App
import kp4Lib
import kp4Test
import "../../../tools/appshots/windowparts.js" as Parts

// The order filters screen through the real window: presets under a set clock, the pick lists
// and the custom period coming back as chips, removing chips, "Сбросить", the cross and the
// chip row.
FiltersCase {
    id: _case

    name: "FiltersFlows"

    SignalSpy {
        id: _spy
    }

    // The drawer of the dashboard's period, beside the window's, so that its presets can be
    // read without applying them.
    Component {
        id: _drawer

        PeriodDrawer {}
    }

    function init() {
        page.currentTime = () => new Date()
        openFilters()
    }

    function cleanup() {
        _spy.target = null
        _spy.clear()
        page.currentTime = () => new Date()
        resetAll()
    }

    function mainPage() {
        return Parts.findItem(window.contentItem, Parts.isMainPage)
    }

    function crossOf(chip) {
        return Parts.findItem(chip, item => item.source !== undefined && String(item.source).indexOf("close-white") >= 0)
    }

    function chipLabel(chip) {
        return Parts.findItem(chip, item => item.hasOwnProperty("textFormat") && item.text === chip.text)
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
        _spy.target = drawer
        _spy.signalName = "preparedPeriodSelected"
        for (const row of [["yesterdayRow", "Вчера"], ["weekRow", "7 дней"], ["monthRow", "30 дней"]]) {
            _spy.clear()
            Parts.findItem(drawer.contentItem, item => item.objectName === row[0]).clicked()
            compare(_spy.count, 1)
            compare(Utils.formatDateToIso(_spy.signalArguments[0][0]), chips[row[1]].data.start)
            compare(Utils.formatDateToIso(_spy.signalArguments[0][1]), chips[row[1]].data.end)
            // Both are their days' first instants: the millisecond before is the day before.
            for (const bound of [_spy.signalArguments[0][0], _spy.signalArguments[0][1]])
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
            tryVerify(() => findChild(calendar, name) !== null, 5000, "no cell " + name)
            mouseClick(findChild(calendar, name))
        }
        tryCompare(sub, "hasSelectedRange", true)
        mouseClick(named(named(sub, "footer"), "applyButton"))
        waitForMainFilterPage()
        compare(chipTitles(), [data.title])
        const chip = AppCore.selectedFiltersModel.selectionJsonByRow(0)
        compare(chip.data.start, data.start)
        compare(chip.data.end, data.end)
        mouseClick(footerButton("applyButton"))
        tryVerify(() => stack.currentItem !== page && !stack.busy, 10000)
        compare(AppCore.env.selectedPeriodName, data.title)
        verify(FakeOwnerApi.waitForIdle(), "the refresh of the applied period did not settle")
    }

    // Each pick list opens on the screen's own stack and its apply comes back as one chip.
    function test_pickListApply_data() {
        return [
            { tag: "points", opener: "pointsRow", count: "selectedPointsCount", title: "Точки: 1" },
            { tag: "shifts", opener: "shiftsChip", count: "selectedShiftsCount", title: "Смены: 1" },
            { tag: "staff", opener: "usersRow", count: "selectedWaitersCount", title: "Официанты: 1" },
            { tag: "guests", opener: "clientsRow", count: "selectedGuestsCount", title: "Гости: 1" }
        ]
    }

    function test_pickListApply(data) {
        mouseClick(shown(named(sections(), data.opener)))
        const sub = waitForSubPage(item => item.hasOwnProperty(data.count))
        const list = named(sub, "pickList")
        tryVerify(() => list.count > 0 && list.itemAtIndex(0) !== null, 10000)
        mouseClick(list.itemAtIndex(0))
        tryCompare(sub, data.count, 1)
        mouseClick(named(named(sub, "footer"), "applyButton"))
        waitForMainFilterPage()
        compare(chipTitles(), [data.title])
        compare(rowChips().length, 1)
        compare(rowChips()[0].text, data.title)
        // Nothing is applied yet.
        compare(AppCore.env.selectEntity, "business")

        // The pick list's cross goes back and changes nothing.
        mouseClick(shown(named(sections(), data.opener)))
        const again = waitForSubPage(item => item.hasOwnProperty(data.count))
        compare(again[data.count], 1)
        mouseClick(named(again, "closeButton"))
        waitForMainFilterPage()
        compare(chipTitles(), [data.title])
    }

    function applyCustomPeriod(start, end) {
        mouseClick(shown(named(sections(), "customPeriodChip")))
        const sub = waitForSubPage(item => item.hasOwnProperty("hasSelectedRange"))
        const view = named(sub, "periodView")
        view.startDate = start
        view.endDate = end
        tryCompare(sub, "hasSelectedRange", true)
        mouseClick(named(named(sub, "footer"), "applyButton"))
        waitForMainFilterPage()
    }

    function applyFirstShift() {
        mouseClick(shown(named(sections(), "shiftsChip")))
        const sub = waitForSubPage(item => item.hasOwnProperty("selectedShiftsCount"))
        const list = named(sub, "pickList")
        tryVerify(() => list.count > 0 && list.itemAtIndex(0) !== null, 10000)
        if (sub.selectedShiftsCount === 0)
            mouseClick(list.itemAtIndex(0))
        tryCompare(sub, "selectedShiftsCount", 1)
        mouseClick(named(named(sub, "footer"), "applyButton"))
        waitForMainFilterPage()
    }

    // A custom period and shifts replace each other; the period's title names its days, and
    // "Выбрать" makes it the period of the orders and the figures.
    function test_periodVersusShifts() {
        const first = Utils.dateAtMidnight(-3)
        const last = Utils.dateAtMidnight(-1)
        const title = Qt.formatDate(first, "dd.MM.yy") + "-" + Qt.formatDate(last, "dd.MM.yy")
        applyCustomPeriod(first, last)
        compare(chipTitles(), [title])
        compare(AppCore.selectedFiltersModel.selectionJsonByRow(0).data.start, Utils.formatDateToIso(first))
        compare(AppCore.selectedFiltersModel.selectionJsonByRow(0).data.end, Utils.formatDateToIso(last))

        applyFirstShift()
        compare(chipTitles(), ["Смены: 1"])

        // A single day is titled by that day alone.
        applyCustomPeriod(last, last)
        compare(chipTitles(), [Qt.formatDate(last, "dd.MM.yy")])

        applyCustomPeriod(first, last)
        mouseClick(footerButton("applyButton"))
        tryVerify(() => stack.currentItem !== page && !stack.busy, 10000)
        compare(AppCore.env.isUsePeriodFilter, true)
        compare(AppCore.env.selectedPeriodName, title)
        verify(FakeOwnerApi.waitForIdle(), "the refresh of the applied period did not settle")
        // The applied chip shows again at the next visit.
        openFilters()
        compare(chipTitles(), [title])
        compare(rowChips()[0].text, title)
    }

    // Removing a chip from the row undoes its applied filter at once; only its cross reacts.
    function test_chipRemoval_data() {
        return [
            { tag: "payment status", chip: "Оплачен", applied: () => AppCore.env.selectedOrderStatusName !== "" },
            { tag: "order type", chip: "Доставка", applied: () => AppCore.env.selectedSourceTypeName !== "" },
            { tag: "period preset", chip: "Вчера", applied: () => AppCore.env.selectedPeriodName === "Вчера" }
        ]
    }

    function test_chipRemoval(data) {
        mouseClick(shown(sectionChip(data.chip)))
        mouseClick(footerButton("applyButton"))
        tryVerify(() => stack.currentItem !== page && !stack.busy, 10000)
        verify(FakeOwnerApi.waitForIdle(), "the refresh of the applied chips did not settle")
        verify(data.applied())

        openFilters()
        compare(rowChips().length, 1)
        const chip = rowChips()[0]
        compare(chip.text, data.chip)
        // The text is no button.
        mouseClick(chip, 8, chip.height / 2)
        compare(AppCore.selectedFiltersModel.count, 1)
        mouseClick(crossOf(chip))
        compare(AppCore.selectedFiltersModel.count, 0)
        verify(!data.applied(), "the applied filter went with the chip")
        verify(!chipRow().visible)
        verify(!sectionChip(data.chip).isSelected)
        verify(FakeOwnerApi.waitForIdle(), "the refresh after the removal did not settle")
        if (data.chip === "Вчера")
            compare(AppCore.env.selectedPeriodName, "Сегодня")
    }

    // "Сбросить" returns the range to its bounds and clears every chip and applied filter;
    // the screen stays open with both buttons disabled.
    function test_reset() {
        mouseClick(shown(sectionChip("Наличные")))
        mouseClick(shown(sectionChip("7 дней")))
        const range = named(page, "amountRange")
        const to = named(range, "toInput")
        mouseClick(shown(to.inputItem))
        to.inputItem.selectAll()
        keyClick("5")
        keyClick(Qt.Key_Return)
        compare(to.text, range.formatAmount(Math.max(5, range.minValue)))
        compare(footerButton("resetButton").enabled, true)
        mouseClick(footerButton("resetButton"))
        compare(AppCore.selectedFiltersModel.count, 0)
        compare(range.fromValue, range.minValue)
        compare(range.toValue, range.maxValue)
        compare(to.text, range.formatAmount(range.maxValue))
        compare(footerButton("resetButton").enabled, false)
        compare(footerButton("applyButton").enabled, false)
        compare(AppCore.env.selectedPeriodName, "Сегодня")
        compare(AppCore.env.orderAmountFilterEnabled, false)
        verify(stack.currentItem === page)
        verify(!chipRow().visible)
    }

    // The cross applies nothing: the pending chips wait for the next visit.
    function test_crossKeepsPendingChips() {
        mouseClick(shown(sectionChip("Доставка")))
        mouseClick(shown(sectionChip("Карта")))
        compare(chipTitles(), ["Доставка", "Карта"])
        mouseClick(named(named(page, "mainFilterPage"), "closeButton"))
        tryVerify(() => stack.currentItem !== page && !stack.busy, 10000)
        compare(AppCore.env.selectedSourceTypeName, "")
        compare(AppCore.env.selectedPaymentMethodName, "")
        compare(AppCore.selectedFiltersModel.count, 2)
        openFilters()
        compare(rowChips().map(chip => chip.text), ["Доставка", "Карта"])
        verify(sectionChip("Доставка").isSelected)
        verify(sectionChip("Карта").isSelected)
    }

    // The field shows the amount filter that applies, whoever changed it: applied elsewhere it
    // narrows the handles, withdrawn elsewhere (a notification's shift, another account) it
    // leaves none narrowed.
    function test_amountFieldShowsTheAppliedFilter() {
        const range = named(page, "amountRange")
        verify(range.maxValue - range.minValue > 2, "no amount range to narrow")
        const from = range.minValue + 1
        const to = range.maxValue - 1
        AppCore.aplySelectedFilters(from, to, true)
        tryCompare(range, "fromValue", from)
        compare(range.toValue, to)
        compare(named(range, "toInput").text, range.formatAmount(to))
        AppCore.aplySelectedFilters(0, 0, false)
        tryCompare(range, "fromValue", range.minValue)
        compare(range.toValue, range.maxValue)
        compare(footerButton("resetButton").enabled, false)
    }

    // The period reset of the orders tab drops the pending period chip, applying nothing.
    function test_periodResetFromTheTab() {
        mouseClick(shown(sectionChip("Завтра")))
        mouseClick(shown(sectionChip("Оплачен")))
        mouseClick(named(named(page, "mainFilterPage"), "closeButton"))
        tryVerify(() => stack.currentItem !== page && !stack.busy, 10000)
        mainPage().preperedPeriodClicked(Utils.dateAtMidnight(0), new Date(), "Сегодня")
        compare(chipTitles(), ["Оплачен"])
        compare(AppCore.env.selectedOrderStatusName, "")
        verify(FakeOwnerApi.waitForIdle(), "the refresh of today did not settle")
    }

    // With no chips the scrolling area starts under the title bar; many chips wrap onto several
    // lines and the area shrinks, never below nothing.
    function test_chipRow_data() {
        return [
            { tag: "none", chips: [] },
            { tag: "one", chips: ["Оплачен"] },
            { tag: "many", chips: ["Оплачен", "Частично оплачен", "Не оплачен", "Возврат", "Частичный возврат",
                    "В заведении", "Доставка", "Самовывоз", "Карта", "Наличные", "Бонусы", "30 дней"] }
        ]
    }

    function test_chipRow(data) {
        for (const title of data.chips)
            mouseClick(shown(sectionChip(title)))
        named(page, "sectionsView").contentY = 0
        const row = chipRow()
        const view = named(page, "sectionsView")
        const footer = named(named(page, "mainFilterPage"), "footer")
        compare(rowChips().length, data.chips.length)
        compare(row.visible, data.chips.length > 0)
        if (data.chips.length === 0) {
            compare(view.y, DpiSettings.scaling(68))
        } else {
            compare(row.y, DpiSettings.scaling(68))
            compare(view.y, row.y + row.height + DpiSettings.scaling(12))
            for (const chip of rowChips()) {
                compare(chip.height, DpiSettings.scaling(28))
                verify(chip.x + chip.width <= row.width, "a chip runs past the row")
            }
        }
        if (data.chips.length > 6)
            verify(row.height >= 3 * DpiSettings.scaling(28), "the chips wrap onto several lines")
        compare(view.height, Math.max(0, footer.y - view.y - DpiSettings.scaling(12)))
        verify(view.height >= 0)
        compare(footerButton("applyButton").enabled, data.chips.length > 0)
    }

    // Titles are shown as they stand, markup included.
    function test_chipTitlesArePlainText() {
        const title = "<b>Жирный</b> <i>курсив</i>"
        AppCore.selectedFiltersModel.toggleFilter({ "type": "paymentStatus", "title": title, "data": { "isSelected": false, "key": "markup" } })
        tryVerify(() => rowChips().length === 1)
        const label = chipLabel(rowChips()[0])
        verify(label)
        compare(label.text, title)
        compare(label.textFormat, Text.PlainText)
    }
}

import QtQuick
import QtTest
import kp4App
import kp4Lib
import kp4Test
import "../../../tools/appshots/windowparts.js" as Parts

// The order filters screen through the real window: the pick lists and the custom period
// coming back as chips, removing chips, "Сбросить", the cross and the chip row.
FiltersCase {
    id: _case

    name: "FiltersFlows"

    function mainPage() {
        return Parts.findItem(window.contentItem, Parts.isMainPage)
    }

    function chipLabel(chip) {
        return Parts.findItem(chip, item => item.hasOwnProperty("textFormat") && item.text === chip.text)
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
        tryVerify(() => list.count > 0 && list.itemAtIndex(0) !== null, Waits.hang)
        mouseClick(list.itemAtIndex(0))
        tryCompare(sub, data.count, 1, Waits.hang)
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
        tryCompare(sub, "hasSelectedRange", true, Waits.hang)
        mouseClick(named(named(sub, "footer"), "applyButton"))
        waitForMainFilterPage()
    }

    function applyFirstShift() {
        mouseClick(shown(named(sections(), "shiftsChip")))
        const sub = waitForSubPage(item => item.hasOwnProperty("selectedShiftsCount"))
        const list = named(sub, "pickList")
        tryVerify(() => list.count > 0 && list.itemAtIndex(0) !== null, Waits.hang)
        if (sub.selectedShiftsCount === 0)
            mouseClick(list.itemAtIndex(0))
        tryCompare(sub, "selectedShiftsCount", 1, Waits.hang)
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
        tryVerify(() => stack.currentItem !== page && !stack.busy, Waits.hang)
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
        tryVerify(() => stack.currentItem !== page && !stack.busy, Waits.hang)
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
        tryVerify(() => stack.currentItem !== page && !stack.busy, Waits.hang)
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
        tryCompare(range, "fromValue", from, Waits.hang)
        compare(range.toValue, to)
        compare(named(range, "toInput").text, range.formatAmount(to))
        AppCore.aplySelectedFilters(0, 0, false)
        tryCompare(range, "fromValue", range.minValue, Waits.hang)
        compare(range.toValue, range.maxValue)
        compare(footerButton("resetButton").enabled, false)
    }

    // The period reset of the orders tab drops the pending period chip, applying nothing.
    function test_periodResetFromTheTab() {
        mouseClick(shown(sectionChip("Завтра")))
        mouseClick(shown(sectionChip("Оплачен")))
        mouseClick(named(named(page, "mainFilterPage"), "closeButton"))
        tryVerify(() => stack.currentItem !== page && !stack.busy, Waits.hang)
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
        tryVerify(() => rowChips().length === 1, Waits.hang)
        const label = chipLabel(rowChips()[0])
        verify(label)
        compare(label.text, title)
        compare(label.textFormat, Text.PlainText)
    }
}

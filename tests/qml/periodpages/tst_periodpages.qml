import QtQuick
import QtTest
import kp4App
import kp4Lib
import kp4Test
import "../../../tools/appshots/windowparts.js" as Parts

// The two period pages over the range calendar: the footer waits for a whole range, the
// range is handed on as chosen, the legend opens and closes, and the dashboard's custom period
// goes from the period drawer through the window to the core.
TestCase {
    id: _case

    property date clockNow: new Date(2025, 2, 20, 12, 0)

    name: "PeriodPages"
    width: 375
    height: 812
    visible: true
    when: windowShown

    Component {
        id: _datePicker

        DatePickerPage {
            width: _case.width
            height: _case.height
            currentTime: () => new Date(_case.clockNow.getTime())
        }
    }

    Component {
        id: _filterPeriod

        FilterPeriodPage {
            width: _case.width
            height: _case.height
            currentTime: () => new Date(_case.clockNow.getTime())
        }
    }

    Component {
        id: _main

        Main {}
    }

    SignalSpy {
        id: _spy
    }

    function init() {
        clockNow = new Date(2025, 2, 20, 12, 0)
        _spy.target = null
        _spy.clear()
    }

    // A day in view: the list may still move to its opening month.
    function day(page, date) {
        const name = "day-" + date.getFullYear() + "-" + (date.getMonth() + 1) + "-" + date.getDate()
        tryVerify(() => findChild(page, name) !== null, Waits.hang, "no cell for " + date)
        return findChild(page, name)
    }

    function legendOf(page) {
        for (let i = 0; i < page.contentData.length; ++i) {
            if (page.contentData[i].hasOwnProperty("modal"))
                return page.contentData[i]
        }
        return null
    }

    function button(page, name) {
        return findChild(findChild(page, "footer"), name)
    }

    function sameDay(value, date) {
        return new Date(value).getTime() === new Date(date.getFullYear(), date.getMonth(), date.getDate()).getTime()
    }

    // The two pages' footers: both buttons wait for a whole range; a third tap starts over.
    function test_footerWaitsForTheRange_data() {
        return [
            { tag: "dashboard", component: _datePicker, apply: "Показать" },
            { tag: "order filters", component: _filterPeriod, apply: "Выбрать" }
        ]
    }

    function test_footerWaitsForTheRange(data) {
        const page = createTemporaryObject(data.component, _case)
        compare(button(page, "applyButton").text, data.apply)
        compare(button(page, "resetButton").text, "Сбросить")
        compare(button(page, "applyButton").enabled, false)
        mouseClick(day(page, new Date(2025, 2, 3)))
        compare(button(page, "applyButton").enabled, false)
        compare(button(page, "resetButton").enabled, false)
        mouseClick(day(page, new Date(2025, 2, 9)))
        compare(button(page, "applyButton").enabled, true)
        compare(button(page, "resetButton").enabled, true)
        mouseClick(day(page, new Date(2025, 2, 5)))
        compare(button(page, "applyButton").enabled, false)
        mouseClick(day(page, new Date(2025, 2, 6)))
        mouseClick(button(page, "resetButton"))
        compare(button(page, "applyButton").enabled, false)
        compare(findChild(page, "calendar").selectedStartDate, undefined)
    }

    function test_dashboardRangeIsHandedOn() {
        const page = createTemporaryObject(_datePicker, _case)
        _spy.signalName = "periodSelected"
        _spy.target = page
        mouseClick(day(page, new Date(2025, 2, 9)))
        mouseClick(day(page, new Date(2025, 2, 3)))
        mouseClick(button(page, "applyButton"))
        compare(_spy.count, 1)
        verify(sameDay(_spy.signalArguments[0][0], new Date(2025, 2, 3)))
        verify(sameDay(_spy.signalArguments[0][1], new Date(2025, 2, 9)))
        // The range stays for the next visit.
        page.visible = false
        page.visible = true
        verify(sameDay(findChild(page, "calendar").selectedEndDate, new Date(2025, 2, 9)))
    }

    function test_filtersRangeIsHeld() {
        const page = createTemporaryObject(_filterPeriod, _case)
        _spy.signalName = "applyClicked"
        _spy.target = page
        compare(page.hasSelectedRange, false)
        mouseClick(day(page, new Date(2025, 2, 15)))
        mouseClick(day(page, new Date(2025, 2, 15)))
        compare(page.hasSelectedRange, true)
        mouseClick(button(page, "applyButton"))
        compare(_spy.count, 1)
        verify(sameDay(page.calendarStartDate, new Date(2025, 2, 15)))
        verify(sameDay(page.calendarEndDate, new Date(2025, 2, 15)))
        // The order filters' list begins with January 2000, the dashboard's with February.
        compare(findChild(page, "calendar").minimumDate.getTime(), new Date(2000, 0, 1).getTime())
        const dashboard = createTemporaryObject(_datePicker, _case)
        compare(findChild(dashboard, "calendar").minimumDate.getTime(), new Date(2000, 1, 1).getTime())
    }

    function test_crossCloses_data() {
        return [
            { tag: "dashboard", component: _datePicker, signal: "backClicked" },
            { tag: "order filters", component: _filterPeriod, signal: "closeClicked" }
        ]
    }

    function test_crossCloses(data) {
        const page = createTemporaryObject(data.component, _case)
        _spy.signalName = data.signal
        _spy.target = page
        mouseClick(day(page, new Date(2025, 2, 3)))
        mouseClick(day(page, new Date(2025, 2, 4)))
        mouseClick(findChild(page, "closeButton"))
        compare(_spy.count, 1)
        verify(sameDay(findChild(page, "calendar").selectedStartDate, new Date(2025, 2, 3)))
    }

    function test_legend_data() {
        return [
            { tag: "press outside", x: 200, y: 600 },
            { tag: "press on the question mark", x: -1, y: -1 }
        ]
    }

    function test_legend(data) {
        const page = createTemporaryObject(_datePicker, _case)
        const help = findChild(page, "helpButton")
        const popup = legendOf(page)
        compare(popup.opened, false)
        mouseClick(help)
        tryCompare(popup, "opened", true, Waits.hang)
        compare(findChild(popup.contentItem, "startLegend").text, "Начало периода")
        compare(findChild(popup.contentItem, "endLegend").text, "Конец периода")
        compare(popup.x, Math.max(16, help.x + help.width - popup.width))
        if (data.x < 0)
            mouseClick(help)
        else
            mouseClick(page, data.x, data.y)
        tryCompare(popup, "visible", false, Waits.hang)
        // The press that closed it neither reopened it nor tapped the calendar.
        compare(popup.opened, false)
        compare(findChild(page, "calendar").selectedStartDate, undefined)
    }

    function test_escapeClosesTheLegend() {
        const page = createTemporaryObject(_datePicker, _case)
        const popup = legendOf(page)
        mouseClick(findChild(page, "helpButton"))
        tryCompare(popup, "opened", true, Waits.hang)
        popup.contentItem.forceActiveFocus()
        keyClick(Qt.Key_Escape)
        tryCompare(popup, "visible", false, Waits.hang)
    }

    // From the period drawer's "Задать свой" through the window: the range becomes the
    // dashboard period, named by both days; the page keeps it for the next visit.
    function test_customPeriodReachesTheDashboard() {
        verify(FakeOwnerApi.waitForIdle(), "an earlier refresh did not settle")
        const window = createTemporaryObject(_main, _case)
        const stack = Parts.stackOf(window)
        // The drawers are files of the window's, made on their first opening.
        const drawer = window.pages().drawer("WindowPeriodDrawer.qml")
        drawer.open()
        tryCompare(drawer, "opened", true, Waits.hang)
        mouseClick(findChild(drawer, "customRow"))
        tryCompare(drawer, "visible", false, Waits.hang)
        tryVerify(() => stack.currentItem && stack.currentItem.hasOwnProperty("isValidShift") && !stack.busy, Waits.hang)
        const page = stack.currentItem
        const today = new Date()
        const first = new Date(today.getFullYear(), today.getMonth(), 1)
        mouseClick(day(page, today))
        mouseClick(day(page, first))
        mouseClick(button(page, "applyButton"))
        tryVerify(() => stack.currentItem !== page && !stack.busy, Waits.hang)
        const name = Qt.formatDate(first, "dd.MM.yy") + "-" + Qt.formatDate(today, "dd.MM.yy")
        compare(AppCore.env.selectedPeriodName, name)
        compare(AppCore.env.isUsePeriodFilter, true)

        stack.push(page)
        tryVerify(() => !stack.busy, Waits.hang)
        verify(sameDay(findChild(page, "calendar").selectedStartDate, first))
        verify(sameDay(findChild(page, "calendar").selectedEndDate, today))

        verify(FakeOwnerApi.waitForIdle(), "the refresh of the custom period did not settle")
        AppCore.selectedPeriod(Utils.dateAtMidnight(0), new Date(new Date().setHours(23, 59, 59, 999)), "Сегодня")
        verify(FakeOwnerApi.waitForIdle(), "the reset of the period did not settle")
    }
}

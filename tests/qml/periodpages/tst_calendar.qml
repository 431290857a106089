import QtQuick
import QtQuick.Controls
import QtTest
import kp4Test
import kp4App
import kp4Lib

// The range calendar: taps give local midnights of the tapped days in every zone, weeks run
// from Monday with Russian names whatever the system's locale, and the bounds follow a clock
// that the test holds.
TestCase {
    id: _case

    // The calendar's clock reads this moment.
    property date clockNow: new Date(2021, 2, 20, 12, 0)
    // The calendar the stack below pushes on a tap.
    property Item pushed: null

    name: "RangeCalendar"
    width: 375
    height: 700
    visible: true
    when: windowShown

    Component {
        id: _calendar

        KPCalendarExtended {
            width: _case.width
            height: _case.height
            currentTime: () => new Date(_case.clockNow.getTime())
        }
    }

    Component {
        id: _view

        PeriodPickerView {
            width: _case.width
            height: _case.height
            currentTime: () => new Date(_case.clockNow.getTime())
        }
    }

    SignalSpy {
        id: _rangeSpy

        signalName: "rangeSelected"
    }

    function init() {
        _rangeSpy.clear()
        clockNow = new Date(2021, 2, 20, 12, 0)
    }

    // Months February to April 2021, positioned on March.
    function marchCalendar() {
        const calendar = createTemporaryObject(_calendar, _case, {
            minimumDate: new Date(2021, 1, 1),
            maximumDate: new Date(2021, 3, 30)
        })
        _rangeSpy.target = calendar
        return calendar
    }

    // A day in view: the list may still move to its opening month.
    function cell(calendar, year, month, day) {
        const name = "day-" + year + "-" + (month + 1) + "-" + day
        tryVerify(() => findChild(calendar, name) !== null, Waits.hang, "no cell for " + day + "." + (month + 1) + "." + year)
        return findChild(calendar, name)
    }

    function laidOutGrid(row) {
        const grid = findChild(row, "monthGrid")
        waitForItemPolished(grid)
        grid.contentItem.forceLayout()
        return grid
    }

    function itemsOf(list) {
        const items = []
        for (let i = 0; i < list.length; ++i)
            items.push(list[i])
        return items
    }

    function compareColour(actual, expected) {
        verify(Qt.colorEqual(actual, expected), actual + " is not " + expected)
    }

    function isLocalMidnight(value, year, month, day) {
        const date = new Date(value)
        return date.getTime() === new Date(year, month, day).getTime()
    }

    function test_taps_data() {
        return [
            { tag: "one day", taps: [15, 15], start: 15, end: 15, signals: 1 },
            { tag: "forward", taps: [3, 25], start: 3, end: 25, signals: 1 },
            { tag: "reversed", taps: [20, 10], start: 10, end: 20, signals: 1 },
            { tag: "third tap", taps: [10, 20, 5], start: 5, end: undefined, signals: 1 },
            { tag: "fourth tap", taps: [10, 20, 5, 1], start: 1, end: 5, signals: 2 }
        ]
    }

    function test_taps(data) {
        const calendar = marchCalendar()
        for (const day of data.taps)
            mouseClick(cell(calendar, 2021, 2, day))
        verify(isLocalMidnight(calendar.selectedStartDate, 2021, 2, data.start), String(calendar.selectedStartDate))
        if (data.end === undefined)
            compare(calendar.selectedEndDate, undefined)
        else
            verify(isLocalMidnight(calendar.selectedEndDate, 2021, 2, data.end), String(calendar.selectedEndDate))
        compare(_rangeSpy.count, data.signals)
        const last = _rangeSpy.signalArguments[_rangeSpy.count - 1]
        verify(last[0].getTime() <= last[1].getTime())
        verify(isLocalMidnight(last[1], 2021, 2, data.signals === 1 ? Math.max(data.taps[0], data.taps[1]) : data.end))
    }

    function test_rangeColours() {
        const calendar = marchCalendar()
        mouseClick(cell(calendar, 2021, 2, 10))
        mouseClick(cell(calendar, 2021, 2, 12))
        const background = day => findChild(cell(calendar, 2021, 2, day), "dayBackground")
        compareColour(background(10).color, Theme.colorBrand)
        compareColour(background(12).color, Theme.colorOrange)
        compareColour(background(11).color, Theme.colorSelected)
        compare(background(11).radius, 0)
        compareColour(background(13).color, Qt.rgba(0, 0, 0, 0))
        verify(findChild(cell(calendar, 2021, 2, 10), "halfBand").visible)
        verify(!findChild(cell(calendar, 2021, 2, 11), "halfBand").visible)
        // The start's half band runs right of its centre, the end's left of it.
        verify(findChild(cell(calendar, 2021, 2, 10), "halfBand").x > 0)
        verify(findChild(cell(calendar, 2021, 2, 12), "halfBand").x < 0.5)
    }

    // Every day cell of March as it draws: its band (the cell's own or a half joining it to
    // a neighbour) and its pointer ring.
    function marchDays(calendar) {
        const days = []
        for (let day = 1; day <= 31; ++day) {
            const cellItem = cell(calendar, 2021, 2, day)
            const background = findChild(cellItem, "dayBackground")
            days.push({
                day: day,
                band: Qt.colorEqual(background.color, Theme.colorSelected) || findChild(cellItem, "halfBand").visible,
                halfBandRight: findChild(cellItem, "halfBand").visible && findChild(cellItem, "halfBand").x > 0,
                halfBandLeft: findChild(cellItem, "halfBand").visible && findChild(cellItem, "halfBand").x < 0.5,
                ring: Qt.colorEqual(background.border.color, Theme.colorBrand)
            })
        }
        return days
    }

    // The band covers the chosen range and nothing past it: a one-day range is its circle with
    // the half band to its right, a longer one joins its ends through the days between.
    function test_bandShowsOnlyTheRange_data() {
        return [
            { tag: "one day", taps: [15, 15], first: 15, last: 15 },
            { tag: "two days", taps: [15, 16], first: 15, last: 16 },
            { tag: "a week, reversed", taps: [20, 14], first: 14, last: 20 },
            { tag: "start only", taps: [15], first: 0, last: -1 }
        ]
    }

    function test_bandShowsOnlyTheRange(data) {
        const calendar = marchCalendar()
        for (const day of data.taps)
            mouseClick(cell(calendar, 2021, 2, day))
        mouseMove(_case, _case.width - 1, _case.height - 1)
        for (const shown of marchDays(calendar)) {
            const inside = shown.day >= data.first && shown.day <= data.last
            const ranged = data.taps.length === 2
            compare(shown.band, ranged && inside, "band on " + shown.day)
            compare(shown.halfBandRight, ranged && shown.day === data.first, "half band right of " + shown.day)
            compare(shown.halfBandLeft, ranged && shown.day === data.last && data.first < data.last, "half band left of " + shown.day)
        }
    }

    Component {
        id: _stackedCalendar

        StackView {
            id: _stack

            width: _case.width
            height: _case.height
            // A tap anywhere opens the calendar, as the row that leads to it does.
            initialItem: MouseArea {
                onClicked: _stack.push(_case.pushed)
            }
        }
    }

    Component {
        id: _calendarPage

        KPCalendarExtended {
            minimumDate: new Date(2021, 1, 1)
            maximumDate: new Date(2021, 3, 30)
            currentTime: () => new Date(_case.clockNow.getTime())
        }
    }

    function ringedDays(calendar) {
        return marchDays(calendar).filter(shown => shown.ring).map(shown => shown.day)
    }

    // Only the day under the pointer has a ring: at most that one once the calendar, opened
    // by a tap, has slid in and settled on its month under the pointer at rest; then the day
    // the pointer moves to, and none once it has left the calendar.
    function test_ringOnlyUnderThePointer() {
        const stack = createTemporaryObject(_stackedCalendar, _case)
        const calendar = createTemporaryObject(_calendarPage, _case, { visible: false, width: stack.width, height: stack.height - 100 })
        _case.pushed = calendar
        const pointer = { x: stack.width / 2, y: stack.height / 2 }
        mouseClick(stack, pointer.x, pointer.y)
        compare(stack.currentItem, calendar)
        tryVerify(() => !stack.busy, Waits.hang)
        tryVerify(() => cell(calendar, 2021, 2, 31).visible, Waits.hang)
        waitForRendering(calendar)
        const atRest = ringedDays(calendar)
        verify(atRest.length <= 1, "rings on " + atRest)
        for (const day of atRest) {
            const cellItem = cell(calendar, 2021, 2, day)
            const local = cellItem.mapFromItem(stack, pointer.x, pointer.y)
            verify(cellItem.contains(local), "a ring on " + day + ", away from the pointer")
        }
        for (const day of [10, 11, 3]) {
            const target = cell(calendar, 2021, 2, day)
            mouseMove(target, target.width / 2, target.height / 2)
            compare(ringedDays(calendar), [day])
        }
        // The list scrolled under the pointer at rest: the ring goes with the pointer, not
        // with the day that was under it.
        const list = findChild(calendar, "months")
        const target = cell(calendar, 2021, 2, 3)
        const resting = target.mapToItem(calendar, target.width / 2, target.height / 2)
        list.contentY += calendar.weekRowHeight * 2
        waitForRendering(calendar)
        const moved = ringedDays(calendar)
        verify(moved.indexOf(3) < 0, "the ring stayed on the day that moved away")
        for (const day of moved) {
            const cellItem = cell(calendar, 2021, 2, day)
            verify(cellItem.contains(cellItem.mapFromItem(calendar, resting.x, resting.y)), "a ring on " + day + ", away from the pointer")
        }
        mouseMove(stack, stack.width / 2, stack.height - 20)
        compare(ringedDays(calendar), [])
    }

    function test_clearEmitsNothing() {
        const calendar = marchCalendar()
        calendar.clear()
        compare(calendar.selectedStartDate, undefined)
        mouseClick(cell(calendar, 2021, 2, 4))
        calendar.clear()
        compare(calendar.selectedStartDate, undefined)
        compare(calendar.selectedEndDate, undefined)
        compare(_rangeSpy.count, 0)
    }

    function test_neighbourDaysAreInert() {
        const calendar = marchCalendar()
        cell(calendar, 2021, 2, 1)
        const grid = laidOutGrid(findChild(calendar, "month-2021-3"))
        // March 2021 begins on a Monday: the grid's trailing cells are April's days.
        const cells = itemsOf(grid.contentItem.children).filter(item => item.hasOwnProperty("inMonth"))
        const outside = cells.filter(item => !item.inMonth)
        verify(outside.length > 0)
        for (const item of outside) {
            compareColour(item.color, Qt.rgba(0, 0, 0, 0))
            compare(item.available, false)
        }
        const april = outside.find(item => item.day === 1 && item.mapToItem(grid, 0, 0).y < grid.height)
        verify(april !== undefined)
        mouseClick(april)
        compare(calendar.selectedStartDate, undefined)
    }

    // Weeks from Monday: the count, and the grid shows exactly that many rows of the month.
    function test_weeksInMonth_data() {
        return [
            { tag: "February 2021", year: 2021, month: 1, weeks: 4 },
            { tag: "March 2021, from a Monday", year: 2021, month: 2, weeks: 5 },
            { tag: "August 2021", year: 2021, month: 7, weeks: 6 },
            { tag: "February 2024", year: 2024, month: 1, weeks: 5 },
            { tag: "March 2025", year: 2025, month: 2, weeks: 6 },
            { tag: "September 2025", year: 2025, month: 8, weeks: 5 }
        ]
    }

    function test_weeksInMonth(data) {
        clockNow = new Date(data.year, data.month, 10, 12, 0)
        const calendar = createTemporaryObject(_calendar, _case, {
            minimumDate: new Date(data.year, data.month, 1),
            maximumDate: new Date(data.year, data.month + 1, 0, 23, 0)
        })
        compare(calendar.countWeeksInMonth(data.year, data.month), data.weeks)
        cell(calendar, data.year, data.month, 1)
        const row = findChild(calendar, "month-" + data.year + "-" + (data.month + 1))
        compare(row.height, calendar.monthTitleHeight + data.weeks * calendar.weekRowHeight)
        const grid = laidOutGrid(row)
        compare(grid.height, data.weeks * calendar.weekRowHeight)
        const days = itemsOf(grid.contentItem.children).filter(item => item.hasOwnProperty("inMonth") && item.inMonth)
        compare(days.length, new Date(data.year, data.month + 1, 0).getDate())
        const top = item => item.mapToItem(grid, 0, 0).y
        const rows = new Set(days.map(item => Math.round(top(item))))
        compare(rows.size, data.weeks)
        for (const item of days) {
            verify(top(item) >= -0.5, "day " + item.day + " above the grid")
            verify(top(item) + item.height <= grid.height + 0.5, "day " + item.day + " below the grid")
        }
        // The 1st stands in its weekday's column, Monday first.
        const first = days.find(item => item.day === 1)
        const column = (new Date(data.year, data.month, 1).getDay() + 6) % 7
        compare(Math.round(first.x / (first.width + grid.spacing)), column)
        compare(findChild(row, "monthTitle").text, Utils.getMonthName(data.month) + " " + data.year)
    }

    function test_russianWeekdays() {
        const calendar = marchCalendar()
        const row = findChild(calendar, "daysOfWeek")
        const names = itemsOf(row.contentItem.children).filter(item => item.hasOwnProperty("shortName")).map(item => item.text)
        compare(names, ["Пн", "Вт", "Ср", "Чт", "Пт", "Сб", "Вс"])
    }

    function test_opensOnTheCurrentMonth() {
        clockNow = new Date(2021, 5, 15, 12, 0)
        const calendar = createTemporaryObject(_calendar, _case, {
            minimumDate: new Date(2000, 1, 1),
            maximumDate: new Date(2021, 5, 16)
        })
        const list = findChild(calendar, "months")
        cell(calendar, 2021, 5, 15)
        const june = findChild(calendar, "month-2021-6")
        // The last month of the list: the view stops at the list's end.
        compare(list.contentY + list.height, list.contentHeight + list.originY)
        verify(june.y + june.height <= list.contentY + list.height + 0.5)
    }

    // Today is ringed and the last day that can be chosen; the bound moves on with the clock
    // when the view is shown again and when a day is tapped.
    function test_boundsFollowTheClock() {
        clockNow = new Date(2021, 2, 31, 23, 59, 30)
        const view = createTemporaryObject(_view, _case)
        const calendar = findChild(view, "calendar")
        compare(view.maximumDate.getTime(), new Date(2021, 3, 1).getTime())
        const today = cell(calendar, 2021, 2, 31)
        compare(today.available, true)
        compareColour(findChild(today, "dayBackground").border.color, Theme.colorGreen)
        const tomorrow = cell(calendar, 2021, 3, 1)
        compare(tomorrow.available, false)
        mouseClick(tomorrow)
        compare(view.startDate, undefined)

        // Past midnight: the first tap reads the clock before it checks the day.
        clockNow = new Date(2021, 3, 1, 0, 0, 30)
        mouseClick(cell(calendar, 2021, 3, 1))
        verify(isLocalMidnight(view.startDate, 2021, 3, 1))
        compare(view.maximumDate.getTime(), new Date(2021, 3, 2).getTime())
        compareColour(findChild(cell(calendar, 2021, 3, 1), "dayBackground").color, Theme.colorBrand)

        // A day later, shown again: the bound moves on before any tap.
        clockNow = new Date(2021, 3, 2, 8, 0)
        view.visible = false
        view.visible = true
        compare(view.maximumDate.getTime(), new Date(2021, 3, 3).getTime())
        compare(cell(calendar, 2021, 3, 2).available, true)
        compareColour(findChild(cell(calendar, 2021, 3, 2), "dayBackground").border.color, Theme.colorGreen)
    }

    // Shown again in a new month: the list grows by that month and opens on it.
    function test_newMonthJoinsTheList() {
        clockNow = new Date(2021, 3, 29, 23, 0)
        const view = createTemporaryObject(_view, _case)
        const calendar = findChild(view, "calendar")
        // February 2000 to April 2021.
        compare(findChild(calendar, "months").count, 255)
        clockNow = new Date(2021, 4, 1, 0, 5)
        view.visible = false
        view.visible = true
        const list = findChild(calendar, "months")
        tryCompare(list, "count", 256, Waits.hang)
        tryVerify(() => findChild(calendar, "day-2021-5-1") !== null, Waits.hang)
        compare(cell(calendar, 2021, 4, 1).available, true)
    }

    function test_availableDays_data() {
        return [
            { tag: "the minimum itself", date: new Date(2021, 1, 1), available: false },
            { tag: "just after the minimum", date: new Date(2021, 1, 1, 0, 0, 1), available: true },
            { tag: "just before the maximum", date: new Date(2021, 3, 29, 23, 59), available: true },
            { tag: "the maximum itself", date: new Date(2021, 3, 30), available: false }
        ]
    }

    function test_availableDays(data) {
        const calendar = marchCalendar()
        compare(calendar.isAvailableDate(data.date), data.available)
    }

    // Days whose midnight a clock change skips (Santiago, Havana) or repeats, and days with a
    // change at 02:00 (New York): a tap chooses the tapped day from its first instant, today is
    // ringed on its own day, and the day after stays out of reach. The clock stands at noon.
    function test_clockChangeDays_data() {
        return [
            { tag: "Santiago, midnight skipped", year: 2024, month: 9, day: 8, texts: ["07.09.24", "08.09.24"] },
            { tag: "Santiago, the evening repeated", year: 2024, month: 4, day: 6, texts: ["05.04.24", "06.04.24"] },
            { tag: "Santiago, the day after the repeat", year: 2024, month: 4, day: 7, texts: ["06.04.24", "07.04.24"] },
            { tag: "Havana, midnight skipped", year: 2024, month: 3, day: 10, texts: ["09.03.24", "10.03.24"] },
            { tag: "New York, fall back", year: 2024, month: 11, day: 3, texts: ["02.11.24", "03.11.24"] }
        ]
    }

    function test_clockChangeDays(data) {
        const month = data.month - 1
        clockNow = PeriodDays.moment(data.year, data.month, data.day, 12, 0, 0, 0)
        const view = createTemporaryObject(_view, _case)
        const calendar = findChild(view, "calendar")
        const today = cell(calendar, data.year, month, data.day)
        const before = cell(calendar, data.year, month, data.day - 1)
        compare(today.isToday, true)
        compare(before.isToday, false)
        compareColour(findChild(today, "dayBackground").border.color, Theme.colorGreen)
        compare(today.available, true)
        compare(cell(calendar, data.year, month, data.day + 1).available, false)

        mouseClick(today)
        mouseClick(before)
        compare(before.isStart, true)
        compare(today.isEnd, true)
        const dayText = value => Qt.formatDate(value, "dd.MM.yy")
        compare([view.startDate, view.endDate].map(dayText), data.texts)
        // Each is its day's first instant: the millisecond before lies on the day before.
        for (const value of [view.startDate, view.endDate])
            verify(dayText(new Date(value.getTime() - 1)) !== dayText(value), "not the first instant: " + value)
    }
}

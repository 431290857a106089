import QtQuick
import QtTest
import kp4App
import kp4Lib
import kp4Test

// The period drawer over the real shift models: preset rows against a clock the test holds,
// the two pages and their heights, ticks and the shift buttons.
TestCase {
    id: _case

    // Each reading of the drawer's clock returns this moment and moves it on by `clockStep`.
    property date clockNow: new Date(2025, 11, 14, 15, 30)
    property int clockStep: 0
    property int clockReadings: 0

    function readClock() {
        const now = new Date(clockNow.getTime())
        clockNow = new Date(now.getTime() + clockStep)
        ++clockReadings
        return now
    }

    name: "PeriodDrawer"
    width: 375
    height: 812
    when: windowShown

    Component {
        id: _drawer

        PeriodDrawer {
            width: _case.width
            shiftsModel: AppCore.env.filterShiftModel
            selectedShiftsCount: AppCore.env.shiftModel.selectedCount
            currentTime: () => _case.readClock()
            onClearSelectedShiftsClicked: AppCore.env.shiftModel.clearSelectedShifts()
        }
    }

    SignalSpy {
        id: _presetSpy

        signalName: "preparedPeriodSelected"
    }

    function shift(number, opened, closed, revenue, pointName) {
        return {
            "uuid": "s" + number,
            "number": number,
            "created_at": opened,
            "closed_at": closed,
            "point": { "uuid": "p1", "name": pointName || "Центр" },
            "revenueAndProfit": { "revenue": revenue || 0 }
        }
    }

    readonly property var pointNames: ["Центр", "Вокзал", "Парк"]

    function loadShifts(count) {
        const shifts = []
        for (let i = 1; i <= count; ++i)
            shifts.push(shift(i, "2025-12-0" + (1 + i % 9) + " 09:00:00", "", 1000 * i, pointNames[(i - 1) % pointNames.length]))
        AppCore.env.shiftModel.update({ "shifts": shifts })
    }

    function openDrawer() {
        const drawer = createTemporaryObject(_drawer, _case)
        drawer.open()
        tryCompare(drawer, "opened", true, Waits.hang)
        return drawer
    }

    function openShiftPage() {
        const drawer = openDrawer()
        mouseClick(findChild(drawer, "shiftsRow"))
        compare(drawer.showShifts, true)
        return drawer
    }

    function shiftRow(drawer, index) {
        const list = findChild(drawer, "shiftList")
        return list.itemAtIndex(index)
    }

    // A test that lowers the window puts it back even when it fails.
    function cleanup() {
        _case.height = 812
    }

    function init() {
        clockNow = new Date(2025, 11, 14, 15, 30)
        clockStep = 0
        clockReadings = 0
        _presetSpy.clear()
        AppCore.env.shiftModel.update({ "shifts": [] })
        AppCore.env.filterShiftModel.filterBySearch("")
    }

    function test_layout() {
        loadShifts(2)
        const drawer = openDrawer()
        const rows = ["shiftsRow", "customRow", "yesterdayRow", "weekRow", "monthRow"]
        for (let i = 0; i < rows.length; ++i) {
            const row = findChild(drawer, rows[i])
            compare(row.height, 52)
            compare(row.width, _case.width)
            compare(row.mapToItem(drawer.contentItem, 0, 0).y, 56 + 52 * i)
        }
        mouseClick(findChild(drawer, "shiftsRow"))
        tryCompare(drawer, "height", 2 * 65 + 208, Waits.hang)
        const search = findChild(drawer, "shiftSearch")
        compare(search.mapToItem(drawer.contentItem, 0, 0).x, 8)
        compare(search.mapToItem(drawer.contentItem, 0, 0).y, 56)
        compare(search.width, _case.width - 16)
        compare(search.height, 40)
        const view = findChild(drawer, "shiftView")
        compare(view.mapToItem(drawer.contentItem, 0, 0).y, 108)
        compare(view.height, drawer.height - 108)
        const list = findChild(drawer, "shiftList")
        compare(list.x, 16)
        compare(list.height, view.height - 110)
        compare(findChild(drawer, "acceptButton").parent.y, view.height - 36 - 48)
        const row = shiftRow(drawer, 0)
        compare(row.height, 50)
        const check = findChild(row, "shiftCheck")
        compare(check.x, row.width - 8 - 20)
        compare(check.width, 20)
        compare(shiftRow(drawer, 1).y, 65)
    }

    function test_subtitles_data() {
        return [
            { tag: "mid-December", now: new Date(2025, 11, 14, 15, 30), yesterday: "13 декабря", week: "7 декабря - 14 декабря", month: "13 ноября - 14 декабря" },
            { tag: "new year", now: new Date(2026, 0, 3, 0, 0), yesterday: "2 января", week: "27 декабря - 3 января", month: "3 декабря - 3 января" },
            { tag: "leap day", now: new Date(2024, 2, 1, 23, 59, 59, 999), yesterday: "29 февраля", week: "23 февраля - 1 марта", month: "30 января - 1 марта" },
            { tag: "after a clock change", now: new Date(2025, 2, 10, 1, 0), yesterday: "9 марта", week: "3 марта - 10 марта", month: "7 февраля - 10 марта" }
        ]
    }

    function test_subtitles(data) {
        clockNow = data.now
        const drawer = openDrawer()
        compare(findChild(drawer, "shiftsRow").subtitle, "Выбрать смены")
        compare(findChild(drawer, "customRow").subtitle, "Другие даты")
        compare(findChild(drawer, "yesterdayRow").subtitle, data.yesterday)
        compare(findChild(drawer, "weekRow").subtitle, data.week)
        compare(findChild(drawer, "monthRow").subtitle, data.month)
        compare(findChild(drawer, "monthRow").isShowSroke, false)
        compare(findChild(drawer, "weekRow").isShowSroke, true)
    }

    function test_presets_data() {
        return [
            { tag: "yesterday", row: "yesterdayRow", name: "Вчера", start: new Date(2025, 11, 13), end: new Date(2025, 11, 13) },
            { tag: "7 days", row: "weekRow", name: "7 дней", start: new Date(2025, 11, 7), end: new Date(2025, 11, 14) },
            { tag: "30 days", row: "monthRow", name: "30 дней", start: new Date(2025, 10, 13), end: new Date(2025, 11, 14) }
        ]
    }

    function test_presets(data) {
        const drawer = openDrawer()
        _presetSpy.target = drawer
        mouseClick(findChild(drawer, data.row))
        compare(_presetSpy.count, 1)
        const args = _presetSpy.signalArguments[0]
        compare(args[0].getTime(), data.start.getTime())
        compare(args[1].getTime(), data.end.getTime())
        compare(args[2], data.name)
        // The drawer only reports; the window closes it.
        compare(drawer.opened, true)
    }

    // A press at the last millisecond of a day: both ends come from that one instant, even
    // though the clock moves on to the next day while the press is handled.
    function test_presetReadsTheClockOnce_data() {
        return [
            { tag: "yesterday", row: "yesterdayRow", start: new Date(2025, 11, 13), end: new Date(2025, 11, 13) },
            { tag: "7 days", row: "weekRow", start: new Date(2025, 11, 7), end: new Date(2025, 11, 14) },
            { tag: "30 days", row: "monthRow", start: new Date(2025, 10, 13), end: new Date(2025, 11, 14) }
        ]
    }

    function test_presetReadsTheClockOnce(data) {
        const drawer = openDrawer()
        _presetSpy.target = drawer
        clockNow = new Date(2025, 11, 14, 23, 59, 59, 999)
        clockStep = 1
        clockReadings = 0
        mouseClick(findChild(drawer, data.row))
        compare(clockReadings, 1)
        const args = _presetSpy.signalArguments[0]
        compare(args[0].getTime(), data.start.getTime())
        compare(args[1].getTime(), data.end.getTime())
    }

    function test_customRow() {
        const drawer = openDrawer()
        const spy = createTemporaryObject(_spy, _case, { target: drawer, signalName: "selectPeriodClicked" })
        mouseClick(findChild(drawer, "customRow"))
        compare(spy.count, 1)
        compare(_presetSpy.count, 0)
    }

    Component {
        id: _spy

        SignalSpy {}
    }

    function test_shiftPageHeight_data() {
        return [
            { tag: "no shifts", rows: 0, height: 208 },
            { tag: "one shift", rows: 1, height: 273 },
            { tag: "three shifts", rows: 3, height: 403 },
            { tag: "more than fit", rows: 20, height: 812 },
            { tag: "window lower than the empty page", rows: 0, windowHeight: 150, height: 150 }
        ]
    }

    function test_shiftPageHeight(data) {
        _case.height = data.windowHeight || 812
        loadShifts(data.rows)
        compare(AppCore.env.filterShiftModel.rowCount(), data.rows)
        const drawer = openDrawer()
        tryCompare(drawer, "height", _case.height, Waits.hang)
        mouseClick(findChild(drawer, "shiftsRow"))
        tryCompare(drawer, "height", data.height, Waits.hang)
        verify(!isNaN(drawer.height))
        // Back on the period page the sheet grows to the full height again.
        drawer.showShifts = false
        tryCompare(drawer, "height", _case.height, Waits.hang)
    }

    function test_heightAnimates() {
        loadShifts(1)
        const drawer = openDrawer()
        mouseClick(findChild(drawer, "shiftsRow"))
        verify(drawer.height > 273)
        tryCompare(drawer, "height", 273, Waits.hang)
    }

    function test_searchKeepsTheHeight() {
        loadShifts(3)
        const drawer = openShiftPage()
        tryCompare(drawer, "height", 403, Waits.hang)
        const search = findChild(drawer, "shiftSearch")
        search.text = "нет такой"
        compare(AppCore.env.filterShiftModel.rowCount(), 0)
        // A height animation the search had started would have moved it by then.
        verify(AnimationClock.waitForTicks(3))
        compare(drawer.height, 403)
    }

    function test_followsTheWindowHeight() {
        const drawer = openDrawer()
        _case.height = 600
        tryCompare(drawer, "height", 600, Waits.hang)
        _case.height = 812
        tryCompare(drawer, "height", 812, Waits.hang)
    }

    function test_withoutModelNothingIsNaN() {
        const drawer = createTemporaryObject(_drawer, _case, { shiftsModel: undefined })
        drawer.open()
        tryCompare(drawer, "opened", true, Waits.hang)
        drawer.showShifts = true
        tryCompare(drawer, "height", 208, Waits.hang)
        drawer.close()
        tryCompare(drawer, "visible", false, Waits.hang)
        compare(drawer.showShifts, false)
    }

    function test_shiftRowTexts() {
        AppCore.env.shiftModel.update({ "shifts": [
            shift(12, "2025-12-01 10:00:00", "2025-12-02 01:00:00", 123405, "Центральная точка"),
            shift(13, "2025-12-02 10:00:00", "", 0, "Парк")
        ] })
        const drawer = openShiftPage()
        const closed = shiftRow(drawer, 0)
        compare(findChild(closed, "shiftTitle").text, "№12 • 01.12.2025 - 02.12.2025 • 1 234,05 ₽")
        compare(findChild(closed, "shiftPoint").text, "Центральная точка")
        compare(findChild(closed, "shiftBadge").text, "Закрыта")
        compare(findChild(closed, "shiftBadge").type, "attention")
        const open = shiftRow(drawer, 1)
        compare(findChild(open, "shiftTitle").text, "№13 • 02.12.2025 • 0,00 ₽")
        compare(findChild(open, "shiftBadge").text, "Открыта")
        compare(findChild(open, "shiftBadge").type, "secondary")
    }

    function test_ticksAndButtons_data() {
        return [
            { tag: "on the row", target: "row" },
            { tag: "on the check box", target: "check" }
        ]
    }

    function test_ticksAndButtons(data) {
        loadShifts(2)
        const drawer = openShiftPage()
        const reset = findChild(drawer, "resetButton")
        const accept = findChild(drawer, "acceptButton")
        compare(reset.enabled, false)
        compare(accept.enabled, false)
        const row = shiftRow(drawer, 1)
        const target = data.target === "row" ? row : findChild(row, "shiftCheck")
        mouseClick(target)
        compare(AppCore.env.shiftModel.selectedCount, 1)
        compare(findChild(row, "shiftCheck").checked, true)
        compare(reset.enabled, true)
        compare(accept.enabled, true)
        mouseClick(target)
        compare(AppCore.env.shiftModel.selectedCount, 0)
        compare(findChild(row, "shiftCheck").checked, false)
        compare(accept.enabled, false)
    }

    function test_resetAndAccept() {
        loadShifts(3)
        const drawer = openShiftPage()
        const accepted = createTemporaryObject(_spy, _case, { target: drawer, signalName: "shiftsSelectedClicked" })
        const cleared = createTemporaryObject(_spy, _case, { target: drawer, signalName: "clearSelectedShiftsClicked" })
        mouseClick(shiftRow(drawer, 0))
        mouseClick(shiftRow(drawer, 2))
        compare(AppCore.env.shiftModel.selectedCount, 2)
        mouseClick(findChild(drawer, "acceptButton"))
        compare(accepted.count, 1)
        mouseClick(findChild(drawer, "resetButton"))
        compare(cleared.count, 1)
        compare(AppCore.env.shiftModel.selectedCount, 0)
        compare(findChild(drawer, "resetButton").enabled, false)
        compare(findChild(drawer, "acceptButton").enabled, false)
        compare(drawer.opened, true)
        compare(drawer.showShifts, true)
        compare(findChild(shiftRow(drawer, 0), "shiftCheck").checked, false)
    }

    function test_hiddenTicksStillCount() {
        loadShifts(3)
        const drawer = openShiftPage()
        mouseClick(shiftRow(drawer, 0))
        findChild(drawer, "shiftSearch").text = "парк"
        compare(AppCore.env.filterShiftModel.rowCount(), 1)
        compare(findChild(drawer, "acceptButton").enabled, true)
    }

    function test_closingStartsOverOnThePeriodPage() {
        loadShifts(3)
        const drawer = openShiftPage()
        mouseClick(shiftRow(drawer, 1))
        findChild(drawer, "shiftSearch").text = "вокзал"
        compare(AppCore.env.filterShiftModel.rowCount(), 1)
        drawer.close()
        tryCompare(drawer, "visible", false, Waits.hang)
        compare(drawer.showShifts, false)
        compare(findChild(drawer, "shiftSearch").text, "")
        compare(AppCore.env.filterShiftModel.rowCount(), 3)
        // Ticks made without "Выбрать" stay in the model for the next opening.
        compare(AppCore.env.shiftModel.selectedCount, 1)
        drawer.open()
        tryCompare(drawer, "opened", true, Waits.hang)
        compare(drawer.showShifts, false)
        tryCompare(drawer, "height", _case.height, Waits.hang)
        AppCore.env.shiftModel.clearSelectedShifts()
    }

    function test_crossOnTheShiftPageGoesBack() {
        loadShifts(3)
        const drawer = openShiftPage()
        findChild(drawer, "shiftSearch").text = "парк"
        compare(AppCore.env.filterShiftModel.rowCount(), 1)
        mouseClick(findChild(drawer, "drawerCross"))
        compare(drawer.showShifts, false)
        compare(findChild(drawer, "shiftSearch").text, "")
        compare(AppCore.env.filterShiftModel.rowCount(), 3)
        // The height animates to the period page's: a close the cross had started, at once or
        // later, shows by its end.
        tryCompare(drawer, "height", _case.height, Waits.hang)
        compare(drawer.opened, true)
        verify(drawer.visible)
    }

    function test_crossOnThePeriodPageCloses() {
        const drawer = openDrawer()
        mouseClick(findChild(drawer, "drawerCross"))
        tryCompare(drawer, "visible", false, Waits.hang)
    }

    function test_titles() {
        const drawer = openDrawer()
        compare(drawer.title, "Период")
        drawer.showShifts = true
        compare(drawer.title, "Выберите смены")
    }
}

import QtQuick
import QtTest
import kp4App
import kp4Lib
import kp4Test

// The drawers as the window holds them: each choice reaches the core through its slot and
// the window closes the drawer after a choice and keeps it open after a reset.
TestCase {
    id: _case

    name: "DrawersInTheWindow"
    when: windowShown

    Component {
        id: _main

        Main {}
    }

    // Each drawer is a file of the window's, made the first time it opens.
    function openIn(window, file) {
        const found = window.pages().drawer(file)
        verify(found, "no drawer from " + file)
        found.open()
        tryCompare(found, "opened", true, Waits.hang)
        return found
    }

    // Opened today, so that the shift list of today's period shows them.
    function todayAt(time) {
        return Qt.formatDate(new Date(), "yyyy-MM-dd") + " " + time
    }

    // A first refresh, so that every test starts after one has ended.
    function initTestCase() {
        AppCore.selectedBusiness()
    }

    function init() {
        // The refresh that the previous test's choices started ends with empty lists here (no
        // account); let all of it end before the lists are filled. The summary's flag clears
        // before its shift list comes back, so the flag alone is not enough.
        verify(FakeOwnerApi.waitForIdle(), "the previous refresh did not settle")
        AppCore.env.pointModel.update({ "points": [
            { "id": 1, "uuid": "p1", "name": "Центр", "address": "ул. Мира, 1" },
            { "id": 2, "uuid": "p2", "name": "Вокзал", "address": "пл. Мира, 2" }
        ] })
        AppCore.env.shiftModel.update({ "shifts": [
            { "uuid": "s12", "number": 12, "created_at": todayAt("00:10:00"), "closed_at": todayAt("00:20:00"), "point": { "uuid": "p1", "name": "Центр" } },
            { "uuid": "s13", "number": 13, "created_at": todayAt("00:30:00"), "closed_at": "", "point": { "uuid": "p2", "name": "Вокзал" } }
        ] })
    }

    function cleanup() {
        AppCore.resetOrderStatuses()
        AppCore.resetOrderSourceTypes()
        AppCore.selectedBusiness()
        AppCore.selectedPeriod(Utils.dateAtMidnight(0), new Date(new Date().setHours(23, 59, 59, 999)), "Сегодня")
    }

    // No drawer exists before the owner first opens it: the main page's button makes it, it
    // slides up, and every later opening shows the same drawer.
    function test_drawerMadeOnFirstOpening_data() {
        return [
            { tag: "points", signalName: "selectPointsClicked", file: "WindowBusinessDrawer.qml" },
            { tag: "period", signalName: "selectPeriodClicked", file: "WindowPeriodDrawer.qml" },
            { tag: "statuses", signalName: "selectOrderStatusesClicked", file: "WindowOrderStatusDrawer.qml" },
            { tag: "types", signalName: "selectOrderSourceTypesClicked", file: "WindowOrderTypeDrawer.qml" },
            { tag: "conversations", signalName: "aiConversationsClicked", file: "WindowAiConversationsDrawer.qml" }
        ]
    }

    function test_drawerMadeOnFirstOpening(data) {
        const files = test_drawerMadeOnFirstOpening_data().map(row => row.file)
        const window = createTemporaryObject(_main, _case)
        const pages = window.pages()
        const main = window.mainPage()
        for (const file of files)
            compare(pages.madeDrawer(file), null, file + " made before its opening")
        for (let i = 0; i < pages.data.length; ++i)
            verify(!(pages.data[i] && pages.data[i].hasOwnProperty("dragMargin")), "a drawer among the pages")

        main[data.signalName]()
        const drawer = pages.madeDrawer(data.file)
        verify(drawer !== null, "the button made no drawer")
        verify(drawer.visible)
        verify(drawer.position < 1, "the drawer did not slide up")
        tryCompare(drawer, "position", 1, Waits.hang)
        compare(drawer.width, window.width)
        for (const file of files.filter(file => file !== data.file))
            compare(pages.madeDrawer(file), null, file + " made with " + data.file)

        drawer.close()
        tryCompare(drawer, "visible", false, Waits.hang)
        main[data.signalName]()
        compare(pages.madeDrawer(data.file), drawer)
        tryCompare(drawer, "opened", true, Waits.hang)
        drawer.close()
        tryCompare(drawer, "visible", false, Waits.hang)
    }

    function test_presetAppliesThePeriod_data() {
        return [
            { tag: "yesterday", row: "yesterdayRow", name: "Вчера" },
            { tag: "7 days", row: "weekRow", name: "7 дней" },
            { tag: "30 days", row: "monthRow", name: "30 дней" }
        ]
    }

    function test_presetAppliesThePeriod(data) {
        const window = createTemporaryObject(_main, _case)
        AppCore.env.shiftModel.setShiftSelected("s12", true)
        AppCore.selectedShifts()
        compare(AppCore.env.isUsePeriodFilter, false)
        const periods = openIn(window, "WindowPeriodDrawer.qml")
        mouseClick(findChild(periods, data.row))
        tryCompare(periods, "visible", false, Waits.hang)
        compare(AppCore.env.selectedPeriodName, data.name)
        compare(AppCore.env.isUsePeriodFilter, true)
        compare(AppCore.env.shiftModel.selectedCount, 0)
    }

    function test_customPeriodClosesTheDrawer() {
        const window = createTemporaryObject(_main, _case)
        const periods = openIn(window, "WindowPeriodDrawer.qml")
        mouseClick(findChild(periods, "customRow"))
        tryCompare(periods, "visible", false, Waits.hang)
        compare(AppCore.env.selectedPeriodName, "Сегодня")
    }

    function test_shifts() {
        const window = createTemporaryObject(_main, _case)
        const periods = openIn(window, "WindowPeriodDrawer.qml")
        mouseClick(findChild(periods, "shiftsRow"))
        const list = findChild(periods, "shiftList")
        compare(list.count, 2)
        mouseClick(list.itemAtIndex(0))
        mouseClick(findChild(periods, "resetButton"))
        compare(AppCore.env.shiftModel.selectedCount, 0)
        compare(periods.opened, true)
        mouseClick(list.itemAtIndex(0))
        mouseClick(findChild(periods, "acceptButton"))
        tryCompare(periods, "visible", false, Waits.hang)
        compare(AppCore.env.isUsePeriodFilter, false)
        compare(AppCore.env.selectedShiftName, "Смена №12")
        compare(AppCore.env.showPreviousPeriodAmounts, false)
    }

    function test_listsTheRefreshCouldNotRead_data() {
        return [
            { tag: "points", file: "WindowBusinessDrawer.qml", list: "points", note: "pointsLoadFailed", page: "", view: "pointList" },
            { tag: "shifts", file: "WindowPeriodDrawer.qml", list: "shifts", note: "shiftsLoadFailed", page: "shiftsRow", view: "shiftView" }
        ]
    }

    // The drawer says so over its list while the core marks the list failed: the rows kept from
    // an earlier read move down under the note, never drawn beneath it.
    function test_listsTheRefreshCouldNotRead(data) {
        const window = createTemporaryObject(_main, _case)
        const drawer = openIn(window, data.file)
        if (data.page)
            mouseClick(findChild(drawer, data.page))
        const note = findChild(drawer, data.note)
        verify(note !== null, "no " + data.note)
        AppCore.env.listFailures[data.list] = true
        tryVerify(() => note.visible, Waits.hang)
        compare(note.text, "Не удалось загрузить данные")
        // The note and the rows share a parent.
        const view = findChild(drawer, data.view)
        compare(view.parent, note.parent)
        tryVerify(() => view.y >= note.y + note.height, Waits.hang, "rows under the note")
        AppCore.env.listFailures[data.list] = false
        verify(!note.visible)
        // Without the note the rows take its place again.
        compare(view.y, note.y)
    }

    function test_points_data() {
        return [
            { tag: "one point", rows: [1], name: "Вокзал" },
            { tag: "two points", rows: [0, 1], name: "Точек: 2" }
        ]
    }

    function test_points(data) {
        const window = createTemporaryObject(_main, _case)
        const points = openIn(window, "WindowBusinessDrawer.qml")
        const list = findChild(points, "pointList")
        for (const index of data.rows)
            mouseClick(list.itemAtIndex(index))
        mouseClick(findChild(points, "acceptButton"))
        tryCompare(points, "visible", false, Waits.hang)
        compare(AppCore.env.selectEntity, "point")
        compare(AppCore.env.selectedPointsName, data.name)
    }

    function test_pointsReset() {
        const window = createTemporaryObject(_main, _case)
        const points = openIn(window, "WindowBusinessDrawer.qml")
        mouseClick(findChild(points, "pointList").itemAtIndex(0))
        compare(AppCore.env.pointModel.selectedCount, 1)
        mouseClick(findChild(points, "resetButton"))
        compare(AppCore.env.pointModel.selectedCount, 0)
        compare(findChild(points, "acceptButton").enabled, false)
        compare(points.opened, true)
    }

    function test_fixedLists_data() {
        return [
            { tag: "one status", file: "WindowOrderStatusDrawer.qml", count: "selectedStatusesCount", rows: [4], name: "selectedOrderStatusName", value: "Частичный возврат", model: AppCore.env.paymentStatusFilterModel },
            { tag: "two statuses", file: "WindowOrderStatusDrawer.qml", count: "selectedStatusesCount", rows: [0, 2], name: "selectedOrderStatusName", value: "2", model: AppCore.env.paymentStatusFilterModel },
            { tag: "one type", file: "WindowOrderTypeDrawer.qml", count: "selectedTypesCount", rows: [1], name: "selectedSourceTypeName", value: "Доставка", model: AppCore.env.sourceTypeFilterModel },
            { tag: "every type", file: "WindowOrderTypeDrawer.qml", count: "selectedTypesCount", rows: [0, 1, 2], name: "selectedSourceTypeName", value: "3", model: AppCore.env.sourceTypeFilterModel }
        ]
    }

    function test_fixedLists(data) {
        const window = createTemporaryObject(_main, _case)
        const found = openIn(window, data.file)
        const list = findChild(found, "filterList")
        for (const index of data.rows)
            mouseClick(list.itemAtIndex(index))
        mouseClick(findChild(found, "acceptButton"))
        tryCompare(found, "visible", false, Waits.hang)
        compare(AppCore.env[data.name], data.value)
        compare(data.model.selectedCount(), data.rows.length)

        found.open()
        tryCompare(found, "opened", true, Waits.hang)
        compare(found[data.count], data.rows.length)
        mouseClick(findChild(found, "resetButton"))
        compare(found.opened, true)
        compare(found[data.count], 0)
        compare(data.model.selectedCount(), 0)
        compare(AppCore.env[data.name], "")
        compare(findChild(found, "acceptButton").enabled, false)
    }
}

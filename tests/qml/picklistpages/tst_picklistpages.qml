import QtQuick
import QtTest
import kp4Test
import kp4App
import kp4Lib

// The four filter pick lists over the real models: marks hidden by a search stay counted,
// "Сбросить" clears them all, the footer follows the count, a page shown again applies its
// own search, and names from the service stay plain text, shortened before the check box.
TestCase {
    id: _case

    name: "PickListPages"
    width: 375
    height: 812
    visible: true
    when: windowShown

    Component {
        id: _points

        PointsFilterPage {
            width: _case.width
            height: _case.height
        }
    }

    Component {
        id: _shifts

        ShiftsFilterPage {
            width: _case.width
            height: _case.height
        }
    }

    Component {
        id: _users

        UsersFilterPage {
            width: _case.width
            height: _case.height
        }
    }

    Component {
        id: _clients

        ClientsFilterPage {
            width: _case.width
            height: _case.height
        }
    }

    SignalSpy {
        id: _spy
    }

    TextMetrics {
        id: _cut

        elide: Text.ElideRight
    }

    readonly property string longName: "<b>Константинопольская-Преображенская Александра Вячеславовна</b>"

    // Three rows per list; the second matches "Мира", the third has a name too long for a row.
    function fill() {
        AppCore.env.pointModel.update({ "points": [
            { "id": 1, "uuid": "p1", "name": "Центр", "address": "ул. Садовая, 1" },
            { "id": 2, "uuid": "p2", "name": "Вокзал", "address": "пл. Мира, 2" },
            { "id": 3, "uuid": "p3", "name": _case.longName, "address": "ул. Лесная, 3" }
        ] })
        AppCore.env.shiftModel.update({ "shifts": [
            { "uuid": "s11", "number": 11, "created_at": "2025-02-01 09:00:00", "closed_at": "", "point": { "uuid": "p1", "name": "Центр" }, "revenueAndProfit": { "revenue": 500 } },
            { "uuid": "s12", "number": 12, "created_at": "2025-02-03 09:00:00", "closed_at": "2025-02-04 01:00:00", "point": { "uuid": "p2", "name": "Вокзал" }, "revenueAndProfit": { "revenue": 123456 } },
            { "uuid": "s13", "number": 13, "created_at": "2025-02-05 09:00:00", "closed_at": "2025-02-06 01:00:00", "point": { "uuid": "p3", "name": _case.longName }, "revenueAndProfit": { "revenue": 1234567890 } }
        ] })
        AppCore.env.userModel.update({ "users": [
            { "id": 1, "lastname": "Иванова", "firstname": "Анна", "patronymic": "" },
            { "id": 2, "lastname": "Мирошников", "firstname": "Борис", "patronymic": "" },
            { "id": 3, "lastname": _case.longName, "firstname": "", "patronymic": "" }
        ], "pagesCount": 1 })
        AppCore.env.clientModel.update({ "clients": [
            { "id": 1, "uuid": "c1", "lastname": "Соколова", "firstname": "Дарья", "patronymic": "", "phone_number": "79211234567" },
            { "id": 2, "uuid": "c2", "lastname": "Миронов", "firstname": "Евгений", "patronymic": "", "phone_number": "+79217654321" },
            { "id": 3, "uuid": "c3", "lastname": _case.longName, "firstname": "", "patronymic": "", "phone_number": "" }
        ], "pagesCount": 1 })
    }

    function init() {
        _spy.target = null
        _spy.clear()
        fill()
    }

    function cleanup() {
        AppCore.env.listFailures.points = AppCore.env.listFailures.shifts = false
        AppCore.env.listFailures.staff = AppCore.env.listFailures.clients = false
        AppCore.env.filteredPointsModel.filterBySearch("")
        AppCore.env.filterShiftModel.filterBySearch("")
        AppCore.env.filterUserModel.filterByName("")
        AppCore.env.filterClientModel.filterByName("")
        AppCore.selectedFiltersModel.removeFiltersOfType("point", false)
        AppCore.selectedFiltersModel.removeFiltersOfType("user", false)
    }

    readonly property var lists: [
        { tag: "points", component: _points, model: AppCore.env.pointModel, view: AppCore.env.filteredPointsModel, search: "filterBySearch", count: "selectedPointsCount", type: "point", title: "Точки", failure: "points" },
        { tag: "shifts", component: _shifts, model: AppCore.env.shiftModel, view: AppCore.env.filterShiftModel, search: "filterBySearch", count: "selectedShiftsCount", type: "shift", title: "Смены", failure: "shifts" },
        { tag: "staff", component: _users, model: AppCore.env.userModel, view: AppCore.env.filterUserModel, search: "filterByName", count: "selectedWaitersCount", type: "user", title: "Официант", failure: "staff" },
        { tag: "guests", component: _clients, model: AppCore.env.clientModel, view: AppCore.env.filterClientModel, search: "filterByName", count: "selectedGuestsCount", type: "client", title: "Гость", failure: "clients" }
    ]

    function openList(data) {
        const page = createTemporaryObject(data.component, _case)
        verify(page !== null)
        return page
    }

    function rows(page) {
        const list = findChild(page, "pickList")
        list.forceLayout()
        return list
    }

    function footerButton(page, name) {
        return findChild(findChild(page, "footer"), name)
    }

    function type(page, text) {
        findChild(page, "search").text = text
    }

    function test_listTheRefreshCouldNotRead_data() {
        return lists
    }

    // The page's own list marked failed by the core: the notice stands above the rows kept,
    // which move below it, and goes with the mark. Another list's failure is not this page's.
    function test_listTheRefreshCouldNotRead(data) {
        const page = openList(data)
        const note = findChild(page, "loadFailed")
        const list = rows(page)
        const top = list.y
        verify(!note.visible)
        for (const other of lists) {
            if (other.failure !== data.failure)
                AppCore.env.listFailures[other.failure] = true
        }
        verify(!note.visible)
        AppCore.env.listFailures[data.failure] = true
        verify(note.visible)
        compare(note.text, "Не удалось загрузить данные")
        verify(list.y >= note.y + note.height)
        compare(list.count, 3)
        AppCore.env.listFailures[data.failure] = false
        verify(!note.visible)
        compare(list.y, top)
    }

    function test_hiddenMarksStayCounted_data() {
        return lists
    }

    // Marked, then hidden by a search: still counted, a chip on apply, cleared by "Сбросить".
    function test_hiddenMarksStayCounted(data) {
        const page = openList(data)
        compare(findChild(page, "title").text, data.title)
        compare(rows(page).count, 3)
        compare(footerButton(page, "applyButton").enabled, false)
        mouseClick(rows(page).itemAtIndex(0))
        mouseClick(rows(page).itemAtIndex(1))
        compare(page[data.count], 2)
        compare(footerButton(page, "applyButton").enabled, true)
        compare(footerButton(page, "resetButton").enabled, true)

        type(page, "МИР")
        compare(rows(page).count, 1)
        compare(page[data.count], 2)
        _spy.signalName = "applyClicked"
        _spy.target = page
        mouseClick(footerButton(page, "applyButton"))
        compare(_spy.count, 1)
        const chips = data.model.buildFilterSelections()
        compare(chips.length, 2)
        compare(chips[0].type, data.type)

        mouseClick(footerButton(page, "resetButton"))
        compare(page[data.count], 0)
        compare(data.model.selectedCount, 0)
        compare(footerButton(page, "applyButton").enabled, false)
        compare(footerButton(page, "resetButton").enabled, false)
        type(page, "")
        compare(rows(page).count, 3)
    }

    // What the filters screen makes of an apply: one grouped chip for the marked rows.
    function test_marksBecomeOneChip() {
        const page = openList(lists[0])
        mouseClick(rows(page).itemAtIndex(0))
        type(page, "Вокзал")
        mouseClick(rows(page).itemAtIndex(0))
        type(page, "Парк")
        compare(rows(page).count, 0)
        AppCore.selectedFiltersModel.replaceFiltersOfType("point", AppCore.env.pointModel.buildFilterSelections())
        compare(AppCore.selectedFiltersModel.pendingPeriodTitle, "")
        compare(AppCore.selectedFiltersModel.count, 1)
        compare(AppCore.selectedFiltersModel.selectionJsonByRow(0).title, "Точки: 2")
    }

    function test_tapTogglesTheMark_data() {
        return lists
    }

    function test_tapTogglesTheMark(data) {
        const page = openList(data)
        const row = rows(page).itemAtIndex(2)
        mouseClick(row)
        compare(row.isSelected, true)
        compare(page[data.count], 1)
        mouseClick(row, row.width - 10, row.height / 2)
        compare(row.isSelected, false)
        compare(page[data.count], 0)
    }

    function test_ownSearchAppliedWhenShown_data() {
        return lists
    }

    // Another screen searched the shared view meanwhile: the page shows its own search again.
    function test_ownSearchAppliedWhenShown(data) {
        const page = openList(data)
        type(page, "мир")
        compare(rows(page).count, 1)
        page.visible = false
        data.view[data.search]("")
        compare(data.view.rowCount(), 3)
        page.visible = true
        compare(rows(page).count, 1)

        type(page, "")
        page.visible = false
        data.view[data.search]("нет такого")
        page.visible = true
        compare(rows(page).count, 3)
    }

    // Rows enough to run past a short page, as each list's service answer holds them.
    function manyRows(tag, n) {
        const rows = []
        for (let i = 1; i <= n; ++i) {
            if (tag === "points")
                rows.push({ "id": i, "uuid": "p" + i, "name": "Точка " + i, "address": "ул. Садовая, " + i })
            else if (tag === "shifts")
                rows.push({ "uuid": "s" + i, "number": i, "created_at": "2025-02-01 09:00:00", "closed_at": "", "point": { "uuid": "p1", "name": "Центр" }, "revenueAndProfit": { "revenue": i } })
            else
                rows.push({ "id": i, "uuid": "c" + i, "lastname": "Гость", "firstname": String(i), "patronymic": "", "phone_number": "" })
        }
        const answers = { points: "points", shifts: "shifts", staff: "users", guests: "clients" }
        const answer = { "pagesCount": 1 }
        answer[answers[tag]] = rows
        return answer
    }

    function test_newRowsWhileBuildingAhead_data() {
        return lists
    }

    // Scrolled, so that rows below the view would be made ahead in the background, then all
    // rows replaced by fewer before a frame has passed (a new answer while the filters screen
    // is open): nothing half-made is left to cancel by a row that no longer exists.
    function test_newRowsWhileBuildingAhead(data) {
        data.model.update(manyRows(data.tag, 40))
        const page = createTemporaryObject(data.component, _case, { height: 300 })
        const list = rows(page)
        compare(list.count, 40)
        failOnWarning(/DelegateModel/)
        list.contentY = list.contentHeight / 2
        list.forceLayout()
        list.contentY += 1
        list.forceLayout()
        data.model.update(manyRows(data.tag, 1))
        compare(list.count, 1)
        data.model.update(manyRows(data.tag, 40))
        tryCompare(list, "count", 40, Waits.hang)
        verify(list.itemAtIndex(0) !== null)
    }

    // Names stay as the service sent them, never read as markup, and end before the tick.
    function test_namesArePlainAndShortened_data() {
        return [
            { tag: "points", component: _points, label: "pointName" },
            { tag: "shifts", component: _shifts, label: "shiftPoint" },
            { tag: "staff", component: _users, label: "staffName" },
            { tag: "guests", component: _clients, label: "pointName" }
        ]
    }

    function test_namesArePlainAndShortened(data) {
        const page = openList(data)
        const row = rows(page).itemAtIndex(2)
        const label = findChild(row, data.label)
        verify(label.text.indexOf(_case.longName.trim()) >= 0, label.text)
        compare(label.textFormat, Text.PlainText)
        verify(label.truncated)
        const check = findChild(row, row.checkBoxName)
        verify(label.mapToItem(row, label.width, 0).x <= check.x + 6, "the name runs under the check box")
    }

    function test_shiftLine() {
        const page = openList(lists[1])
        const closed = rows(page).itemAtIndex(1)
        compare(findChild(closed, "shiftTitle").text, "№12 • 03.02.2025 - 04.02.2025 • 1 234,56 ₽")
        compare(findChild(closed, "shiftBadge").text, "Закрыта")
        const running = rows(page).itemAtIndex(0)
        compare(findChild(running, "shiftTitle").text, "№11 • 01.02.2025 • 5,00 ₽")
        compare(findChild(running, "shiftBadge").text, "Открыта")
        // A first line too long for the row is shortened; the badge stays before the tick.
        const overlong = rows(page).itemAtIndex(2)
        const badge = findChild(overlong, "shiftBadge")
        verify(badge.mapToItem(overlong, badge.width, 0).x <= findChild(overlong, "shiftCheck").x)
    }

    // What tells one shift from the next, its number and both dates, stays whole at every
    // width a row may have: the years go to two digits and the badge moves under the line
    // before anything is cut, and the badge never covers the line or the tick.
    function test_shiftLineKeepsItsDates_data() {
        return [
            { tag: "375", width: 375 },
            { tag: "340", width: 340 },
            { tag: "320", width: 320 }
        ]
    }

    function test_shiftLineKeepsItsDates(data) {
        const page = createTemporaryObject(_shifts, _case, { width: data.width })
        const list = rows(page)
        const cases = [
            { row: 0, number: "№11", dates: [["01.02.2025"], ["01.02.25"]] },
            { row: 1, number: "№12", dates: [["03.02.2025", "04.02.2025"], ["03.02.25", "04.02.25"]] },
            { row: 2, number: "№13", dates: [["05.02.2025", "06.02.2025"], ["05.02.25", "06.02.25"]] }
        ]
        for (const expected of cases) {
            const row = list.itemAtIndex(expected.row)
            const title = findChild(row, "shiftTitle")
            // What the row draws: the text as the label cuts it at its end.
            const shown = _cut
            shown.font = title.font
            shown.elideWidth = title.width
            shown.text = title.text
            verify(shown.elidedText.startsWith(expected.number + " • "), expected.number + " is cut: " + shown.elidedText)
            verify(expected.dates.some(form => form.every(day => shown.elidedText.indexOf(day) >= 0)),
                   expected.number + " does not show its dates whole: " + shown.elidedText)
            const badge = findChild(row, "shiftBadge")
            const titleBox = title.mapToItem(row, 0, 0)
            const badgeBox = badge.mapToItem(row, 0, 0)
            const beside = badgeBox.x >= titleBox.x + title.width && badgeBox.y < titleBox.y + title.height
            const below = badgeBox.y >= titleBox.y + title.height - 1
            verify(beside || below, expected.number + ": the badge covers the line")
            verify(badgeBox.x + badge.width <= findChild(row, "shiftCheck").x, expected.number + ": the badge runs under the tick")
            verify(badgeBox.y + badge.height <= row.height, expected.number + ": the badge leaves the row")
        }
    }

    function test_guestPhoneLine() {
        const page = openList(lists[3])
        compare(findChild(rows(page).itemAtIndex(0), "pointSecondary").text, "+7 (921) 123-45-67")
        compare(findChild(rows(page).itemAtIndex(2), "pointSecondary").text, "")
    }
}

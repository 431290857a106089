import QtQuick
import QtTest
import kp4Test
import kp4App
import kp4Lib

// The points drawer over the real point models: ticks, the count that enables the buttons,
// the shared search and what a closing keeps.
TestCase {
    id: _case

    name: "BusinessDrawer"
    width: 375
    height: 812
    when: windowShown

    Component {
        id: _drawer

        BusinessDrawer {
            width: _case.width
            pointModel: AppCore.env.filteredPointsModel
            selectedPointsCount: AppCore.env.pointModel.selectedCount
            onClearSelectedPointsClicked: AppCore.env.pointModel.resetSelectedPoints()
        }
    }

    Component {
        id: _spy

        SignalSpy {}
    }

    readonly property var points: [
        { "id": 1, "uuid": "p1", "name": "Центр", "address": "ул. Мира, 1" },
        { "id": 2, "uuid": "p2", "name": "Вокзал", "address": "Привокзальная пл., 3" },
        { "id": 3, "uuid": "p3", "name": "Кофейня на набережной реки с очень длинным названием", "address": "наб. Лесная, 7" }
    ]

    function init() {
        AppCore.env.pointModel.update({ "points": points })
        AppCore.env.filteredPointsModel.filterBySearch("")
    }

    function openDrawer() {
        const drawer = createTemporaryObject(_drawer, _case)
        drawer.open()
        tryCompare(drawer, "opened", true, Waits.hang)
        return drawer
    }

    function row(drawer, index) {
        return findChild(drawer, "pointList").itemAtIndex(index)
    }

    function test_layout() {
        const drawer = openDrawer()
        compare(drawer.height, _case.height)
        compare(drawer.title, "Точки продаж")
        const list = findChild(drawer, "pointList")
        compare(list.y, 108)
        compare(list.height, 812 - 108 - 110)
        compare(findChild(drawer, "acceptButton").parent.y, 812 - 48 - 36)
        compare(findChild(drawer, "drawerCross").width, 28)
        compare(row(drawer, 0).height, 50)
        compare(row(drawer, 0).width, list.width)
        compare(row(drawer, 0).mainText, "Центр")
        compare(row(drawer, 0).secondaryText, "ул. Мира, 1")
    }

    function test_ticks_data() {
        return [
            { tag: "on the row", target: "row" },
            { tag: "on the check box", target: "check" }
        ]
    }

    function test_ticks(data) {
        const drawer = openDrawer()
        const accept = findChild(drawer, "acceptButton")
        const reset = findChild(drawer, "resetButton")
        compare(accept.enabled, false)
        compare(reset.enabled, false)
        const item = row(drawer, 1)
        const target = data.target === "row" ? item : findChild(item, "pointCheck")
        mouseClick(target)
        compare(AppCore.env.pointModel.selectedCount, 1)
        compare(drawer.selectedPointsCount, 1)
        compare(item.isSelected, true)
        compare(accept.enabled, true)
        compare(reset.enabled, true)
        mouseClick(target)
        compare(AppCore.env.pointModel.selectedCount, 0)
        compare(item.isSelected, false)
        compare(accept.enabled, false)
        compare(reset.enabled, false)
    }

    function test_resetAndAccept() {
        const drawer = openDrawer()
        const accepted = createTemporaryObject(_spy, _case, { target: drawer, signalName: "acceptPointsClicked" })
        mouseClick(row(drawer, 0))
        mouseClick(row(drawer, 2))
        mouseClick(findChild(drawer, "acceptButton"))
        compare(accepted.count, 1)
        mouseClick(findChild(drawer, "resetButton"))
        compare(AppCore.env.pointModel.selectedCount, 0)
        compare(row(drawer, 0).isSelected, false)
        compare(row(drawer, 2).isSelected, false)
        compare(findChild(drawer, "acceptButton").enabled, false)
        compare(drawer.opened, true)
    }

    function test_search_data() {
        return [
            { tag: "name", text: "центр", names: ["Центр"] },
            { tag: "other case", text: "ВОКЗАЛ", names: ["Вокзал"] },
            { tag: "address only", text: "лесная", names: [points[2].name] },
            { tag: "nothing", text: "Луна", names: [] },
            { tag: "cleared", text: "", names: ["Центр", "Вокзал", points[2].name] }
        ]
    }

    function test_search(data) {
        const drawer = openDrawer()
        const search = findChild(drawer, "pointSearch")
        search.text = "в"
        search.text = data.text
        const list = findChild(drawer, "pointList")
        compare(list.count, data.names.length)
        waitForItemPolished(list)
        for (let i = 0; i < data.names.length; ++i)
            compare(row(drawer, i).mainText, data.names[i])
    }

    function test_hiddenTickStillCounts() {
        const drawer = openDrawer()
        mouseClick(row(drawer, 0))
        findChild(drawer, "pointSearch").text = "Вокзал"
        compare(findChild(drawer, "pointList").count, 1)
        compare(findChild(drawer, "acceptButton").enabled, true)
        mouseClick(findChild(drawer, "resetButton"))
        compare(AppCore.env.pointModel.selectedCount, 0)
    }

    function test_closingKeepsSearchAndTicks() {
        const drawer = openDrawer()
        mouseClick(row(drawer, 1))
        const search = findChild(drawer, "pointSearch")
        search.textField.forceActiveFocus()
        search.text = "вокз"
        drawer.close()
        tryCompare(drawer, "visible", false, Waits.hang)
        compare(search.textField.activeFocus, false)
        drawer.open()
        tryCompare(drawer, "opened", true, Waits.hang)
        compare(search.text, "вокз")
        compare(findChild(drawer, "pointList").count, 1)
        compare(row(drawer, 0).isSelected, true)
        compare(findChild(drawer, "acceptButton").enabled, true)
        AppCore.env.pointModel.resetSelectedPoints()
    }

    function test_longNamesAreCut() {
        const drawer = openDrawer()
        const label = findChild(row(drawer, 2), "pointName")
        verify(label.truncated)
        compare(label.lineCount, 1)
    }

    function test_crossCloses() {
        const drawer = openDrawer()
        mouseClick(findChild(drawer, "drawerCross"))
        tryCompare(drawer, "visible", false, Waits.hang)
    }
}

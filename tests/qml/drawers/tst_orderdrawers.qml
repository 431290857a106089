import QtQuick
import QtTest
import kp4Test
import kp4App
import kp4Lib

// The payment-status and order-type drawers over the real fixed lists, one table row per
// drawer: measures, the count taken at opening and kept by the taps, and the buttons.
TestCase {
    id: _case

    name: "OrderFilterDrawers"
    width: 375
    height: 812
    when: windowShown

    Component {
        id: _statusDrawer

        OrderStatusDrawer {
            width: _case.width
            filterModel: AppCore.env.paymentStatusFilterModel
            onClearSelectedStatusesClicked: AppCore.env.paymentStatusFilterModel.resetSlected()
        }
    }

    Component {
        id: _typeDrawer

        OrderTypeDrawer {
            width: _case.width
            filterModel: AppCore.env.sourceTypeFilterModel
            onClearSelectedTypesClicked: AppCore.env.sourceTypeFilterModel.resetSelected()
        }
    }

    Component {
        id: _spy

        SignalSpy {}
    }

    Component {
        id: _typeRow

        OrderTypeDelegate {
            width: 343
        }
    }

    function drawers() {
        return [
            { tag: "payment status", component: _statusDrawer, model: AppCore.env.paymentStatusFilterModel, title: "Статус оплаты", height: 378, listHeight: 212, rows: 5, count: "selectedStatusesCount", clearCount: "clearStatusesCount", accept: "acceptStatusesClicked", clear: "clearSelectedStatusesClicked" },
            { tag: "order type", component: _typeDrawer, model: AppCore.env.sourceTypeFilterModel, title: "Тип заказа", height: 290, listHeight: 124, rows: 3, count: "selectedTypesCount", clearCount: "clearTypesCount", accept: "acceptTypesClicked", clear: "clearSelectedTypesClicked" }
        ]
    }

    function cleanup() {
        AppCore.env.paymentStatusFilterModel.resetSlected()
        AppCore.env.sourceTypeFilterModel.resetSelected()
        Theme.theme = "dark"
    }

    function openDrawer(data) {
        const drawer = createTemporaryObject(data.component, _case)
        drawer.open()
        tryCompare(drawer, "opened", true, Waits.hang)
        return drawer
    }

    function row(drawer, index) {
        return findChild(drawer, "filterList").itemAtIndex(index)
    }

    function tick(model, index, value) {
        verify(model.setData(model.index(index, 0), value, 259))
    }

    function test_layout_data() {
        return drawers()
    }

    function test_layout(data) {
        const drawer = openDrawer(data)
        compare(drawer.height, data.height)
        compare(drawer.title, data.title)
        const list = findChild(drawer, "filterList")
        compare(list.y, 56)
        compare(list.height, data.listHeight)
        compare(list.count, data.rows)
        // Every row fits: nothing scrolls.
        compare(list.contentHeight, data.listHeight)
        compare(list.interactive && list.contentHeight > list.height, false)
        compare(findChild(drawer, "acceptButton").parent.y, data.height - 48 - 36)
        compare(findChild(drawer, "resetButton").width, (375 - 32) / 2 - 4)
        compare(row(drawer, 0).height, 36)
        compare(row(drawer, 0).width, list.width)
        compare(row(drawer, 0).title, data.model.data(data.model.index(0, 0), 258))
    }

    function test_countFromTheModelAtOpening_data() {
        return drawers()
    }

    function test_countFromTheModelAtOpening(data) {
        tick(data.model, 0, true)
        tick(data.model, 2, true)
        const drawer = openDrawer(data)
        compare(drawer[data.count], 2)
        compare(findChild(drawer, "acceptButton").enabled, true)
        compare(findChild(drawer, "resetButton").enabled, true)
        compare(row(drawer, 2).isSelected, true)
        mouseClick(row(drawer, 0))
        mouseClick(row(drawer, 2))
        compare(drawer[data.count], 0)
        compare(data.model.selectedCount(), 0)
        compare(findChild(drawer, "acceptButton").enabled, false)
        compare(findChild(drawer, "resetButton").enabled, false)
    }

    function test_tapsKeepTheCount_data() {
        const rows = []
        for (const drawer of drawers()) {
            rows.push(Object.assign({}, drawer, { tag: drawer.tag + " row", target: "row" }))
            rows.push(Object.assign({}, drawer, { tag: drawer.tag + " check box", target: "check" }))
        }
        return rows
    }

    function test_tapsKeepTheCount(data) {
        const drawer = openDrawer(data)
        const item = row(drawer, 1)
        const target = data.target === "row" ? item : findChild(item, "rowCheck")
        mouseClick(target)
        compare(drawer[data.count], 1)
        compare(item.isSelected, true)
        compare(data.model.selectedCount(), 1)
        mouseClick(target)
        compare(drawer[data.count], 0)
        compare(item.isSelected, false)
        compare(data.model.selectedCount(), 0)
    }

    function test_countNeverNegative_data() {
        return drawers()
    }

    // A tick made behind the open drawer's back: unticking it does not take the count below 0.
    function test_countNeverNegative(data) {
        const drawer = openDrawer(data)
        tick(data.model, 1, true)
        mouseClick(row(drawer, 1))
        compare(drawer[data.count], 0)
        compare(data.model.selectedCount(), 0)
    }

    function test_resetAndAccept_data() {
        return drawers()
    }

    function test_resetAndAccept(data) {
        const drawer = openDrawer(data)
        const accepted = createTemporaryObject(_spy, _case, { target: drawer, signalName: data.accept })
        const cleared = createTemporaryObject(_spy, _case, { target: drawer, signalName: data.clear })
        mouseClick(row(drawer, 0))
        mouseClick(row(drawer, 1))
        compare(drawer[data.count], 2)
        mouseClick(findChild(drawer, "acceptButton"))
        compare(accepted.count, 1)
        mouseClick(findChild(drawer, "resetButton"))
        compare(cleared.count, 1)
        compare(drawer[data.count], 0)
        compare(data.model.selectedCount(), 0)
        compare(row(drawer, 0).isSelected, false)
        compare(findChild(drawer, "acceptButton").enabled, false)
        compare(drawer.opened, true)
        // A disabled button ignores taps.
        mouseClick(findChild(drawer, "acceptButton"))
        compare(accepted.count, 1)
    }

    function test_clearCountFunction_data() {
        return drawers()
    }

    function test_clearCountFunction(data) {
        const drawer = openDrawer(data)
        mouseClick(row(drawer, 0))
        drawer[data.clearCount]()
        compare(drawer[data.count], 0)
        compare(findChild(drawer, "acceptButton").enabled, false)
    }

    function test_ticksSurviveTheCross_data() {
        return drawers()
    }

    function test_ticksSurviveTheCross(data) {
        const drawer = openDrawer(data)
        mouseClick(row(drawer, 1))
        mouseClick(findChild(drawer, "drawerCross"))
        tryCompare(drawer, "visible", false, Waits.hang)
        drawer.open()
        tryCompare(drawer, "opened", true, Waits.hang)
        compare(row(drawer, 1).isSelected, true)
        compare(drawer[data.count], 1)
        compare(findChild(drawer, "acceptButton").enabled, true)
    }

    function test_typeIcons_data() {
        return [
            { tag: "self dark", key: "self", theme: "dark", icon: "qrc:/icons/cafe-white.svg" },
            { tag: "self light", key: "self", theme: "light", icon: "qrc:/icons/cafe-gray.svg" },
            { tag: "delivery dark", key: "delivery", theme: "dark", icon: "qrc:/icons/fastdelivery-white.svg" },
            { tag: "delivery light", key: "delivery", theme: "light", icon: "qrc:/icons/fastdelivery-gray.svg" },
            { tag: "pickup dark", key: "pickup", theme: "dark", icon: "qrc:/icons/pickup-white.svg" },
            { tag: "pickup light", key: "pickup", theme: "light", icon: "qrc:/icons/pickup-gray.svg" },
            { tag: "unknown", key: "robot", theme: "dark", icon: "" },
            { tag: "empty", key: "", theme: "light", icon: "" }
        ]
    }

    function test_typeIcons(data) {
        Theme.theme = data.theme
        const item = createTemporaryObject(_typeRow, _case, { sourceTypeKey: data.key, title: "Тип" })
        compare(item.iconSource, data.icon)
        compare(findChild(item, "typeTitle").x, 24)
    }

    function test_iconsFollowTheTheme() {
        const drawer = openDrawer(drawers()[1])
        compare(row(drawer, 0).iconSource, "qrc:/icons/cafe-white.svg")
        Theme.theme = "light"
        compare(row(drawer, 0).iconSource, "qrc:/icons/cafe-gray.svg")
        compare(row(drawer, 2).iconSource, "qrc:/icons/pickup-gray.svg")
    }
}

import QtQuick
import QtTest
import kp4Lib

// The pick lists as the drawers and filter pages reach them: rows through the searching
// views, ticks written from a delegate, counts read back.
TestCase {
    id: _case
    name: "PickLists"
    when: windowShown

    Repeater {
        id: _points
        model: AppCore.env.filteredPointsModel
        delegate: Item {
            required property var model
            property string title: model.nameRole
            function tick(value) { model.isSelectedRole = value }
        }
    }

    Repeater {
        id: _statuses
        model: AppCore.env.paymentStatusFilterModel
        delegate: Item {
            required property var model
            property string key: model.keyRole
            function tick(value) { model.isSelectedRole = value }
        }
    }

    function test_pointsTickedThroughTheSearch() {
        const points = AppCore.env.pointModel
        points.update({"points": [{"id": 1, "uuid": "p1", "name": "Центр", "address": "ул. Мира"},
                                  {"id": 2, "uuid": "p2", "name": "Вокзал", "address": "пл. Мира"},
                                  {"id": 3, "uuid": "p3", "name": "Парк", "address": "ул. Лесная"}]})
        AppCore.env.filteredPointsModel.filterBySearch("МИРА")
        compare(_points.count, 2)
        compare(_points.itemAt(1).title, "Вокзал")
        _points.itemAt(1).tick(true)
        compare(points.selectedCount, 1)
        compare(AppCore.env.filteredPointsModel.rowCount(), 2)
        const chips = points.buildFilterSelections()
        compare(chips.length, 1)
        compare(chips[0].type, "point")
        compare(chips[0].data.uuid, "p2")
        points.resetSelectedPoints()
        compare(points.selectedCount, 0)
        AppCore.env.filteredPointsModel.filterBySearch("")
        compare(_points.count, 3)
    }

    function test_paymentStatusTicks() {
        const statuses = AppCore.env.paymentStatusFilterModel
        compare(_statuses.count, 5)
        compare(_statuses.itemAt(0).key, "isPaid")
        _statuses.itemAt(3).tick(true)
        compare(statuses.selectedCount(), 1)
        compare(statuses.statusToFilterSelection(3).data.key, "isReturned")
        statuses.resetSlected()
        compare(statuses.selectedCount(), 0)
    }

    function test_everyPickListIsThere() {
        verify(AppCore.env.shiftModel !== null)
        verify(AppCore.env.filterShiftModel !== null)
        verify(AppCore.env.paymentMethodFilterModel !== null)
        verify(AppCore.env.sourceTypeFilterModel !== null)
        compare(AppCore.env.shiftModel.selectedCount, 0)
        compare(AppCore.env.clientModel.selectedCount, 0)
        compare(AppCore.env.userModel.selectedCount, 0)
        verify(AppCore.env.filterClientModel !== null)
        verify(AppCore.env.filterUserModel !== null)
        compare(AppCore.env.sourceTypeFilterModel.sourceTypeToFilterPage().length, 3)
    }
}

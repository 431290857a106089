import QtQuick
import QtTest
import kp4Lib

// The warehouse screens drive the stock views with plain numbers and JS objects.
TestCase {
    name: "StockModelsFromQml"

    readonly property int idRole: 257
    readonly property var remains: AppCore.env.remainsModel
    readonly property var view: AppCore.env.filterRemainsModel

    function idsOf(model) {
        const ids = []
        for (let row = 0; row < model.rowCount(); ++row)
            ids.push(model.data(model.index(row, 0), idRole))
        return ids
    }

    function init() {
        remains.update({ "remainings": [
            { "id": 1, "quantity": 10, "nomenclature": { "name": "b" } },
            { "id": 2, "quantity": 2.5, "nomenclature": { "name": "a" } },
            { "id": 3, "quantity": 10, "nomenclature": { "name": "c" } }
        ] })
    }

    function test_sortHeadersPassNumbers() {
        view.sortByQuantity(true, 1)
        compare(idsOf(view), [2, 1, 3])
        view.sortByQuantity(true, 2)
        view.sortByRemainsName(true, 2)
        compare(idsOf(view), [3, 1, 2])
        view.sortByQuantity(false, 0)
        view.sortByRemainsName(false, 0)
        compare(idsOf(view), [1, 2, 3])
    }

    function test_warehouseChipsAndWriteOffTotal() {
        AppCore.env.warehouseModel.update({ "warehouses": [
            { "id": 4, "is_active": true, "name": "Кухня", "total_amount": 300 }
        ] })
        compare(AppCore.env.filterWarehouseModel.rowCount(), 2)
        compare(AppCore.env.filterWriteOffModel.totalAmount, 0)
        compare(AppCore.env.writeOffModel.isLoading, false)
    }
}

import QtQuick
import QtTest
import kp4Lib
import kp4Test

// The reports tab's warehouse: its menu, the write-offs served by the fake and the remains.
WalkCase {
    id: _case

    name: "WalkWarehouse"

    function openWarehouse(mainPage, entry) {
        openTab(mainPage, "Отчёты")
        tapText(mainPage, "Склад")
        const menu = waitForTop(item => item !== mainPage && textItem(item, "Остатки") !== null, "the warehouse menu did not open")
        tapText(menu, entry)
        return waitForTop(item => item !== menu && item !== mainPage, "the " + entry + " page did not open")
    }

    function test_writeOffs() {
        const mainPage = signInByTyping()
        const page = openWarehouse(mainPage, "Списания")
        const served = Array.from(FakeOwnerApi.dataOf("writeOffs"))
        verify(served.length > 0)
        const view = named(page, "writeOffsView")
        tryCompare(view, "count", served.length, Waits.hang)
        verify(!shows(named(page, "writeOffsFailed")))
        back(page)
    }

    function test_remainsOfACategory() {
        const mainPage = signInByTyping()
        const page = openWarehouse(mainPage, "Остатки")
        const categories = named(page, "categoriesView")
        tryVerify(() => categories.count > 0, Waits.hang, "no categories")
        // A warehouse's chip, then a category of goods it keeps with movements: its goods
        // open, each one a good the fake keeps in stock.
        const remains = Array.from(FakeOwnerApi.dataOf("remainings")).filter(r => r.has_movements)
        verify(remains.length > 0)
        const warehouseId = remains[0].warehouse_id
        const chips = named(page, "warehouseChips")
        tryVerify(() => chips.indexOfWarehouse(warehouseId) > 0, Waits.hang, "no chip of warehouse " + warehouseId)
        const index = chips.indexOfWarehouse(warehouseId)
        chips.positionViewAtIndex(index, ListView.Contain)
        tap(chips.itemAtIndex(index), "the warehouse's chip")
        const category = Array.from(FakeOwnerApi.dataOf("categories")).find(c => c.id === remains[0].nomenclature.category_id)
        verify(category, "no category of the good")
        tapText(categories, category.name)
        const goodsStack = named(page, "goodsStack")
        tryVerify(() => goodsStack.depth === 2 && !goodsStack.busy, Waits.hang, "the goods did not open")
        const goods = goodsStack.currentItem
        const view = named(goods, "goodsView")
        tryVerify(() => view.count > 0, Waits.hang, "no goods in the category")
        const names = Array.from(FakeOwnerApi.dataOf("remainings")).map(r => r.nomenclature.name)
        for (let row = 0; row < view.count; ++row) {
            const item = view.itemAtIndex(row)
            if (!item)
                continue
            const label = parts.findItem(item, candidate => typeof candidate.font === "object" && names.indexOf(String(candidate.text)) >= 0)
            verify(label, "good " + row + " is none of the fake's")
        }
        tap(backArrow(goods), "the goods' back arrow")
        tryVerify(() => goodsStack.depth === 1 && !goodsStack.busy, Waits.hang, "the goods did not close")
        back(page)
    }
}

import QtQuick
import QtTest
import kp4App
import kp4Lib
import kp4Test

// The remains page and its goods pages against the fake owner API: totals and lists that
// fail, come late or answer for a warehouse, category or switch state no longer shown, the
// shared view brought back for each goods page, orderings and row texts.
StockCase {
    id: _case

    name: "RemainsPage"
    width: 375
    height: 812

    // Cleared by the engine once the page it holds is destroyed.
    property Item goodsRef: null

    // Category 2 holds goods of two warehouses; category 4 one row; the rows of warehouse 2
    // are worth 100 × 2 + 3 × 0.5 kopecks (one of them low) and those of warehouse 1 800.
    readonly property var stock: [
        remainsRow(1, 2, 2, "Мука", 2, 100, false),
        remainsRow(2, 2, 2, "ананас", 0.5, 3, true),
        remainsRow(3, 1, 2, "Сахар", 1.5, 200, true, false),
        remainsRow(4, 1, 2, "Булгур", 1.5, 200, false),
        remainsRow(5, 1, 4, "Лимоны", 10, 10, false),
        remainsRow(6, 1, 2, "Вишня", 2, 50, true)
    ]

    Component {
        id: _goodsRow

        PositionDelegate {
            width: _case.width
            amount: 12.5
            measure: "л"
            price: 123456
        }
    }

    Component {
        id: _remainsPage

        WarehousePage {
            width: _case.width
            height: _case.height
            showHeader: true
            showTotal: true
        }
    }

    function openPage() {
        FakeOwnerApi.setRemainings(stock)
        const page = createTemporaryObject(_remainsPage, _case)
        tryVerify(() => chips(page).autoSelected, Waits.hang)
        compare(page.selectedWareHouseId, 0)
        return page
    }

    function chips(page) {
        return findChild(page, "warehouseChips")
    }

    function totalBar(page) {
        return findChild(page, "warehouseTotal")
    }

    function goodsStack(page) {
        return findChild(page, "goodsStack")
    }

    // Opens the goods of a category and waits until they and their totals are in.
    function openGoods(page, categoryId, categoryName) {
        page.openCategory(categoryId, categoryName)
        tryVerify(() => page.showsGoods && !goodsStack(page).busy, Waits.hang)
        const goods = goodsStack(page).currentItem
        tryVerify(() => !goods.isLoadingGoods && !goods.isLoadingTotal, Waits.hang)
        return goods
    }

    function back(page, goods) {
        goods.backClicked()
        tryVerify(() => !page.showsGoods && !goodsStack(page).busy, Waits.hang)
    }

    function goodsView(goods) {
        return findChild(goods, "goodsView")
    }

    function goodsNames(goods) {
        const view = goodsView(goods)
        const names = []
        for (let row = 0; row < view.count; ++row) {
            view.positionViewAtIndex(row, ListView.Contain)
            names.push(view.itemAtIndex(row).name)
        }
        return names
    }

    function totalText(bar) {
        return findChild(bar, "totalFailed").visible ? textOf(bar, "totalFailed") : textOf(bar, "totalAmount")
    }

    function test_warehouseTotal_data() {
        return [
            { tag: "answered", failing: false, text: "2,02" },
            { tag: "failed", failing: true, text: "Не удалось загрузить" }
        ]
    }

    function test_warehouseTotal(data) {
        const page = openPage()
        const bar = totalBar(page)
        verify(!bar.visible, "no bar while every warehouse is chosen")
        if (data.failing)
            FakeOwnerApi.fail("GET", remainsPath, 500)
        else
            FakeOwnerApi.hold("GET", remainsPath)
        clickWarehouse(chips(page), 2)
        verify(bar.visible)
        verify(page.isLoadingTotal)
        verify(findChild(bar, "totalWaiter").visible)
        if (!data.failing) {
            tryVerify(() => FakeOwnerApi.heldCount("GET", remainsPath) > 0, Waits.hang)
            verify(page.isLoadingTotal)
            FakeOwnerApi.clearFaults()
        }
        tryVerify(() => !page.isLoadingTotal, Waits.hang)
        compare(totalText(bar), data.text)
        compare(page.isTotalFailed, data.failing)
        compare(findChild(bar, "totalCurrency").visible, !data.failing)
    }

    function test_lateTotalForAChipNoLongerChosen_data() {
        return [
            { tag: "another warehouse", then: 1, value: 800, bar: true },
            { tag: "every warehouse", then: 0, value: 0, bar: false }
        ]
    }

    function test_lateTotalForAChipNoLongerChosen(data) {
        const page = openPage()
        holdFirstAnswer(remainsPath, () => clickWarehouse(chips(page), 2))
        if (data.then === 0)
            clickChip(chips(page), 0)
        else
            clickWarehouse(chips(page), data.then)
        tryVerify(() => !page.isLoadingTotal, Waits.hang)
        releaseHeld(remainsPath)
        verify(FakeOwnerApi.waitForIdle())
        compare(page.selectedWareHouseId, data.then)
        compare(page.value, data.value)
        verify(!page.isLoadingTotal)
        compare(totalBar(page).visible, data.bar)
    }

    function test_goodsOfTheCategoryOnly() {
        const page = openPage()
        clickWarehouse(chips(page), 1)
        const goods = openGoods(page, 2, "Выпечка")
        compare(goods.category, "Выпечка")
        compare(goods.selectedWarehouseId, 1)
        // "Only with movements" is on: the row without movements is not asked for.
        compare(goodsNames(goods), ["Булгур", "Вишня"])
        compare(goods.value, 400)
        compare(textOf(findChild(goods, "goodsTotal"), "totalAmount"), "4,00")
        const critical = findChild(goods, "criticalOnlySwitch")
        const before = FakeOwnerApi.requestCount(remainsPath)
        mouseClick(critical)
        compare(goods.value, 100, "the critical total at once")
        compare(goodsNames(goods), ["Вишня"])
        compare(FakeOwnerApi.requestCount(remainsPath), before)
        mouseClick(critical)
        compare(goods.value, 400)
        mouseClick(findChild(goods, "withTransactionsSwitch"))
        tryVerify(() => !goods.isLoadingGoods && !goods.isLoadingTotal, Waits.hang)
        compare(goodsNames(goods), ["Сахар", "Булгур", "Вишня"])
        compare(goods.value, 700)
        compare(goods.criticalTotalAmount, 400)
        back(page, goods)
    }

    function test_goodsPageAfterAnother() {
        const page = openPage()
        clickWarehouse(chips(page), 1)
        const first = openGoods(page, 4, "Напитки")
        findChild(first, "goodsSearch").text = "лим"
        mouseClick(findChild(first, "criticalOnlySwitch"))
        first.cycleNameOrdering()
        first.cycleQuantityOrdering()
        back(page, first)
        clickWarehouse(chips(page), 1)
        const second = openGoods(page, 2, "Выпечка")
        compare(findChild(second, "goodsSearch").text, "")
        // Unfiltered by name, with non-critical goods, in the owner API's order.
        compare(goodsNames(second), ["Булгур", "Вишня"])
        back(page, second)
    }

    function test_lateGoodsAnswer_data() {
        return [
            { tag: "switch turned back", names: ["Булгур", "Вишня"], value: 400 },
            { tag: "another category", names: ["Лимоны"], value: 100 }
        ]
    }

    function test_lateGoodsAnswer(data) {
        const page = openPage()
        clickWarehouse(chips(page), 1)
        let goods = null
        if (data.tag === "switch turned back") {
            goods = openGoods(page, 2, "Выпечка")
            const moved = findChild(goods, "withTransactionsSwitch")
            holdFirstAnswer(remainsPath, () => mouseClick(moved))
            mouseClick(moved)
            tryVerify(() => !goods.isLoadingGoods && !goods.isLoadingTotal, Waits.hang)
        } else {
            holdFirstAnswer(remainsPath, () => page.openCategory(2, "Выпечка"))
            tryVerify(() => page.showsGoods && !goodsStack(page).busy, Waits.hang)
            back(page, goodsStack(page).currentItem)
            goods = openGoods(page, 4, "Напитки")
        }
        releaseHeld(remainsPath)
        verify(FakeOwnerApi.waitForIdle())
        compare(goodsNames(goods), data.names)
        compare(goods.value, data.value)
        verify(!goods.isLoadingGoods)
        back(page, goods)
    }

    function test_failedGoods() {
        const page = openPage()
        clickWarehouse(chips(page), 1)
        FakeOwnerApi.failPage(remainsPath, 1, 500)
        page.openCategory(2, "Выпечка")
        tryVerify(() => page.showsGoods && !goodsStack(page).busy, Waits.hang)
        const goods = goodsStack(page).currentItem
        tryVerify(() => !goods.isLoadingGoods, Waits.hang)
        verify(findChild(goods, "goodsError").visible)
        const bar = findChild(goods, "goodsTotal")
        compare(totalText(bar), "Не удалось загрузить")
        verify(!findChild(bar, "totalAmount").visible)
        back(page, goods)
    }

    function test_listsTheRefreshCouldNotRead_data() {
        return [
            { tag: "warehouses", path: "/nolva/v1/warehouses", list: "warehouses" },
            { tag: "categories", path: "/nolva/v1/nomenclature-categories", list: "categories" }
        ]
    }

    // A refresh step that failed leaves its list empty and the page says why; the next pull
    // to refresh reads the list again, and the rows come back without the notice.
    function test_listsTheRefreshCouldNotRead(data) {
        const page = openPage()
        const note = findChild(page, "stockLoadFailed")
        verify(!note.visible)
        const rows = data.list === "warehouses" ? chips(page) : findChild(page, "categoriesView")
        const shown = rows.count
        verify(shown > 1)
        FakeOwnerApi.fail("GET", data.path, 500)
        AppCore.update()
        tryVerify(() => AppCore.env.listFailures[data.list], Waits.hang)
        verify(FakeOwnerApi.waitForIdle(), "the refresh did not settle")
        verify(note.visible)
        compare(note.text, "Не удалось загрузить данные")
        verify(rows.count < shown)

        FakeOwnerApi.clearFaults()
        AppCore.update()
        tryVerify(() => !AppCore.env.listFailures[data.list], Waits.hang)
        verify(FakeOwnerApi.waitForIdle(), "the refresh did not settle")
        verify(!note.visible)
        tryCompare(rows, "count", shown, Waits.hang)
    }

    function test_orderingCycles_data() {
        return [
            { tag: "name once", name: 1, quantity: 0, names: ["Булгур", "Вишня", "Сахар"] },
            { tag: "name twice", name: 2, quantity: 0, names: ["Сахар", "Вишня", "Булгур"] },
            { tag: "name three times", name: 3, quantity: 0, names: ["Сахар", "Булгур", "Вишня"] },
            { tag: "quantity once", name: 0, quantity: 1, names: ["Сахар", "Булгур", "Вишня"] },
            { tag: "quantity twice", name: 0, quantity: 2, names: ["Вишня", "Сахар", "Булгур"] },
            { tag: "quantity, then name", name: 1, quantity: 1, names: ["Булгур", "Сахар", "Вишня"] }
        ]
    }

    function test_orderingCycles(data) {
        const page = openPage()
        clickWarehouse(chips(page), 1)
        const goods = openGoods(page, 2, "Выпечка")
        mouseClick(findChild(goods, "withTransactionsSwitch"))
        tryVerify(() => !goods.isLoadingGoods && !goods.isLoadingTotal, Waits.hang)
        for (let tap = 0; tap < data.name; ++tap)
            mouseClick(findChild(goods, "nameCell"))
        for (let tap = 0; tap < data.quantity; ++tap)
            mouseClick(findChild(goods, "amountCell"))
        compare(goodsNames(goods), data.names)
        compare(goods.byNameFilerIndex, data.name % 3)
        back(page, goods)
    }

    function test_rowTexts() {
        const page = openPage()
        clickWarehouse(chips(page), 2)
        const goods = openGoods(page, 2, "Выпечка")
        const view = goodsView(goods)
        compare(view.count, 2)
        const whole = view.itemAtIndex(0)
        compare(textOf(whole, "positionQuantity"), "2 кг")
        compare(textOf(whole, "positionValue"), "2,00")
        const half = view.itemAtIndex(1)
        compare(textOf(half, "positionQuantity"), "0.5 кг")
        // 3 kopecks × 0.5: half a kopeck rounds up.
        compare(textOf(half, "positionValue"), "0,02")
        verify(Qt.colorEqual(findChild(half, "positionQuantity").color, Theme.colorRed))
        verify(Qt.colorEqual(findChild(whole, "positionQuantity").color, Theme.colorTextPrimary))
        back(page, goods)
    }

    // A goods name takes one line, 28 high and centred in its row; one too long for its
    // column is elided at the right.
    function test_goodsNameOnOneLine_data() {
        return [
            { tag: "short", name: "Мука", whole: true },
            { tag: "batch of a long name", name: "Сливки 33% для взбивания, партия 12", whole: false },
            { tag: "long", name: "Сливки питьевые ультрапастеризованные высокожирные для взбивания и соусов, партия 12", whole: false }
        ]
    }

    function test_goodsNameOnOneLine(data) {
        const row = createTemporaryObject(_goodsRow, _case, { name: data.name, width: 375 })
        const label = findChild(row, "positionName")
        compare(label.text, data.name)
        compare(label.lineCount, 1)
        compare(label.elide, Text.ElideRight)
        compare(label.truncated, !data.whole)
        compare(label.height, 28)
        compare(label.mapToItem(row, 0, 0).y, (row.height - 28) / 2)
        const quantity = findChild(row, "positionQuantity")
        verify(label.mapToItem(row, 0, 0).x + label.width <= quantity.mapToItem(row, 0, 0).x, "the name runs into the quantity")
    }

    function test_goodsPagesGoneAfterBack() {
        failOnWarning(/.*/)
        const page = openPage()
        goodsRef = openGoods(page, 2, "Выпечка")
        back(page, goodsRef)
        tryVerify(() => goodsRef === null, Waits.hang, "the goods page outlived its pop")
        compare(goodsStack(page).depth, 1)
        verify(findChild(page, "categorySearch").visible)
    }

    function test_moreGoodsOnScrolling() {
        const rows = []
        for (let id = 1; id <= 45; ++id)
            rows.push(remainsRow(id, 2, 2, "Товар " + id, id, 100, false))
        FakeOwnerApi.setRemainings(rows)
        const page = createTemporaryObject(_remainsPage, _case)
        tryVerify(() => chips(page).autoSelected, Waits.hang)
        clickWarehouse(chips(page), 2)
        const goods = openGoods(page, 2, "Выпечка")
        const view = goodsView(goods)
        compare(view.count, 20)
        view.positionViewAtEnd()
        tryCompare(view, "count", 40, Waits.hang)
        view.positionViewAtEnd()
        tryCompare(view, "count", 45, Waits.hang)
        back(page, goods)
    }

    function test_narrowedGoodsReadOn_data() {
        const rows = []
        for (const narrowing of ["search", "critical"]) {
            for (const found of ["found", "none", "failure"])
                rows.push({ tag: narrowing + ", " + found, narrowing: narrowing, found: found })
        }
        return rows
    }

    // 45 goods of one category, three pages of 20: a search or the critical switch that keeps
    // no row of page 1 reads page 2 and 3 with no scrolling, until its matches show or the pages
    // end; a later page that fails is told where the list stops, and "Повторить" reads on.
    function test_narrowedGoodsReadOn(data) {
        const stock = []
        for (let id = 1; id <= 45; ++id) {
            // Rows 43 and 45, on page 3, are the only matches (when any match).
            const match = data.found !== "none" && (id === 43 || id === 45)
            stock.push(remainsRow(id, 2, 2, match ? "Шафран " + id : "Товар " + id, id, 100, match))
        }
        FakeOwnerApi.setRemainings(stock)
        const page = createTemporaryObject(_remainsPage, _case)
        tryVerify(() => chips(page).autoSelected, Waits.hang)
        clickWarehouse(chips(page), 2)
        const goods = openGoods(page, 2, "Выпечка")
        const view = goodsView(goods)
        const end = findChild(goods, "goodsListEnd")
        compare(view.count, 20)
        verify(FakeOwnerApi.waitForIdle())
        const model = AppCore.env.remainsModel
        compare(model.rowCount(), 20)
        // Page 2 is held a while (and then fails, in the failure's case): the list's end shows
        // that it reads.
        FakeOwnerApi.hold("GET", remainsPath, data.found === "failure" ? 500 : 200)
        if (data.narrowing === "search")
            findChild(goods, "goodsSearch").text = "шафран"
        else
            mouseClick(findChild(goods, "criticalOnlySwitch"))
        tryVerify(() => FakeOwnerApi.heldCount("GET", remainsPath) === 1, Waits.hang, "page 2 was not asked for")
        compare(FakeOwnerApi.pagesRequested(remainsPath).slice(-1), [2])
        compare(view.count, 0)
        verify(end.visible)
        verify(findChild(end, "listEndReading").visible)
        verify(!findChild(end, "listEndFailed").visible)
        FakeOwnerApi.stopHolding("GET", remainsPath)
        releaseHeld(remainsPath)
        if (data.found === "failure") {
            tryVerify(() => model.listEnd.failed, Waits.hang)
            verify(FakeOwnerApi.waitForIdle())
            compare(model.rowCount(), 20)
            compare(view.count, 0)
            verify(end.visible)
            verify(findChild(end, "listEndFailed").visible)
            verify(!findChild(end, "listEndReading").visible)
            FakeOwnerApi.clearFaults()
            waitForRendering(goods)
            const retry = findChild(end, "listEndRetry")
            mouseClick(retry, retry.width / 2, retry.height / 2)
        }
        tryVerify(() => model.rowCount() === 45, Waits.hang, "rows " + model.rowCount())
        verify(FakeOwnerApi.waitForIdle())
        compare(goodsNames(goods), data.found === "none" ? [] : ["Шафран 43", "Шафран 45"])
        verify(!model.listEnd.failed)
        tryVerify(() => !end.visible, Waits.hang)
        back(page, goods)
    }
}

import QtQuick
import QtQuick.Controls
import QtTest
import kp4App
import kp4Lib
import kp4Test
import "../../../tools/appshots/windowparts.js" as Parts

// The write-offs page activated on a page stack, and the cards: load outcomes (the second
// client's sign-in, the first or a later page failing, a complete load), the total against
// the cards shown, card texts, and the window's kept warehouse pages: a revisit finds their
// search and chip, and the account's end clears them.
StockCase {
    id: _case

    name: "WriteOffsPage"
    width: 375
    height: 812

    Component {
        id: _stackComponent

        StackView {
            width: _case.width
            height: _case.height
            initialItem: Item {}
        }
    }

    Component {
        id: _writeOffsComponent

        WriteOffsPage {}
    }

    Component {
        id: _main

        Main {}
    }

    Component {
        id: _card

        WriteOffDelegate {
            width: 343
        }
    }

    function openPage() {
        const stack = createTemporaryObject(_stackComponent, _case)
        const page = createTemporaryObject(_writeOffsComponent, _case)
        stack.push(page)
        tryVerify(() => page.StackView.status === StackView.Active && !stack.busy, Waits.hang,
                  "the page did not load on activation")
        return { stack: stack, page: page }
    }

    function loaded(page) {
        tryVerify(() => !page.isLoading, Waits.hang, "the write-offs did not load")
    }

    function shownAmounts(page) {
        const view = findChild(page, "writeOffsView")
        let sum = 0
        for (let row = 0; row < view.count; ++row) {
            view.positionViewAtIndex(row, ListView.Contain)
            sum += view.itemAtIndex(row).amount
        }
        return { count: view.count, sum: sum }
    }

    function test_loadOutcomes_data() {
        return [
            { tag: "second sign-in fails", fault: "signIn", rows: 0, empty: false, failed: true, incomplete: false },
            { tag: "first page fails", fault: 1, rows: 0, empty: false, failed: true, incomplete: false },
            { tag: "later page fails", fault: 2, rows: 25, empty: false, failed: false, incomplete: true },
            { tag: "complete", fault: 0, rows: 60, empty: false, failed: false, incomplete: false },
            { tag: "no write-offs", fault: 0, count: 0, rows: 0, empty: true, failed: false, incomplete: false }
        ]
    }

    function test_loadOutcomes(data) {
        FakeOwnerApi.setWriteOffCount(data.count === undefined ? 60 : data.count)
        if (data.fault === "signIn") {
            // A fresh sign-in drops the second client's session, so it signs in again.
            AppCore.logout()
            signInCafe()
            FakeOwnerApi.fail("POST", "/spa/v1/oauth/token", 401)
        } else if (data.fault > 0) {
            FakeOwnerApi.failPage(writeOffsPath, data.fault, 500)
        }
        const page = openPage().page
        loaded(page)
        const shown = shownAmounts(page)
        compare(shown.count, data.rows)
        compare(findChild(page, "writeOffsEmpty").visible, data.empty)
        compare(findChild(page, "writeOffsFailed").visible, data.failed)
        compare(findChild(page, "writeOffsIncomplete").visible, data.incomplete)
        const total = findChild(page, "writeOffsTotal")
        compare(total.isFailed, data.failed)
        if (!data.failed) {
            compare(AppCore.env.filterWriteOffModel.totalAmount, shown.sum)
            compare(textOf(total, "totalAmount"), Utils.formatMoney(shown.sum))
        }
    }

    // Amounts that each fit sum to infinity: the total says it is the server's bad answer,
    // never a worthless list.
    function test_totalBeyondAnyNumber() {
        const rows = FakeOwnerApi.dataOf("writeOffs").slice(0, 2).map(row => Object.assign({}, row, { amount: 1.7e308 }))
        FakeOwnerApi.answer("GET", writeOffsPath, { items: rows, _meta: { pageCount: 1 } })
        const page = openPage().page
        loaded(page)
        compare(shownAmounts(page).count, 2)
        const total = findChild(page, "writeOffsTotal")
        compare(total.isFailed, false)
        verify(!isFinite(AppCore.env.filterWriteOffModel.totalAmount))
        compare(textOf(total, "totalFailed"), "Сервер прислал ответ неожиданного вида")
        verify(findChild(total, "totalFailed").visible)
        verify(!findChild(total, "totalAmount").visible)
    }

    function test_totalFollowsTheCardsShown() {
        FakeOwnerApi.setWriteOffCount(60)
        const page = openPage().page
        loaded(page)
        const chips = findChild(page, "warehouseChips")
        clickWarehouse(chips, 2)
        let shown = shownAmounts(page)
        compare(shown.count, 20)
        compare(AppCore.env.filterWriteOffModel.totalAmount, shown.sum)
        findChild(page, "writeOffSearch").text = "ПОРЧА"
        shown = shownAmounts(page)
        verify(shown.count > 0 && shown.count < 20)
        compare(textOf(findChild(page, "writeOffsTotal"), "totalAmount"), Utils.formatMoney(shown.sum))
        clickChip(chips, 0)
        findChild(page, "writeOffSearch").text = ""
        compare(shownAmounts(page).count, 60)
    }

    // The window's warehouse page of `row` ("writeOffsClicked" or "remainsClicked"), reached
    // from the reports tab through the warehouse menu, once it has settled.
    function visit(app, row) {
        app.window.ensureMainPage("analytics")
        app.stack.currentItem.warehouseClicked()
        tryVerify(() => app.stack.currentItem.hasOwnProperty("writeOffsClicked") && !app.stack.busy, Waits.hang)
        app.stack.currentItem[row.opens]()
        tryVerify(() => app.stack.currentItem.hasOwnProperty(row.marker) && !app.stack.busy, Waits.hang)
        const page = app.stack.currentItem
        if (row.opens === "writeOffsClicked")
            loaded(page)
        verify(FakeOwnerApi.waitForIdle())
        return page
    }

    function openWindow() {
        const window = createTemporaryObject(_main, _case)
        const stack = Parts.stackOf(window)
        tryVerify(() => Parts.isMainPage(stack.currentItem) && !stack.busy, Waits.hang, "signed in")
        verify(FakeOwnerApi.waitForIdle(), "the window's sign-in did not settle")
        return { window: window, stack: stack }
    }

    // What the owner sees of a page's search and chip, and what the shared view applies.
    function shownChoice(page, row) {
        const chips = findChild(page, "warehouseChips")
        const view = AppCore.env[row.view]
        return {
            text: findChild(page, row.field).text,
            searchText: view.searchText,
            chip: chips.currentIndex,
            warehouse: chips.selectedWareHouseId,
            rows: view.rowCount()
        }
    }

    readonly property var keptPages: [
        { tag: "write-offs", opens: "writeOffsClicked", marker: "isInitialLoading", field: "writeOffSearch", view: "filterWriteOffModel", search: "порча", warehouse: 2 },
        { tag: "remains", opens: "remainsClicked", marker: "showTotal", field: "categorySearch", view: "filteredCategoryModel", search: "а", warehouse: 1 }
    ]

    function test_revisitKeepsTheSearchAndTheChip_data() {
        return keptPages.concat([Object.assign({}, keptPages[1], { tag: "remains, a goods page left open", goods: true })])
    }

    // The window keeps each warehouse page for the run: leaving it and opening it again finds
    // the search text and the chosen chip, and the write-offs loaded anew are filtered by them.
    function test_revisitKeepsTheSearchAndTheChip(data) {
        FakeOwnerApi.setWriteOffCount(60)
        const app = openWindow()
        const page = visit(app, data)
        const everyRow = AppCore.env[data.view].rowCount()
        findChild(page, data.field).text = data.search
        clickWarehouse(findChild(page, "warehouseChips"), data.warehouse)
        verify(FakeOwnerApi.waitForIdle())
        const left = shownChoice(page, data)
        compare(left.searchText, data.search)
        verify(left.chip > 0)
        compare(left.warehouse, data.warehouse)
        if (data.opens === "writeOffsClicked")
            verify(left.rows > 0 && left.rows < everyRow, left.rows + " of " + everyRow)

        let goods = null
        if (data.goods) {
            // Left with the goods open, as when the window shows the main page over everything.
            page.openCategory(2, "Выпечка")
            tryVerify(() => page.showsGoods && !findChild(page, "goodsStack").busy, Waits.hang)
            goods = findChild(page, "goodsStack").currentItem
            verify(FakeOwnerApi.waitForIdle())
        } else {
            page.backClicked()
            tryVerify(() => app.stack.currentItem.hasOwnProperty("writeOffsClicked") && !app.stack.busy, Waits.hang)
        }
        app.window.ensureMainPage("home")
        const loads = FakeOwnerApi.requestCount(writeOffsPath)
        const again = visit(app, data)
        compare(again, page)
        compare(shownChoice(again, data), left)
        if (data.goods) {
            verify(again.showsGoods)
            compare(findChild(again, "goodsStack").currentItem, goods)
            goods.backClicked()
            tryVerify(() => !again.showsGoods && !findChild(again, "goodsStack").busy, Waits.hang)
        }
        if (data.opens === "writeOffsClicked") {
            verify(FakeOwnerApi.requestCount(writeOffsPath) > loads, "the revisit did not load anew")
            compare(AppCore.env.filterWriteOffModel.totalAmount, shownAmounts(again).sum)
        } else {
            compare(again.selectedWareHouseId, data.warehouse)
            verify(findChild(again, "warehouseTotal").visible)
        }
    }

    function test_theAccountClearsTheKeptPages_data() {
        const rows = []
        for (const page of keptPages) {
            for (const how of ["another account", "sign-out"])
                rows.push(Object.assign({}, page, { tag: page.tag + ", " + how, how: how }))
        }
        return rows
    }

    // What the owner typed and chose on a kept page goes with the account, through the window's
    // one reset of its kept inputs; the next account's pages start from "Все" and no search.
    function test_theAccountClearsTheKeptPages(data) {
        const app = openWindow()
        const page = visit(app, data)
        findChild(page, data.field).text = data.search
        clickWarehouse(findChild(page, "warehouseChips"), data.warehouse)
        verify(FakeOwnerApi.waitForIdle())
        if (data.how === "sign-out") {
            AppCore.logout()
        } else {
            signIn("bar", "owner@bar.test", "barpass")
        }
        const cleared = shownChoice(page, data)
        compare(cleared.text, "")
        compare(cleared.searchText, "")
        compare(cleared.warehouse, 0)
        verify(cleared.chip <= 0, "chip " + cleared.chip)
        compare(HeldInputs.held(app.window.pages()), [])
        AppCore.logout()
    }
    function test_cardTexts_data() {
        return [
            { tag: "named item with a unit", item: { "nomenclatureId": 7, "name": "Молоко", "measurement": "л", "quantity": 1.5, "amount": 12550 }, name: "Молоко", quantity: "1.5 л", amount: "125,50" },
            { tag: "item without a name or unit", item: { "nomenclatureId": 7, "name": "", "measurement": "", "quantity": 2, "amount": 100 }, name: "Товар #7", quantity: "2", amount: "1,00" }
        ]
    }

    function test_cardTexts(data) {
        const card = createTemporaryObject(_card, _case, {
            "amount": 12550,
            "reasonName": "Порча",
            "comment": "",
            "createdByName": "Терминал",
            "warehouseName": "Склад: Центр",
            "date": new Date(2024, 2, 5, 9, 7),
            "items": [data.item]
        })
        compare(textOf(card, "writeOffDate"), "5 мар. 09:07")
        compare(textOf(card, "writeOffSummary"), "Порча · 1 поз.")
        compare(textOf(card, "writeOffAmount"), "125,50")
        verify(!findChild(card, "writeOffDetails").visible)
        const collapsed = card.height
        mouseClick(card)
        verify(card.expanded)
        tryVerify(() => card.height > collapsed, Waits.hang)
        compare(textOf(card, "itemName"), data.name)
        compare(textOf(card, "itemQuantity"), data.quantity)
        compare(textOf(card, "itemAmount"), data.amount)
        compare(card._fullDateText, "5 марта 2024 г., 09:07")
        mouseClick(card)
        tryCompare(card, "height", collapsed, Waits.hang)
    }

    // The window's kept pages after signing in to another account: the goods page left open is
    // closed, the total goes, and nothing of the previous account's stock is listed.
    function test_bothPagesAfterSigningInToAnotherAccount() {
        const app = openWindow()
        const writeOffs = visit(app, keptPages[0])
        const writeOffChips = findChild(writeOffs, "warehouseChips")
        clickWarehouse(writeOffChips, 2)
        verify(AppCore.env.writeOffModel.rowCount() > 0)
        const remains = visit(app, keptPages[1])
        const remainsChips = findChild(remains, "warehouseChips")
        tryVerify(() => remainsChips.autoSelected, Waits.hang)
        clickWarehouse(remainsChips, 2)
        remains.openCategory(2, "Выпечка")
        tryVerify(() => remains.showsGoods, Waits.hang)
        verify(FakeOwnerApi.waitForIdle())

        signIn("bar", "owner@bar.test", "barpass")
        tryVerify(() => !remains.showsGoods, Waits.hang, "the previous account's goods page stayed open")
        compare(remains.selectedWareHouseId, 0)
        compare(remains.value, 0)
        verify(!findChild(remains, "warehouseTotal").visible)
        compare(writeOffChips.currentIndex, 0)
        compare(AppCore.env.writeOffModel.rowCount(), 0)
        compare(AppCore.env.remainsModel.rowCount(), 0)
        compare(AppCore.env.transactionModel.rowCount(), 0)
        compare(shownAmounts(writeOffs).count, 0)
        verify(FakeOwnerApi.waitForIdle())
        AppCore.logout()
    }
}

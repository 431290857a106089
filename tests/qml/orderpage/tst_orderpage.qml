import QtQuick
import QtTest
import kp4App
import kp4Lib
import kp4Test
import "../orderslist"
import "../../../tools/appshots/windowparts.js" as Parts

// The order page on its own, filled from orders of the real order model (signed in against
// the fake owner API): the receipt strip, a chip's receipt, the rows that show, the popup of a
// goods row, and the value colours under both themes.
SignedInCase {
    id: _case

    name: "OrderPage"
    // The view takes the test's size: room for a page of the window's size.
    width: 375
    height: 812
    visible: true

    Component {
        id: _pageComponent

        OrderPage {
            width: 375
            height: 812
        }
    }

    Component {
        id: _detailComponent

        OrderDetail {
            width: 359
        }
    }

    Component {
        id: _rowComponent

        ReceiptDelegate {
            width: 375
            isForOrdersPage: true
        }
    }

    Component {
        id: _dialogComponent

        ReceiptDialog {}
    }

    function cleanup() {
        Theme.theme = "dark"
    }

    // The first order of the loaded list whose receipts number `count`.
    function orderWithReceipts(count) {
        const model = AppCore.env.orderModel
        for (let row = 0; row < model.rowCount(); ++row) {
            const order = AppCore.findOrderForPush(model.data(model.index(row, 0), 257), 0)
            if (order.receipts && order.receipts.length === count)
                return order
        }
        return null
    }

    function openPage(order) {
        const page = createTemporaryObject(_pageComponent, _case)
        page.populateDetailes(order)
        return page
    }

    function strip(page) {
        return named(page, "receiptStrip")
    }

    // The indexes of the chips drawn as current.
    function markedChips(page) {
        const marked = []
        for (let i = 0; i < strip(page).count; ++i) {
            if (strip(page).itemAtIndex(i).isCurrentItem)
                marked.push(i)
        }
        return marked
    }

    function goodsRows(page) {
        const rows = []
        find(named(page, "goods"), item => {
            if (item.hasOwnProperty("deletedReason"))
                rows.push(item)
            return false
        })
        return rows
    }

    function test_receiptStrip_data() {
        return [
            { tag: "two receipts, no strip", receipts: 2, chips: 0 },
            { tag: "three receipts, three chips", receipts: 3, chips: 3 }
        ]
    }

    function test_receiptStrip(data) {
        const order = orderWithReceipts(data.receipts)
        verify(order, "an order with " + data.receipts + " receipts")
        const page = openPage(order)
        compare(page.orderNumber, order.number)
        compare(strip(page).visible, data.chips > 0)
        compare(strip(page).count, data.chips)
        if (data.chips > 0)
            compare(strip(page).itemAtIndex(0).statusName, order.receipts[0].name)
        // The whole order until a chip is tapped, with the first chip marked.
        compare(markedChips(page), data.chips > 0 ? [0] : [])
        if (data.chips > 0)
            compare(strip(page).currentIndex, 0)
        compare(JSON.stringify(page.goods), JSON.stringify(AppCore.env.orderModel.receiptItemsByReceipt(order.uuid, "all")))
    }

    function test_chipShowsItsReceiptOnly() {
        const order = orderWithReceipts(3)
        verify(order)
        const page = openPage(order)
        const details = JSON.stringify(page.orderModel)
        const all = page.goods.length
        for (let index = 2; index >= 0; --index) {
            const receipt = order.receipts[index]
            mouseClick(strip(page).itemAtIndex(index))
            compare(markedChips(page), [index])
            compare(strip(page).currentIndex, index)
            compare(JSON.stringify(page.goods), JSON.stringify(AppCore.env.orderModel.receiptItemsByReceipt(order.uuid, receipt.uuid)))
            compare(JSON.stringify(page.receiptDetailsModel), JSON.stringify(AppCore.env.orderModel.receiptInfoByUuid(order.uuid, receipt.uuid)))
            verify(page.goods.length < all)
            compare(goodsRows(page).length, page.goods.length)
            compare(JSON.stringify(page.orderModel), details)
        }
        // Filling again shows the whole order with the first chip marked.
        page.populateDetailes(order)
        compare(page.goods.length, all)
        compare(markedChips(page), [0])
        compare(strip(page).currentIndex, 0)
    }

    function test_rowVisibility_data() {
        return [
            { tag: "caption and value", before: "Стол", after: "Стол 3", comment: false, shown: true },
            { tag: "no value", before: "Гость", after: "", comment: false, shown: false },
            { tag: "blank value", before: "Зал", after: "   ", comment: false, shown: false },
            { tag: "no caption", before: " ", after: "12", comment: false, shown: false },
            { tag: "comment without value", before: "Без лука", after: "", comment: true, shown: true },
            { tag: "empty comment", before: "", after: "", comment: true, shown: false },
            { tag: "zero amount", before: "Скидка", after: "0,00", comment: false, shown: true }
        ]
    }

    function test_rowVisibility(data) {
        const row = createTemporaryObject(_detailComponent, _case, { beforeText: data.before, afterText: data.after, isComment: data.comment })
        compare(row.visible, data.shown)
    }

    function test_orderRowsOfALoadedOrder() {
        const order = orderWithReceipts(3)
        const page = openPage(order)
        const shown = []
        find(named(page, "orderDetails"), item => {
            if (item.hasOwnProperty("isComment") && item.visible)
                shown.push(item.beforeText)
            return false
        })
        const expected = AppCore.env.orderModel.orderInfoByUuid(order.uuid, "all").filter(row => row.beforeText.trim() !== "" && (row.afterText.trim() !== "" || row.isComment)).map(row => row.beforeText)
        compare(shown, expected)
        verify(shown.indexOf("Заказ открыт") >= 0)
        const money = []
        find(named(page, "moneyRows"), item => {
            if (item.hasOwnProperty("isComment") && item.visible)
                money.push(item.beforeText)
            return false
        })
        compare(money[0], "Сумма")
        compare(money.slice(-3), ["Скидка", "Начислено бонусов", "Себестоимость"])
    }

    function test_discountShare_data() {
        return [
            { tag: "15%", discount: 1500, cost: 10000, count: 1, text: "15%" },
            { tag: "a third", discount: 1000, cost: 1000, count: 3, text: "33.33%" },
            { tag: "12.5", discount: 125, cost: 1000, count: 1, text: "12.5%" },
            { tag: "price 0", discount: 500, cost: 0, count: 2, text: "5,00 ₽" },
            { tag: "quantity 0", discount: 500, cost: 1000, count: 0, text: "5,00 ₽" }
        ]
    }

    function test_discountShare(data) {
        const page = createTemporaryObject(_pageComponent, _case)
        const text = page.discountText({ discount: data.discount, cost: data.cost, count: data.count })
        compare(text, data.text)
        verify(text.indexOf("NaN") < 0 && text.indexOf("Infinity") < 0)
    }

    // A goods line of each kind, shown alone on a page of the real window's size.
    function pageWithGoods(goods) {
        const page = createTemporaryObject(_pageComponent, _case)
        page.goods = goods
        return page
    }

    readonly property var sampleGoods: [
        { name: "Капучино", cost: 20000, count: 2, discount: 4000, comment: "Без сахара", total: 36000, isDeleted: false, deletedReason: "" },
        { name: "Сырники со сметаной и ягодным соусом", cost: 35000, count: 1, discount: 0, comment: "", total: 35000, isDeleted: true, deletedReason: "Отказ клиента" },
        { name: "Чай", cost: 15000, count: 0.5, discount: 0, comment: "", total: 7500, isDeleted: false, deletedReason: "" }
    ]

    function test_popupDimsOtherRowsAndEscapeCloses() {
        const page = pageWithGoods(sampleGoods)
        const rows = goodsRows(page)
        compare(rows.length, 3)
        const dialog = Parts.popupOf(page, item => item.hasOwnProperty("isUnder"))
        mouseClick(named(rows[0], "discountBadge"))
        tryVerify(() => dialog.opened, Waits.hang)
        compare(dialog.text, "10%")
        compare(rows.map(row => row.opacity), [1, 0.3, 0.3])
        keyClick(Qt.Key_Escape)
        tryVerify(() => !dialog.opened, Waits.hang)
        compare(rows.map(row => row.opacity), [1, 1, 1])

        mouseClick(named(rows[1], "noteIcon"))
        tryVerify(() => dialog.opened, Waits.hang)
        compare(dialog.text, "Отказ клиента")
        compare(rows.map(row => row.opacity), [0.3, 1, 0.3])
        // A press outside closes it and reaches nothing under it.
        mousePress(page, 10, 10)
        mouseRelease(page, 10, 10)
        tryVerify(() => !dialog.opened, Waits.hang)
        compare(rows.map(row => row.opacity), [1, 1, 1])

        mouseClick(named(rows[0], "noteIcon"))
        tryVerify(() => dialog.opened, Waits.hang)
        compare(dialog.text, "Без сахара")
        keyClick(Qt.Key_Escape)
        tryVerify(() => !dialog.opened, Waits.hang)
    }

    function test_popupPlacement_data() {
        return [
            { tag: "room below", y: 300, under: true },
            { tag: "near the page bottom", y: 800, under: false }
        ]
    }

    function test_popupPlacement(data) {
        const page = pageWithGoods(sampleGoods)
        const dialog = Parts.popupOf(page, item => item.hasOwnProperty("isUnder"))
        dialog.text = "Комментарий к строке, достаточно длинный, чтобы занять две строки"
        const anchor = page.mapToGlobal(340, data.y)
        page.setDialogPosition(anchor, 44)
        tryVerify(() => dialog.opened, Waits.hang)
        compare(dialog.isUnder, data.under)
        compare(dialog.x, 340 - dialog.width)
        compare(dialog.y, data.under ? data.y : data.y - 44 - dialog.height)
        verify(dialog.height >= 2 * 14 + 24)
        // The square corner is the one next to the anchor.
        const corner = named(dialog.contentItem, "squareCorner")
        compare(corner.y, data.under ? 0 : dialog.height - corner.height)
        compare(corner.x + corner.width, dialog.width)
        keyClick(Qt.Key_Escape)
        tryVerify(() => !dialog.opened, Waits.hang)
    }

    function test_emptyPopupTextIsOneLineHigh() {
        const dialog = createTemporaryObject(_dialogComponent, _case, { text: "" })
        verify(dialog.height > 24)
        const tall = createTemporaryObject(_dialogComponent, _case, { text: "Очень длинный текст причины удаления позиции из заказа, которому не хватает одной строки" })
        verify(tall.height > dialog.height)
        compare(tall.width, 228)
    }

    function test_deletedNameStaysInItsCell() {
        const row = createTemporaryObject(_rowComponent, _case, { name: "Очень длинное название блюда, которое не помещается", isDeleted: true, cost: 10000, count: 1, totalAmount: 10000 })
        const label = named(row, "nameLabel")
        const price = named(row, "priceLabel")
        verify(label.truncated)
        const end = label.mapToItem(row, label.width, 0).x
        verify(end <= price.mapToItem(row, 0, 0).x + 0.5, "the name ends at " + end)
        compare(label.color, Theme.colorTextDisable)
        verify(!named(row, "discountBadge").visible)
        verify(named(row, "noteIcon").visible)
    }

    function test_quantityAndMoneyTexts() {
        const row = createTemporaryObject(_rowComponent, _case, { name: "Чай", cost: 123450, count: 0.5, totalAmount: 61725 })
        compare(named(row, "countLabel").text, "0.5")
        compare(named(row, "priceLabel").text, "1 234,50")
        compare(named(row, "sumLabel").text, "617,25")
        verify(!named(row, "noteIcon").visible)
        compare(named(row, "discountBadge").text, "")
    }

    function test_valueColoursFollowTheTheme_data() {
        return [
            { tag: "white of the dark theme", sent: "#FFFFFF", dark: "#ffffff", light: "#404040" },
            { tag: "grey of the light theme", sent: "#404040", dark: "#ffffff", light: "#404040" },
            { tag: "bonuses stay green", sent: "#64CC64", dark: "#64cc64", light: "#64cc64" },
            { tag: "cost price stays brand", sent: "#009CF3", dark: "#009cf3", light: "#009cf3" }
        ]
    }

    function test_valueColoursFollowTheTheme(data) {
        Theme.theme = "dark"
        const row = createTemporaryObject(_detailComponent, _case, { beforeText: "Сумма", afterText: "1,00", afterTextColor: data.sent })
        const value = named(row, "value")
        compare(String(value.color), data.dark)
        Theme.theme = "light"
        compare(String(value.color), data.light)
        verify(!Qt.colorEqual(value.color, Theme.colorBackgroundPrimary))
        Theme.theme = "dark"
        compare(String(value.color), data.dark)
    }
}

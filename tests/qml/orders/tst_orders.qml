import QtQuick
import QtTest
import kp4Lib

// The order list and the order page as the orders screens reach them: rows through the
// filtered view, the search, and the page's detail, money and goods rows.
TestCase {
    id: _case
    name: "Orders"
    when: windowShown

    Repeater {
        id: _orders
        model: AppCore.env.filteredOrdersModel
        delegate: Item {
            required property var model
            property int number: model.numberRole
            property int total: model.totalMoneyRole
            property var opened: model.openDateRole
            property var icons: model.paymentIconsRole
        }
    }

    function cleanup() {
        AppCore.env.filteredOrdersModel.filterBySearch("")
        AppCore.env.orderModel.update({})
    }

    function fill() {
        AppCore.env.orderModel.update({"orders": [
            {"uuid": "o1", "number": 112, "total_money": 150000, "table_name": "Стол 3",
             "open_date": "2024-03-01 18:05:00", "client_name": "Сидоров Иван",
             "payment_icons": ["qrc:/icons/payments/card-pay.svg"],
             "receipts": [{"uuid": "r1", "receiptItems": [
                 {"menu": {"name": "Борщ"}, "quantity": 1.5, "total": 150000}],
                 "payments": [{"name": "Карта", "amount": 150000, "icon": "qrc:/icons/payments/card-pay.svg"}]}]},
            {"uuid": "o2", "number": 7, "total_money": 500, "user_name": "Анна Петрова"}]})
    }

    function test_rowsThroughTheView() {
        fill()
        compare(_orders.count, 2)
        compare(_orders.itemAt(0).number, 112)
        compare(_orders.itemAt(0).total, 150000)
        compare(_orders.itemAt(0).opened.getHours(), 18)
        compare(_orders.itemAt(0).icons[0], "qrc:/icons/payments/card-pay.svg")
        AppCore.env.filteredOrdersModel.filterBySearch("АННА")
        compare(_orders.count, 1)
        compare(_orders.itemAt(0).number, 7)
    }

    function test_orderPageRows() {
        fill()
        const model = AppCore.env.orderModel
        const details = model.orderInfoByUuid("o1", "all")
        compare(details.length, 7)
        compare(details[1].afterText, "Сидоров Иван")
        compare(details[5].afterText, "1 мар 18:05")
        const money = model.receiptInfoByUuid("o1", "r1")
        compare(money[0].afterText, "1 500,00")
        compare(money[0].currency, AppCore.env.currency)
        compare(money[1].beforeText, "Карта")
        const goods = model.receiptItemsByReceipt("o1", "all")
        compare(goods.length, 1)
        compare(goods[0].name, "Борщ")
        compare(goods[0].count, 1.5)
        compare(model.ordersByClientUuid("none").length, 0)
    }

    function test_rowObjectAndPaging() {
        fill()
        const model = AppCore.env.orderModel
        verify(model.at(1) !== null)
        compare(model.at(2), null)
        // Without a page count from a refresh there is nothing further to load.
        model.loadNextPage()
        compare(model.rowCount(), 2)
        verify(AppCore.env.clientOrderModel !== model)
        compare(AppCore.env.clientOrderModel.rowCount(), 0)
    }
}

import QtQuick
import "../Shared"

// How an order was paid and what it earned, for an expanded order card: each amount above 0
// on its own line, written as money with the currency label, the bonuses accrued included.
OrderInfoPanel {
    id: _root

    property string currency: "₽"
    property int totalAmount: 0
    property int totalCashless: 0
    property int totalCash: 0
    property int totalBonuseExpense: 0
    property int totalDiscount: 0
    property int totalBonusReplenishment: 0
    property int totalCostPrice: 0
    property int totalMargin: 0
    readonly property var paymentInfoModel: [
        _line(qsTr("Сумма"), totalAmount, currency),
        _line(qsTr("Карта"), totalCashless, currency),
        _line(qsTr("Наличные"), totalCash, currency),
        _line(qsTr("Бонусы"), totalBonuseExpense, currency),
        _line(qsTr("Скидка"), totalDiscount, currency),
        _line(qsTr("Начислено бонусов"), totalBonusReplenishment, currency),
        _line(qsTr("Себестоимость"), totalCostPrice, currency),
        _line(qsTr("Маржа"), totalMargin, currency)
    ]

    function _line(leftLabel, amount, label) {
        return { leftLabel: leftLabel, rightLabel: Utils.formatMoney(amount), currency: label, isVisible: amount > 0 }
    }

    title: qsTr("Оплата")
    lines: paymentInfoModel.filter(line => line.isVisible)
}

pragma ComponentBehavior: Bound
import QtQuick
import kp4App

// The home page's figure widgets with sample figures: the comparison chips, the four money
// tiles and the eight figure rows, laid out as the home page lays them out.
Item {
    id: _page

    property bool comparison: false
    readonly property var rows: [
        { icon: "qrc:/icons/reciept-gray.svg", text: "Заказов", value: 148, previous: 131, money: false, compared: true },
        { icon: "qrc:/icons/order.svg", text: "Открыто заказов", value: "7", money: false, compared: false },
        { icon: "qrc:/icons/profit.svg", text: "Ожидается продаж", value: 1843050, money: true, compared: false },
        { icon: "qrc:/icons/table-gray.svg", text: "Занято столов", value: "5 из 12", money: false, compared: false },
        { icon: "qrc:/icons/people-gray.svg", text: "Посетителей", value: 212, previous: 240, money: false, compared: true },
        { icon: "qrc:/icons/contributed-deposit-gray.svg", text: "Начислено бонусов", value: 1250000, previous: 1250000, money: true, compared: true },
        { icon: "qrc:/icons/paid-deposit-gray.svg", text: "Оплачено бонусами", value: 345000, previous: 0, money: true, compared: true },
        { icon: "qrc:/icons/persent.svg", text: "Сумма скидок", value: 2155090, previous: 2500000, money: true, compared: true }
    ]

    Column {
        x: 8
        y: 8
        width: parent.width - 16
        spacing: 12

        ComparisonPeriodSelector {
            width: parent.width
            height: 34
            isComparisonVisible: _page.comparison
            selectedPeriodName: "Неделя"
        }

        Column {
            width: parent.width
            spacing: 8

            Grid {
                id: _tiles

                readonly property real tileWidth: (width - columnSpacing) / 2

                width: parent.width
                columns: 2
                columnSpacing: 5
                rowSpacing: 5

                Repeater {
                    model: [
                        { title: "Выручка", value: 48535000, previous: 41200050, unit: "₽", percents: 18 },
                        { title: "Средний чек", value: 327939, previous: 314504, unit: "₽", percents: 4 },
                        { title: "Прибыль", value: 3003456789012, previous: 3100000000000, unit: "₽", percents: -3 },
                        { title: "Фудкост", value: 3250, previous: 3000, unit: "%", percents: 8 }
                    ]

                    ComparisonMoneyView {
                        required property var modelData

                        width: _tiles.tileWidth
                        title: modelData.title
                        value: modelData.value
                        previousValue: modelData.previous
                        currency: modelData.unit
                        isComparsionVisible: _page.comparison
                        percents: modelData.percents
                    }
                }
            }

            Item {
                width: 1
                height: 4
            }

            Repeater {
                model: _page.rows

                NowDelegate {
                    required property var modelData

                    width: parent.width
                    imageSource: modelData.icon
                    text: modelData.text
                    value: modelData.value
                    previousValue: modelData.previous === undefined ? 0 : modelData.previous
                    isMoney: modelData.money
                    isVisisble: modelData.compared || !_page.comparison
                    isComparisonVisible: _page.comparison && modelData.compared
                    previousPeriodLabel: "1 дек. – 7 дек."
                }
            }
        }
    }
}

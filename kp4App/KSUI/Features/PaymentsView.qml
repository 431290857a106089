import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"
import "../Shared/comparison.js" as Comparison

// The payments card: how the takings split between cash and cashless, as a sum, a
// proportion bar and one row per kind, optionally beside the previous period.
Item {
    id: _view

    property var paymentTypes: []
    property var previousPaymentTypes: []
    property string currency: "₽"
    property bool isComparisonVisible: false
    property string previousPeriodLabel: ""

    // Kopecks as script numbers: sums stay exact far beyond 2^31.
    readonly property real cashTotal: sumByType(paymentTypes, "cash")
    readonly property real cashlessTotal: sumByType(paymentTypes, "cashless")
    readonly property real previousCashTotal: sumByType(previousPaymentTypes, "cash")
    readonly property real previousCashlessTotal: sumByType(previousPaymentTypes, "cashless")
    readonly property real total: cashTotal + cashlessTotal
    readonly property real previousTotal: previousCashTotal + previousCashlessTotal
    readonly property real totalPercent: Comparison.percentOf(total, previousTotal)

    // Only the exact kinds count; a record of any other kind, or without an amount that is
    // a number, adds nothing.
    function sumByType(items, type) {
        let sum = 0
        if (!items)
            return sum
        for (let i = 0; i < items.length; ++i) {
            const record = items[i]
            if (record && record.type === type && Number.isFinite(record.amount))
                sum += record.amount
        }
        return sum
    }

    // Cash from the left, cashless over the rest. Each segment is a full-width rounded bar
    // seen through a clip, so a corner is round exactly where the segment meets an end of
    // the track and square where the two kinds meet.
    component ProportionBar: Item {
        id: _bar

        property real cash: 0
        property real total: 0
        readonly property real cashWidth: total > 0 ? Math.min(width, Math.max(0, width * cash / total)) : 0
        readonly property real cashlessWidth: width - cashWidth

        height: DpiSettings.scaling(6)

        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: Theme.colorBackgroundAdditive
        }

        Item {
            x: _bar.cashWidth
            width: _bar.cashlessWidth
            height: _bar.height
            clip: true

            Rectangle {
                x: -parent.x
                width: _bar.width
                height: _bar.height
                radius: height / 2
                color: Theme.colorBrand
            }
        }

        Item {
            width: _bar.cashWidth
            height: _bar.height
            clip: true

            Rectangle {
                width: _bar.width
                height: _bar.height
                radius: height / 2
                color: Theme.colorGreen
            }
        }
    }

    component SmallCaption: Label {
        width: parent ? parent.width : 0
        elide: Text.ElideRight
        textFormat: Text.PlainText
        color: Theme.colorTextSecondary
        font.pixelSize: DpiSettings.scaling(10)
        font.weight: Font.Normal
    }

    height: _column.height

    Column {
        id: _column

        width: _view.width
        spacing: DpiSettings.scaling(16)

        Column {
            width: parent.width
            spacing: DpiSettings.scaling(2)

            Item {
                width: parent.width
                height: DpiSettings.scaling(24)

                Label {
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.max(0, parent.width - _total.width - DpiSettings.scaling(8))
                    elide: Text.ElideRight
                    text: qsTr("Оплаты")
                    textFormat: Text.PlainText
                    color: Theme.colorTextPrimary
                    font.pixelSize: DpiSettings.scaling(16)
                    font.weight: Font.DemiBold
                }

                MoneyLabel {
                    id: _total

                    objectName: "total"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: DpiSettings.scaling(4)
                    amount: _view.total
                    currency: _view.currency
                    pixelSize: DpiSettings.scaling(16)
                }
            }

            ComparisonLine {
                objectName: "totalComparison"
                width: parent.width
                visible: _view.isComparisonVisible
                percent: _view.totalPercent
                previousPeriodLabel: _view.previousPeriodLabel
                previousText: Utils.formatMoney(_view.previousTotal)
                currency: _view.currency
            }
        }

        Column {
            width: parent.width
            spacing: DpiSettings.scaling(4)

            ProportionBar {
                objectName: "currentBar"
                width: parent.width
                cash: _view.cashTotal
                total: _view.total
            }

            SmallCaption {
                visible: _view.isComparisonVisible
                text: qsTr("Текущий")
            }

            ProportionBar {
                objectName: "previousBar"
                width: parent.width
                visible: _view.isComparisonVisible
                cash: _view.previousCashTotal
                total: _view.previousTotal
            }

            SmallCaption {
                visible: _view.isComparisonVisible
                text: _view.previousPeriodLabel
            }
        }

        Column {
            width: parent.width
            spacing: DpiSettings.scaling(12)

            PaymentTypeRow {
                objectName: "cashRow"
                width: parent.width
                title: qsTr("Наличные")
                amount: _view.cashTotal
                previousAmount: _view.previousCashTotal
                currency: _view.currency
                isComparisonVisible: _view.isComparisonVisible
                previousPeriodLabel: _view.previousPeriodLabel
                swatchColor: Theme.colorGreen
            }

            PaymentTypeRow {
                objectName: "cashlessRow"
                width: parent.width
                title: qsTr("Безналичные")
                amount: _view.cashlessTotal
                previousAmount: _view.previousCashlessTotal
                currency: _view.currency
                isComparisonVisible: _view.isComparisonVisible
                previousPeriodLabel: _view.previousPeriodLabel
                swatchColor: Theme.colorBrand
            }
        }
    }
}

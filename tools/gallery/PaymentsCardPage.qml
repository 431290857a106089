import QtQuick
import kp4App

// The payments card with sample takings: plain, beside a previous period, loading.
Flickable {
    id: _page

    contentHeight: _column.height + 24
    clip: true

    Column {
        id: _column

        x: 8
        y: 8
        width: _page.width - 16
        spacing: 8

        HomeCard {
            width: parent.width

            PaymentsView {
                width: parent.width
                paymentTypes: [{ type: "cash", amount: 1834550 }, { type: "cashless", amount: 4120000 }, { type: "cash", amount: 15000 }]
            }
        }

        HomeCard {
            width: parent.width

            PaymentsView {
                width: parent.width
                paymentTypes: [{ type: "cash", amount: 300 }, { type: "cashless", amount: 100 }]
                previousPaymentTypes: [{ type: "cash", amount: 975 }]
                isComparisonVisible: true
                previousPeriodLabel: "8 декабря – 14 декабря"
            }
        }

        HomeCard {
            width: parent.width
            isLoading: true

            PaymentsView {
                width: parent.width
            }
        }
    }
}

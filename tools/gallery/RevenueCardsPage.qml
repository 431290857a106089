import QtQuick
import kp4App

// The staff and client rankings with sample names: a long list behind "Смотреть все", a
// comparison, no data and loading.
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

            RevenueByStaffView {
                width: parent.width
                title: "Выручка по официантам"
                items: [
                    { name: "Анастасия Константинопольская-Преображенская", revenue: 2450000 },
                    { name: "Борис", revenue: 1210050 },
                    { name: "Вера", revenue: 830000 },
                    { name: "Глеб", revenue: 120000 }
                ]
            }
        }

        HomeCard {
            width: parent.width

            RevenueByStaffView {
                width: parent.width
                title: "Выручка по гостям"
                items: [{ name: "Иван Петров", revenue: 540000 }, { name: "Не указан", revenue: 210000 }]
                previousItems: [{ name: "Иван Петров", revenue: 600000 }, { name: "Мария", revenue: 700000 }]
                isComparisonVisible: true
                previousPeriodLabel: "14 декабря"
            }
        }

        HomeCard {
            width: parent.width

            RevenueByStaffView {
                width: parent.width
                title: "Выручка по гостям"
            }
        }

        HomeCard {
            width: parent.width
            isLoading: true

            RevenueByStaffView {
                width: parent.width
                title: "Выручка по официантам"
                items: [{ name: "Борис", revenue: 1210050 }]
            }
        }
    }
}

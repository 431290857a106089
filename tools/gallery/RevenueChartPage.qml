import QtQuick
import kp4App

// The revenue chart by hour for one day, and by day for a week beside the week before.
GalleryPage {
    id: _page

    spacing: 12

    function hourSeries(revenues) {
        const result = []
        for (let hour = 0; hour < 24; ++hour)
            result.push({ bucketType: "hour", bucketKey: String(hour), label: String(hour).padStart(2, "0") + ":00", revenue: revenues[hour] || 0 })
        return result
    }

    function daySeries(labels, roubles) {
        return labels.map((label, index) => ({ bucketType: "day", bucketKey: String(index), label: label, revenue: roubles[index] * 100 }))
    }

    HomeCard {
        width: parent.width

        RevenueByHoursChart {
            width: parent.width
            currency: "₽"
            hours: _page.hourSeries({ 9: 412000, 10: 1154000, 11: 1623050, 12: 2875000, 13: 3120075, 14: 2210000, 15: 1480000, 16: 1302000, 17: 1895000, 18: 2640000, 19: 2980000, 20: 2105000, 21: 1220000, 22: 380000 })
        }
    }

    HomeCard {
        width: parent.width

        RevenueByHoursChart {
            width: parent.width
            currency: "₽"
            isComparisonVisible: true
            previousPeriodLabel: "1 – 7 декабря"
            hours: _page.daySeries(["8 дек", "9 дек", "10 дек", "11 дек", "12 дек", "13 дек", "14 дек"], [182400, 164350, 171200, 190500, 256780, 301200, 278000])
            previousHours: _page.daySeries(["1 дек", "2 дек", "3 дек", "4 дек", "5 дек", "6 дек", "7 дек"], [170100, 172300, 150000, 181000, 240300, 289400, 296100])
        }
    }
}

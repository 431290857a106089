import QtQuick
import kp4App

// The revenue chart over long periods: three years of months, and a hundred years of them as
// a period of the whole history gives, each bar drawn without an item of its own.
GalleryPage {
    id: _page

    spacing: 12

    function monthSeries(count) {
        const names = ["янв", "фев", "мар", "апр", "май", "июн", "июл", "авг", "сен", "окт", "ноя", "дек"]
        const result = []
        for (let i = 0; i < count; ++i) {
            const year = 2000 + Math.floor(i / 12)
            const roubles = 40000 + 25000 * Math.sin(i / 2) + 1500 * (i % 36)
            result.push({ bucketType: "month", bucketKey: String(i), label: names[i % 12] + " " + year, revenue: Math.round(roubles) * 100 })
        }
        return result
    }

    HomeCard {
        width: parent.width

        RevenueByHoursChart {
            width: parent.width
            currency: "₽"
            hours: _page.monthSeries(36)
        }
    }

    HomeCard {
        width: parent.width

        RevenueByHoursChart {
            width: parent.width
            currency: "₽"
            hours: _page.monthSeries(1201)
        }
    }
}

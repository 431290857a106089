import QtQuick
import kp4App

// The top-dishes card, and the empty and loading states of the home cards.
GalleryPage {
    spacing: 12

    HomeCard {
        width: parent.width

        TopDishesView {
            width: parent.width
            currency: "₽"
            items: [
                { name: "Капучино", revenue: 4825000 },
                { name: "Бургер классический с двойной котлетой и соусом барбекю", revenue: 3110050 },
                { name: "Паста карбонара", revenue: 1980000 },
                { name: "Чизкейк", revenue: 1205000 },
                { name: "Морс клюквенный", revenue: 640000 }
            ]
        }
    }

    HomeCard {
        width: parent.width
        isLoading: true

        RevenueByHoursChart {
            width: parent.width
            currency: "₽"
            isComparisonVisible: true
            previousPeriodLabel: "14 декабря"
        }
    }
}

import QtQuick
import QtQuick.Controls
import kp4App

// The title bar, the navigation rows and the footer of the filter pages, in their states.
GalleryPage {
    spacing: 14

    Label { text: "FiltersHeader"; color: Theme.colorTextSecondary }

    FiltersHeader {
        width: parent.width
        title: "Фильтры"
    }

    Label { text: "KPFilterNavRow"; color: Theme.colorTextSecondary }

    Column {
        width: parent.width

        KPFilterNavRow {
            width: parent.width
            title: "Точки"
        }

        KPFilterNavRow {
            width: parent.width
            title: "Официант"
        }

        KPFilterNavRow {
            width: parent.width
        }
    }

    Label { text: "FiltersFooter: нечего выбрать, есть выбор, «Показать»"; color: Theme.colorTextSecondary }

    FiltersFooter {
        width: parent.width
    }

    FiltersFooter {
        width: parent.width
        hasAnyFilter: true
    }

    FiltersFooter {
        width: parent.width
        hasAnyFilter: true
        applyText: "Показать"
    }
}

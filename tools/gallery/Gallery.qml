import QtQuick
import QtQuick.Controls
import kp4App

// The kit at phone size, one page of controls at a time.
ApplicationWindow {
    id: _window

    property int page: 0
    property string themeName: "dark"
    property var iconUrls: []
    readonly property var pages: [
        { name: "button-types", title: "Кнопки: типы, состояния", source: "ButtonTypesPage.qml" },
        { name: "button-sizes", title: "Кнопки: размеры, иконки", source: "ButtonSizesPage.qml" },
        { name: "inputs", title: "Поля ввода", source: "InputsPage.qml" },
        { name: "labels", title: "Бейджи, чипы, фильтры", source: "LabelsPage.qml" },
        { name: "toggles", title: "Переключатели, шапка, подвал", source: "TogglesPage.qml" },
        { name: "error-dialog", title: "Диалог ошибки", source: "ErrorPage.qml" },
        { name: "message-dialog", title: "Сообщение", source: "MessagePage.qml" },
        { name: "loading-dialog", title: "Загрузка", source: "LoadingPage.qml" },
        { name: "icons", title: "Иконки", source: "IconsPage.qml" },
        { name: "drawer-period", title: "Шторка периода", source: "PeriodDrawerPage.qml" },
        { name: "drawer-shifts", title: "Шторка смен", source: "ShiftDrawerPage.qml" },
        { name: "drawer-points", title: "Шторка точек", source: "PointsDrawerPage.qml" },
        { name: "drawer-status", title: "Шторка статуса оплаты", source: "StatusDrawerPage.qml" },
        { name: "drawer-type", title: "Шторка типа заказа", source: "TypeDrawerPage.qml" },
        { name: "home-figures", title: "Главная: плитки и строки", source: "HomeFiguresPage.qml" },
        { name: "home-comparison", title: "Главная: сравнение", source: "HomeComparisonPage.qml" },
        { name: "home-states", title: "Главная: загрузка, обновление", source: "HomeStatesPage.qml" },
        { name: "revenue-chart", title: "Выручка по времени", source: "RevenueChartPage.qml" },
        { name: "revenue-chart-months", title: "Выручка по месяцам за годы", source: "RevenueMonthsChartPage.qml" },
        { name: "top-dishes", title: "Топ блюд, пустые карточки", source: "TopDishesPage.qml" },
        { name: "payments-card", title: "Карточка оплат", source: "PaymentsCardPage.qml" },
        { name: "revenue-cards", title: "Выручка по сотрудникам и гостям", source: "RevenueCardsPage.qml" },
        { name: "revenue-page", title: "Страница выручки", source: "RevenuePageSample.qml" },
        { name: "filter-bars", title: "Фильтры: шапка, строки, подвал", source: "FilterBarsPage.qml" },
        { name: "filter-points", title: "Фильтр: точки", source: "PointsFilterSample.qml" },
        { name: "filter-shifts", title: "Фильтр: смены", source: "ShiftsFilterSample.qml" },
        { name: "filter-users", title: "Фильтр: официанты", source: "UsersFilterSample.qml" },
        { name: "filter-clients", title: "Фильтр: гости", source: "ClientsFilterSample.qml" },
        { name: "filter-period", title: "Фильтр: свой период", source: "PeriodPagesSample.qml" }
    ]
    readonly property int pageCount: pages.length
    readonly property string pageName: pages[page].name

    width: 375
    height: 812
    visible: true
    title: "Kit gallery"
    font.family: "Onest"
    color: Theme.colorBackgroundMain

    Binding {
        target: Theme
        property: "theme"
        value: _window.themeName
    }

    KPFonts {}

    Header {
        id: _header

        width: parent.width
        pageName: _window.pages[_window.page].title
        onBackClicked: _window.page = (_window.page + _window.pageCount - 1) % _window.pageCount
    }

    Loader {
        id: _loader

        anchors.top: _header.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        source: _window.pages[_window.page].source
        onLoaded: if (item.hasOwnProperty("iconUrls")) item.iconUrls = _window.iconUrls
    }

    // Tap the title to go forward, the back arrow to go back; the switch changes the theme.
    MouseArea {
        x: 56
        width: parent.width - 120
        height: _header.height
        onClicked: _window.page = (_window.page + 1) % _window.pageCount
    }

    KPSwitch {
        x: parent.width - width - 12
        y: (_header.height - height) / 2
        text: ""
        checked: _window.themeName === "light"
        onClicked: _window.themeName = checked ? "light" : "dark"
    }
}

import QtQuick
import QtQuick.Controls
import kp4Lib
import "../Shared"
import "../UIKit"
import "../Features"
import "../Widgets"

// The whole ranking of revenue by staff member ("waiters") or by client ("clients"), under
// the same point, period and comparison filters as the home page. The page navigates
// nowhere itself: the window answers its signals.
Rectangle {
    id: _root

    property string mode: "waiters"
    readonly property bool isClients: mode === "clients"
    readonly property string pageTitle: isClients ? qsTr("Выручка по гостям") : qsTr("Выручка по официантам")
    // The lint of Qt 6.4 knows no QJsonArray; QML gets the lists as arrays.
    readonly property var items: isClients ? AppCore.env.revenueByClients : AppCore.env.revenueByWaiters // qmllint disable type
    readonly property var previousItems: isClients ? AppCore.env.previousRevenueByClients : AppCore.env.previousRevenueByWaiters // qmllint disable type
    // The ranking of the choice on screen: loading from the moment the choice changes until its
    // orders answer, nothing when they failed (the failure note says so).
    readonly property bool isLoading: AppCore.env.isLoadingRevenueByStaff
    readonly property bool isFailed: AppCore.env.summaryOrdersFailed && !isLoading
    readonly property bool isComparisonShown: AppCore.env.showPreviousPeriodAmounts && AppCore.env.isUsePeriodFilter
    readonly property bool isComparisonLoading: isComparisonShown && AppCore.env.isLoadingComparison
    readonly property bool isComparisonFailed: isComparisonShown && AppCore.env.comparisonFailed
    // The previous period's lines only once the comparison of this choice has answered: a
    // comparison that failed never reads as an empty period.
    readonly property bool isCompared: isComparisonShown && !isComparisonLoading && !isComparisonFailed
    readonly property var failedReads: {
        const reads = []
        if (isFailed)
            reads.push(qsTr("заказы"))
        if (isComparisonFailed)
            reads.push(qsTr("сравнение с прошлым периодом"))
        return reads
    }

    signal closeClicked
    signal preperedPeriodClicked(date start, date end, string periodName)
    signal selectAllBusinessClicked
    signal selectPeriodClicked
    signal selectPointsClicked

    // Both bounds come from one reading of the clock, so a reset just before midnight never
    // yields an end on the day after the start.
    function todayBounds(now) {
        const moment = now instanceof Date ? now : new Date()
        return { start: PeriodDays.dayStart(moment), end: PeriodDays.dayEnd(moment) }
    }

    function resetPeriod() {
        const today = todayBounds()
        preperedPeriodClicked(today.start, today.end, qsTr("Сегодня"))
    }

    color: Theme.colorBackgroundMain

    FiltersHeader {
        id: _header

        width: _root.width
        title: _root.pageTitle
        onCloseClicked: _root.closeClicked()
    }

    Column {
        id: _filters

        x: DpiSettings.scaling(8)
        y: _header.height + DpiSettings.scaling(8)
        width: _root.width - DpiSettings.scaling(16)
        spacing: DpiSettings.scaling(12)

        Row {
            id: _filterRow

            width: parent.width
            height: DpiSettings.scaling(28)
            spacing: DpiSettings.scaling(2)

            KPFilterButton {
                id: _pointsButton

                objectName: "pointsButton"
                width: (_filterRow.width - _filterRow.spacing) / 2
                isFillWidth: true
                fontPixelSize: 14
                filterTitle: qsTr("Точки")
                filterDefaultValue: qsTr("Все")
                filterValue: AppCore.env.selectEntity === "business" ? qsTr("Все") : AppCore.env.selectedPointsName
                onSelectFilterClicked: _root.selectPointsClicked()
                onResetFilterClicked: _root.selectAllBusinessClicked()
            }

            KPFilterButton {
                id: _periodButton

                objectName: "periodButton"
                width: (_filterRow.width - _filterRow.spacing) / 2
                isFillWidth: true
                fontPixelSize: 14
                filterTitle: qsTr("Период")
                filterDefaultValue: qsTr("Сегодня")
                filterValue: AppCore.env.isUsePeriodFilter ? AppCore.env.selectedPeriodName : AppCore.env.selectedShiftName
                onSelectFilterClicked: _root.selectPeriodClicked()
                onResetFilterClicked: _root.resetPeriod()
            }
        }

        ComparisonPeriodSelector {
            id: _comparison

            objectName: "comparisonSelector"
            width: parent.width
            height: visible ? DpiSettings.scaling(36) : 0
            visible: AppCore.env.isUsePeriodFilter
            isComparisonVisible: AppCore.env.showPreviousPeriodAmounts
            selectedPeriodName: AppCore.env.comparisonPeriodName
            onComparisonDisabled: AppCore.disableComparisonPeriod() // qmllint disable
            onComparisonPeriodSelected: periodName => AppCore.selectedComparisonPeriod(periodName) // qmllint disable
        }

        LoadingNote {
            objectName: "comparisonLoading"
            width: parent.width
            text: qsTr("Загружается сравнение")
            loading: _root.isComparisonLoading && !_root.isLoading
        }

        FailureNote {
            objectName: "rankingFailure"
            width: parent.width
            failed: _root.failedReads.length > 0
            text: qsTr("Не удалось загрузить данные: %1").arg(_root.failedReads.join(", "))
            onRetryClicked: AppCore.retrySummary() // qmllint disable
        }
    }

    Flickable {
        id: _list

        objectName: "list"
        x: DpiSettings.scaling(8)
        y: _filters.y + _filters.height + DpiSettings.scaling(12)
        width: _root.width - DpiSettings.scaling(16)
        height: Math.max(0, _root.height - y - DpiSettings.scaling(16))
        clip: true
        contentWidth: width
        contentHeight: _view.height
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.StopAtBounds

        RevenueByStaffView {
            id: _view

            objectName: "ranking"
            width: _list.width
            title: _root.pageTitle
            items: _root.items
            previousItems: _root.previousItems
            currency: AppCore.env.currency
            isComparisonVisible: _root.isCompared
            previousPeriodLabel: Utils.formatPeriodLabel(AppCore.env.previousPeriodStart, AppCore.env.previousPeriodEnd, "d MMMM")
            showAll: true
            visible: !_root.isFailed
            opacity: _root.isLoading ? 0 : 1
        }
    }

    // The ranking of this choice on its way.
    Item {
        x: _list.x
        y: _list.y
        width: _list.width
        height: DpiSettings.scaling(120)
        visible: _root.isLoading

        LoadingCover {
            objectName: "rankingLoadingCover"
        }
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import kp4Lib
import "../Shared"
import "../UIKit"
import "../Widgets"
import "../Features"
import "../Entities"
import "../Shared/comparison.js" as Comparison

// The home tab: the figures of the whole business or of the chosen points for the chosen
// period or shifts, optionally beside a previous period, and a pull that reloads everything.
// The page only reads AppCore.env and arranges it; choosing points, periods and pages is the
// window's job, reached through the signals below.
Page {
    id: _root

    property string selectedEntity: AppCore.env.selectEntity
    property bool isBusinessSelect: selectedEntity === "business"
    // The whole business or the chosen points taken together; the "last..." twins are the
    // comparison period's figures of the same object.
    readonly property var figures: isBusinessSelect ? AppCore.env.business : AppCore.env.point
    readonly property bool isComparisonShown: AppCore.env.showPreviousPeriodAmounts
    // The comparison of the choice on screen is on its way: no badge, no previous figure until
    // it has answered (the chips say it loads).
    readonly property bool isComparisonLoading: isComparisonShown && AppCore.env.isLoadingComparison
    readonly property bool isComparisonFailed: isComparisonShown && AppCore.env.comparisonFailed
    // The comparison lines stand only beside the comparison period's own figures for this
    // choice: while they load, or when they could not be read, no line compares with an empty
    // or an earlier period.
    readonly property bool isCompared: isComparisonShown && !isComparisonLoading && !isComparisonFailed
    // The tiles and the figure rows all come from the points and their period's shifts: from
    // the moment a choice changes until that read ends they show their loading state, and
    // nothing when it failed (the page's failure note says so), never the figures of another
    // choice or zeros.
    readonly property bool isFiguresLoading: AppCore.env.isLoadingFigures
    readonly property bool isFiguresFailed: AppCore.env.summaryPointsFailed && !isFiguresLoading
    // What the choice's reads could not bring, told once for the whole page.
    readonly property var failedReads: {
        const reads = []
        if (isFiguresFailed)
            reads.push(qsTr("показатели точек"))
        if (AppCore.env.summaryOrdersFailed)
            reads.push(qsTr("заказы"))
        // With shifts chosen the dishes come from the same orders read.
        if (AppCore.env.summaryTopDishesFailed && (AppCore.env.isUsePeriodFilter || !AppCore.env.summaryOrdersFailed))
            reads.push(qsTr("продажи блюд"))
        if (isComparisonFailed && _comparisonPeriodRow.visible)
            reads.push(qsTr("сравнение с прошлым периодом"))
        return reads
    }
    property var model: [
        {
            "imageSource": "qrc:/icons/reciept-gray.svg",
            "text": qsTr("Заказов"),
            "value": figures.receipts,
            "previousValue": figures.lastReceipts,
            "isMoney": false,
            "isComparisonItem": true,
            "isVisible": true
        },
        {
            "imageSource": "qrc:/icons/order.svg",
            "text": qsTr("Открыто заказов"),
            "value": "%1".arg(figures.openOrders),
            "isMoney": false,
            "isComparisonItem": false,
            "isVisible": !isComparisonShown
        },
        {
            "imageSource": "qrc:/icons/profit.svg",
            "text": qsTr("Ожидается продаж"),
            "value": figures.awaitingProfit,
            "isMoney": true,
            "isComparisonItem": false,
            "isVisible": !isComparisonShown
        },
        {
            "imageSource": "qrc:/icons/table-gray.svg",
            "text": qsTr("Занято столов"),
            "value": qsTr("%1 из %2").arg(figures.tableBusy).arg(figures.tableAll),
            "isMoney": false,
            "isComparisonItem": false,
            "isVisible": !isComparisonShown
        },
        {
            "imageSource": "qrc:/icons/people-gray.svg",
            "text": qsTr("Посетителей"),
            "value": figures.guests,
            "previousValue": figures.lastGuests,
            "isMoney": false,
            "isComparisonItem": true,
            "isVisible": true
        },
        {
            "imageSource": "qrc:/icons/contributed-deposit-gray.svg",
            "text": qsTr("Начислено бонусов"),
            "value": figures.replenishmentPointsSum,
            "previousValue": figures.lastReplenishmentPointsSum,
            "isMoney": true,
            "isComparisonItem": true,
            "isVisible": true
        },
        {
            "imageSource": "qrc:/icons/paid-deposit-gray.svg",
            "text": qsTr("Оплачено бонусами"),
            "value": figures.expensePointsSum,
            "previousValue": figures.lastExpensePointsSum,
            "isMoney": true,
            "isComparisonItem": true,
            "isVisible": true
        },
        {
            "imageSource": "qrc:/icons/persent.svg",
            "text": qsTr("Сумма скидок"),
            "value": figures.discountSum,
            "previousValue": figures.lastDiscountSum,
            "isMoney": true,
            "isComparisonItem": true,
            "isVisible": true
        }
    ]
    readonly property string rowsPeriodLabel: Utils.formatPeriodLabel(AppCore.env.previousPeriodStart, AppCore.env.previousPeriodEnd, "d MMM")
    readonly property string cardsPeriodLabel: Utils.formatPeriodLabel(AppCore.env.previousPeriodStart, AppCore.env.previousPeriodEnd, "d MMMM")

    signal preperedPeriodClicked(date start, date end, string periodName)
    signal selectAllBusinessClicked
    signal selectPeriodClicked
    signal selectPointsClicked
    signal showAllClientsClicked
    signal showAllWaitersClicked

    function percentOf(current, previous) {
        return Comparison.percentOf(current, previous)
    }

    // Both bounds come from one reading of the clock, so a tap at midnight cannot pair
    // today's start with tomorrow's end.
    function resetPeriod() {
        const now = new Date()
        preperedPeriodClicked(PeriodDays.dayStart(now), PeriodDays.dayEnd(now), qsTr("Сегодня"))
    }

    background: Rectangle {
        color: Theme.colorBackgroundMain
    }

    // The indicator follows the refresh its pull started: it ends with that refresh, applied or
    // overtaken, not with any other full refresh; a refresh whose account has gone never calls
    // back, and the end of the account stops it.
    Connections {
        target: AppCore.env

        function onAccountScopeReset() {
            _refreshPage.stopRunningUpdate()
        }
    }

    SwipeRefreshPage {
        id: _refreshPage

        objectName: "refreshPage"
        width: _root.width
        trackedFlickable: _nowView
        indicatorParent: _indicatorLayer
        onStartUpdate: AppCore.update(() => _refreshPage.stopRunningUpdate())
    }

    Column {
        id: _pageColumn

        x: DpiSettings.scaling(8)
        width: _root.width - DpiSettings.scaling(16)
        height: _root.height
        spacing: DpiSettings.scaling(12)

        Row {
            id: _row

            width: parent.width
            height: DpiSettings.scaling(36)
            spacing: DpiSettings.scaling(2)

            KPFilterButton {
                id: _pointsButton

                objectName: "pointsButton"
                width: (_row.width - _row.spacing) / 2
                buttonHeight: DpiSettings.scaling(34)
                fontPixelSize: 14
                isFillWidth: true
                filterTitle: qsTr("Точки")
                filterDefaultValue: qsTr("Все")
                filterValue: _root.isBusinessSelect ? qsTr("Все") : AppCore.env.selectedPointsName
                onSelectFilterClicked: _root.selectPointsClicked()
                onResetFilterClicked: _root.selectAllBusinessClicked()
            }

            KPFilterButton {
                id: _periodButton

                objectName: "periodButton"
                width: (_row.width - _row.spacing) / 2
                buttonHeight: DpiSettings.scaling(34)
                fontPixelSize: 14
                isFillWidth: true
                filterTitle: qsTr("Период")
                filterDefaultValue: qsTr("Сегодня")
                filterValue: AppCore.env.isUsePeriodFilter ? AppCore.env.selectedPeriodName : AppCore.env.selectedShiftName
                onSelectFilterClicked: _root.selectPeriodClicked()
                onResetFilterClicked: _root.resetPeriod()
            }
        }

        ComparisonPeriodSelector {
            id: _comparisonPeriodRow

            objectName: "comparisonSelector"
            width: parent.width
            height: visible ? DpiSettings.scaling(34) : 0
            visible: AppCore.env.isUsePeriodFilter
            isComparisonVisible: _root.isComparisonShown
            selectedPeriodName: AppCore.env.comparisonPeriodName
            onComparisonPeriodSelected: periodName => AppCore.selectedComparisonPeriod(periodName)
            onComparisonDisabled: AppCore.disableComparisonPeriod()
        }

        // The comparison of this choice on its way: its lines wait for it.
        LoadingNote {
            objectName: "comparisonLoading"
            width: parent.width
            text: qsTr("Загружается сравнение")
            loading: _comparisonPeriodRow.visible && _root.isComparisonLoading
        }

        // The one note of the page for what its reads could not bring, with a way to read
        // them again.
        FailureNote {
            objectName: "homeFailure"
            width: parent.width
            failed: _root.failedReads.length > 0
            text: qsTr("Не удалось загрузить данные: %1").arg(_root.failedReads.join(", "))
            onRetryClicked: AppCore.retrySummary()
        }

        Flickable {
            id: _nowView

            objectName: "figureView"
            width: parent.width
            height: Math.max(0, _pageColumn.height - y - DpiSettings.scaling(6))
            clip: true
            bottomMargin: DpiSettings.scaling(16)
            contentWidth: width
            contentHeight: _content.height
            flickableDirection: Flickable.VerticalFlick
            interactive: contentHeight + bottomMargin > height
            // A pull beyond the top is handed to the refresh surface instead of moving the
            // figures; a fling stops at the ends.
            boundsBehavior: Flickable.DragOverBounds
            boundsMovement: Flickable.StopAtBounds

            Column {
                id: _content

                width: _nowView.width
                spacing: DpiSettings.scaling(8)

                // The tiles and the figure rows: one read brings them, so they load, fail and
                // come back together.
                Item {
                    objectName: "figures"
                    width: parent.width
                    height: _figuresColumn.height
                    visible: !_root.isFiguresFailed

                    Column {
                        id: _figuresColumn

                        width: parent.width
                        spacing: DpiSettings.scaling(8)
                        opacity: _root.isFiguresLoading ? 0 : 1

                        Item {
                            width: parent.width
                            height: _headerFlow.height + DpiSettings.scaling(12)

                            Grid {
                                id: _headerFlow

                                objectName: "tiles"
                                readonly property real tileWidth: (width - columnSpacing) / 2

                                width: parent.width
                                columns: 2
                                columnSpacing: DpiSettings.scaling(5)
                                rowSpacing: DpiSettings.scaling(5)

                                ComparisonMoneyView {
                                    objectName: "revenueTile"
                                    width: _headerFlow.tileWidth
                                    title: qsTr("Выручка")
                                    value: _root.figures.revenue
                                    previousValue: _root.figures.lastRevenue
                                    currency: AppCore.env.currency
                                    isComparsionVisible: _root.isCompared
                                    percents: _root.percentOf(value, previousValue)
                                }

                                ComparisonMoneyView {
                                    objectName: "avgReceiptTile"
                                    width: _headerFlow.tileWidth
                                    title: qsTr("Средний чек")
                                    value: _root.figures.avgReceipt
                                    previousValue: _root.figures.lastAvgReceipt
                                    currency: AppCore.env.currency
                                    isComparsionVisible: _root.isCompared
                                    percents: _root.percentOf(value, previousValue)
                                }

                                ComparisonMoneyView {
                                    objectName: "profitTile"
                                    width: _headerFlow.tileWidth
                                    title: qsTr("Прибыль")
                                    value: _root.figures.profit
                                    previousValue: _root.figures.lastProfit
                                    currency: AppCore.env.currency
                                    isComparsionVisible: _root.isCompared
                                    percents: _root.percentOf(value, previousValue)
                                }

                                // Hundredths of a percent read through the money formatter: 3250 is 32,50 %.
                                ComparisonMoneyView {
                                    objectName: "foodCostTile"
                                    width: _headerFlow.tileWidth
                                    title: qsTr("Фудкост")
                                    value: _root.figures.foodCost
                                    previousValue: _root.figures.lastFoodCost
                                    currency: "%"
                                    isComparsionVisible: _root.isCompared
                                    percents: _root.percentOf(value, previousValue)
                                }
                            }
                        }

                        // A fixed number of rows, so a changed figure rebinds a row instead of
                        // rebuilding it, and hiding a row animates.
                        Repeater {
                            model: _root.model.length

                            NowDelegate {
                                required property int index
                                readonly property var descriptor: _root.model[index]

                                objectName: "figureRow" + index
                                width: _nowView.width
                                // As the row itself says: a collapsed row takes no room.
                                visible: height > 0
                                imageSource: descriptor["imageSource"]
                                text: descriptor["text"]
                                isMoney: descriptor["isMoney"]
                                value: descriptor["value"] !== undefined ? descriptor["value"] : ""
                                previousValue: descriptor["previousValue"] !== undefined ? descriptor["previousValue"] : 0
                                isVisisble: descriptor["isVisible"]
                                isComparisonVisible: _root.isCompared && descriptor["isComparisonItem"]
                                currency: AppCore.env.currency
                                previousPeriodLabel: _root.rowsPeriodLabel
                            }
                        }
                    }

                    LoadingCover {
                        objectName: "figuresLoadingCover"
                        anchors.bottomMargin: DpiSettings.scaling(8)
                        visible: _root.isFiguresLoading
                    }
                }

                Column {
                    id: _cards

                    width: parent.width
                    topPadding: DpiSettings.scaling(8)
                    bottomPadding: DpiSettings.scaling(8)
                    spacing: DpiSettings.scaling(8)

                    // Each card's view goes into its HomeCard as the only child, with
                    // `width: parent.width`: the card draws the plate, the 16 margins, the
                    // loading cover and the notice of a failed load.

                    // Payment types of the business or the chosen points, against the previous
                    // period's of the same selection.
                    HomeCard {
                        id: _paymentsCard

                        objectName: "paymentsCard"
                        width: _cards.width
                        isLoading: AppCore.env.isLoadingSummary
                        isFailed: _root.isFiguresFailed

                        PaymentsView {
                            id: _paymentsView

                            objectName: "paymentsView"
                            width: parent.width
                            currency: AppCore.env.currency
                            isComparisonVisible: _root.isCompared
                            paymentTypes: _root.figures.paymentTypes // qmllint disable type
                            previousPaymentTypes: AppCore.env.previousPaymentTypes // qmllint disable type
                            previousPeriodLabel: _root.cardsPeriodLabel
                        }
                    }

                    HomeCard {
                        id: _revenueByHoursCard

                        objectName: "revenueByHoursCard"
                        width: _cards.width
                        isLoading: AppCore.env.isLoadingSummary
                        isFailed: AppCore.env.summaryOrdersFailed

                        // The lint of Qt 6.4 knows no QJsonArray; QML gets the lists as arrays.
                        RevenueByHoursChart {
                            objectName: "revenueByHoursChart"
                            width: parent.width
                            currency: AppCore.env.currency
                            hours: AppCore.env.revenueByHours // qmllint disable type
                            previousHours: AppCore.env.previousRevenueByHours // qmllint disable type
                            isComparisonVisible: _root.isCompared
                            previousPeriodLabel: _root.cardsPeriodLabel
                        }
                    }

                    // Revenue by staff and by client: the first three, the rest on their page.
                    HomeCard {
                        id: _revenueByWaitersCard

                        objectName: "revenueByWaitersCard"
                        width: _cards.width
                        isLoading: AppCore.env.isLoadingRevenueByStaff
                        isFailed: AppCore.env.summaryOrdersFailed

                        RevenueByStaffView {
                            objectName: "revenueByWaitersView"
                            width: parent.width
                            title: qsTr("Выручка по официантам")
                            items: AppCore.env.revenueByWaiters // qmllint disable type
                            previousItems: AppCore.env.previousRevenueByWaiters // qmllint disable type
                            currency: AppCore.env.currency
                            isComparisonVisible: _root.isCompared
                            previousPeriodLabel: _root.cardsPeriodLabel
                            onShowAllClicked: _root.showAllWaitersClicked()
                        }
                    }

                    HomeCard {
                        id: _revenueByClientsCard

                        objectName: "revenueByClientsCard"
                        width: _cards.width
                        isLoading: AppCore.env.isLoadingRevenueByStaff
                        isFailed: AppCore.env.summaryOrdersFailed

                        RevenueByStaffView {
                            objectName: "revenueByClientsView"
                            width: parent.width
                            title: qsTr("Выручка по гостям")
                            items: AppCore.env.revenueByClients // qmllint disable type
                            previousItems: AppCore.env.previousRevenueByClients // qmllint disable type
                            currency: AppCore.env.currency
                            isComparisonVisible: _root.isCompared
                            previousPeriodLabel: _root.cardsPeriodLabel
                            onShowAllClicked: _root.showAllClientsClicked()
                        }
                    }

                    HomeCard {
                        id: _topDishesCard

                        objectName: "topDishesCard"
                        width: _cards.width
                        isLoading: AppCore.env.isLoadingTopDishes
                        isFailed: AppCore.env.summaryTopDishesFailed

                        TopDishesView {
                            objectName: "topDishesView"
                            width: parent.width
                            currency: AppCore.env.currency
                            items: AppCore.env.topDishes // qmllint disable type
                        }
                    }
                }
            }
        }
    }

    // The refresh indicator is drawn above the content; it takes no input.
    Item {
        id: _indicatorLayer

        anchors.fill: parent
        z: 10
    }
}

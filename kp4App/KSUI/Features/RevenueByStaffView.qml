pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"
import "../Shared/comparison.js" as Comparison

// Revenue ranked by staff member or by client: the total of all names, the first names
// (or all of them) with bars, and their comparison with the previous period. The lists
// arrive ranked, largest first; the two periods are matched by person (previousAmountOf).
Item {
    id: _root

    property string title: ""
    property var items: []
    property var previousItems: []
    property string currency: "₽"
    property bool isComparisonVisible: false
    property string previousPeriodLabel: ""
    property bool showAll: false
    property int previewLimit: 3
    // Set by the host when the core reports that the lists could not be loaded: the view
    // then says so instead of "no data" (the home cards cover the whole card instead).
    property bool loadFailed: false

    readonly property var _visibleItems: showAll ? _list(items) : _list(items).slice(0, Math.max(0, previewLimit))
    readonly property var _palette: [Theme.colorBrand, Theme.colorGreen, "#F2994A", "#9B51E0", "#2DD4BF"]
    // Kopecks as script numbers: sums stay exact far beyond 2^31.
    readonly property real totalValue: _sum(items)
    readonly property real previousTotalValue: _sum(previousItems)
    readonly property real totalPercent: Comparison.percentOf(totalValue, previousTotalValue)
    readonly property real maxValue: _max(_visibleItems)
    readonly property real previousMaxValue: _max(previousItems)
    readonly property bool isShowAllVisible: !showAll && _list(items).length > previewLimit

    signal showAllClicked

    function _list(entries) {
        return entries && entries.length !== undefined ? entries : []
    }

    function _revenueOf(entry) {
        return entry && Number.isFinite(entry.revenue) ? entry.revenue : 0
    }

    function _sum(entries) {
        const list = _list(entries)
        let sum = 0
        for (let i = 0; i < list.length; ++i)
            sum += _revenueOf(list[i])
        return sum
    }

    // The largest revenue above 0, or 0: a bar is never measured against nothing or a loss.
    function _max(entries) {
        const list = _list(entries)
        let largest = 0
        for (let i = 0; i < list.length; ++i)
            largest = Math.max(largest, _revenueOf(list[i]))
        return largest
    }

    function _ratio(value, measure) {
        return measure > 0 ? value / measure : 0
    }

    // The previous amount of the same person: matched by the entry's "key" where both periods
    // have one (two people of one name are two people), by the name otherwise.
    function previousAmountOf(entry) {
        const key = entry && entry.key !== undefined ? String(entry.key) : ""
        if (key === "")
            return previousAmountByName(entry && entry.name !== undefined ? String(entry.name) : "")
        const list = _list(previousItems)
        for (let i = 0; i < list.length; ++i) {
            if (list[i] && list[i].key === key)
                return _revenueOf(list[i])
        }
        return 0
    }

    function previousAmountByName(name) {
        const list = _list(previousItems)
        for (let i = 0; i < list.length; ++i) {
            if (list[i] && list[i].name === name)
                return _revenueOf(list[i])
        }
        return 0
    }

    height: _column.height

    Column {
        id: _column

        width: _root.width
        spacing: DpiSettings.scaling(16)

        Column {
            width: parent.width
            spacing: DpiSettings.scaling(2)

            Item {
                width: parent.width
                height: DpiSettings.scaling(24)

                Label {
                    objectName: "title"
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.max(0, parent.width - _total.width - DpiSettings.scaling(8))
                    elide: Text.ElideRight
                    text: _root.title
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
                    visible: !_root.loadFailed
                    spacing: DpiSettings.scaling(4)
                    amount: _root.totalValue
                    currency: _root.currency
                    pixelSize: DpiSettings.scaling(16)
                }
            }

            ComparisonLine {
                objectName: "totalComparison"
                width: parent.width
                visible: _root.isComparisonVisible && !_root.loadFailed
                percent: _root.totalPercent
                previousPeriodLabel: _root.previousPeriodLabel
                previousText: Utils.formatMoney(_root.previousTotalValue)
                currency: _root.currency
            }
        }

        Column {
            objectName: "lines"
            width: parent.width
            spacing: DpiSettings.scaling(14)

            Repeater {
                model: _root.loadFailed ? [] : _root._visibleItems

                RevenueBarRow {
                    required property var modelData
                    required property int index

                    width: _root.width
                    title: modelData && modelData.name !== undefined ? String(modelData.name) : ""
                    amount: _root._revenueOf(modelData)
                    previousAmount: _root.previousAmountOf(modelData)
                    ratio: _root._ratio(amount, _root.maxValue)
                    previousRatio: _root._ratio(previousAmount, _root.previousMaxValue)
                    barColor: _root._palette[index % _root._palette.length]
                    currency: _root.currency
                    isComparisonVisible: _root.isComparisonVisible
                    previousPeriodLabel: _root.previousPeriodLabel
                }
            }

            Label {
                objectName: "emptyText"
                width: parent.width
                visible: !_root.loadFailed && _root._list(_root.items).length === 0
                wrapMode: Text.Wrap
                text: qsTr("Нет данных за выбранный период")
                textFormat: Text.PlainText
                color: Theme.colorTextSecondary
                font.pixelSize: DpiSettings.scaling(13)
                font.weight: Font.Normal
            }

            Label {
                objectName: "failedText"
                width: parent.width
                visible: _root.loadFailed
                wrapMode: Text.Wrap
                text: qsTr("Не удалось загрузить данные")
                textFormat: Text.PlainText
                color: Theme.colorTextSecondary
                font.pixelSize: DpiSettings.scaling(13)
                font.weight: Font.Normal
            }
        }

        TextButton {
            objectName: "showAllButton"
            width: parent.width
            visible: _root.isShowAllVisible && !_root.loadFailed
            type: "stroke"
            size: "xs"
            text: qsTr("Смотреть все")
            onClicked: _root.showAllClicked()
        }
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"
import "../Shared/comparison.js" as Comparison

// Revenue of the selection over time: one bucket of bars per hour, day, week or month, the
// previous period's bars beside the current ones while a comparison is shown. The buckets come
// ready-made from the core; this only pairs, trims, scales and labels them.
Item {
    id: _root

    property var hours: []
    property var previousHours: []
    property bool isComparisonVisible: false
    property string previousPeriodLabel: ""
    property string currency: "₽"

    readonly property var visibleBuckets: buildVisibleBuckets()
    readonly property string bucketType: {
        const first = _records(hours)[0]
        return first && first.bucketType ? String(first.bucketType) : "hour"
    }
    readonly property string title: bucketType === "day" ? qsTr("Выручка по дням") : bucketType === "week" ? qsTr("Выручка по неделям") : bucketType === "month" ? qsTr("Выручка по месяцам") : qsTr("Выручка по часам")
    // Held as JS numbers: sums of kopecks stay exact far beyond 32 bits.
    readonly property real totalValue: sumRevenue(hours)
    readonly property real previousTotalValue: sumRevenue(previousHours)
    readonly property int totalPercent: Comparison.percentOf(totalValue, previousTotalValue)
    readonly property real maxValue: {
        let max = 0
        for (const bucket of visibleBuckets)
            max = Math.max(max, bucket.currentRevenue, bucket.previousRevenue)
        return max
    }
    readonly property bool hasVisibleData: maxValue > 0
    // The value axis climbs in four equal steps of a round amount whose captions are exact at
    // their rounding (so no two read alike), the top one at or above the largest bar; the bars
    // are scaled to that top.
    readonly property real axisStep: axisStepFor(maxValue)
    readonly property real axisTop: 4 * axisStep
    readonly property int labelStep: calculateLabelStep(visibleBuckets.length)
    // The buckets whose captions are shown: the first, the last and every step-th between, the
    // step at least labelStep and wide enough that no two captions, measured in the captions'
    // own font, meet; a caption that would meet the last one gives way to it.
    readonly property var labelIndexes: layoutLabels(visibleBuckets, _bucketWidth, _spacing, _plotWidth, _captionMetrics.font)
    readonly property int barSpacing: Math.floor(DpiSettings.scaling(visibleBuckets.length > 20 ? 2 : 4))
    readonly property int barInset: Math.floor(DpiSettings.scaling(isComparisonVisible ? 1 : 3))
    readonly property color currentBarColor: Theme.colorBrand
    readonly property color previousBarColor: "#F2994A"

    readonly property real _plotHeight: DpiSettings.scaling(180)
    readonly property real _axisWidth: DpiSettings.scaling(28)
    readonly property real _axisGap: DpiSettings.scaling(8)
    readonly property real _plotWidth: Math.max(0, width - _axisWidth - _axisGap)
    // The gaps give way only where they would leave no bar: past a few dozen buckets the
    // spacing, insets and the gap of a pair would take the whole width (a period of years
    // showed no bar at all and pushed its buckets past the plot). The spacing keeps at most a
    // quarter of each bucket's share and the pair's gap a third of the bucket; the insets leave
    // each bar at least 1 wide where the bucket has room.
    readonly property real _spacing: Math.min(barSpacing, _plotWidth / Math.max(1, visibleBuckets.length) / 4)
    readonly property real _bucketWidth: Math.max(0, (_plotWidth - (visibleBuckets.length - 1) * _spacing) / Math.max(1, visibleBuckets.length))
    readonly property int _pairGap: Math.floor(DpiSettings.scaling(2))
    readonly property real _gap: isComparisonVisible ? Math.min(_pairGap, _bucketWidth / 3) : 0
    readonly property real _captionGap: DpiSettings.scaling(4)
    readonly property real _inset: Math.max(0, Math.min(barInset, (_bucketWidth - _gap - (isComparisonVisible ? 2 : 1) * DpiSettings.scaling(1)) / 2))
    readonly property real _groupWidth: Math.max(0, _bucketWidth - 2 * _inset)
    readonly property real _pairedBarWidth: Math.max(0, (_groupWidth - _gap) / 2)

    implicitHeight: _column.height
    height: implicitHeight

    // The bindings hand over QJsonArrays, script arrays or nothing at all.
    function _records(items) {
        return items && items.length !== undefined ? items : []
    }

    function _revenueOf(record) {
        const value = record ? Number(record.revenue) : 0
        return isFinite(value) ? value : 0
    }

    function _textOf(value) {
        return value === undefined || value === null ? "" : String(value)
    }

    function sumRevenue(items) {
        let sum = 0
        for (const record of _records(items))
            sum += _revenueOf(record)
        return sum
    }

    // Pairs the two series by position, as many positions as the longer has, and, for hours,
    // trims the empty hours at both ends. The core lays the comparison in columns of the current
    // series' kind, as many as its own days take: a position only it reaches shows its label
    // and its bar alone. One of another kind (an answer of the period before the current one)
    // gives no bars.
    function buildVisibleBuckets() {
        const current = _records(hours)
        let previous = isComparisonVisible ? _records(previousHours) : []
        const kind = current.length > 0 ? _textOf(current[0].bucketType) : ""
        if (previous.length > 0 && kind !== "" && _textOf(previous[0].bucketType) !== kind)
            previous = []
        const count = Math.max(current.length, previous.length)
        const paired = []
        for (let i = 0; i < count; ++i) {
            const now = i < current.length ? current[i] : null
            const before = i < previous.length ? previous[i] : null
            const nowType = now ? _textOf(now.bucketType) : ""
            const beforeType = before ? _textOf(before.bucketType) : ""
            const nowLabel = now ? _textOf(now.label) : ""
            const beforeLabel = before ? _textOf(before.label) : ""
            paired.push({
                bucketType: nowType !== "" ? nowType : beforeType !== "" ? beforeType : "hour",
                label: nowLabel !== "" ? nowLabel : beforeLabel,
                currentRevenue: Math.max(0, _revenueOf(now)),
                previousRevenue: Math.max(0, _revenueOf(before))
            })
        }
        if (paired.length === 0 || paired[0].bucketType !== "hour")
            return paired
        const isEmpty = bucket => bucket.currentRevenue <= 0 && bucket.previousRevenue <= 0
        let start = 0
        let end = paired.length - 1
        while (start < end && isEmpty(paired[start]))
            ++start
        while (end > start && isEmpty(paired[end]))
            --end
        return paired.slice(start, end + 1)
    }

    function barHeight(value) {
        if (!(axisTop > 0) || !(value > 0))
            return 0
        return _plotHeight * Math.min(value, axisTop) / axisTop
    }

    // Where a bar of bucket `index` is drawn in the plot, the previous period's beside the
    // current one; zero-sized where there is nothing to show.
    function barRect(index, previous) {
        const bucket = visibleBuckets[index]
        if (!bucket || (previous && !isComparisonVisible))
            return Qt.rect(0, 0, 0, 0)
        const width = isComparisonVisible ? _pairedBarWidth : _groupWidth
        const height = barHeight(previous ? bucket.previousRevenue : bucket.currentRevenue)
        const left = index * (_bucketWidth + _spacing) + (_bucketWidth - _groupWidth) / 2
        return Qt.rect(previous ? left + _groupWidth - width : left, _plotHeight - height, width, height)
    }

    function calculateLabelStep(count) {
        return count <= 6 ? 1 : Math.ceil(count / 6)
    }

    function isLabelVisible(index) {
        return labelIndexes.indexOf(index) >= 0
    }

    // The room a caption takes: its advance or its ink, whichever is wider (a last letter may
    // reach past its advance).
    function captionWidth(text) {
        return Math.ceil(Math.max(_captionMetrics.advanceWidth(text), _captionMetrics.boundingRect(text).width))
    }

    // Where the caption of bucket `index`, `width` wide, is drawn in the caption row: centred
    // under its bucket, kept inside the chart at both ends.
    function captionX(index, width, bucketWidth, spacing, plotWidth) {
        const centred = index * (bucketWidth + spacing) + (bucketWidth - width) / 2
        return Math.max(-(_axisWidth + _axisGap), Math.min(centred, plotWidth - width))
    }

    function layoutLabels(buckets, bucketWidth, spacing, plotWidth, font) {
        const count = buckets.length
        if (count === 0)
            return []
        const widths = {}
        const widthOf = index => {
            if (widths[index] === undefined)
                widths[index] = captionWidth(buckets[index].label)
            return widths[index]
        }
        const meet = (left, right) => {
            const leftEnd = captionX(left, widthOf(left), bucketWidth, spacing, plotWidth) + widthOf(left)
            return captionX(right, widthOf(right), bucketWidth, spacing, plotWidth) < leftEnd + _captionGap
        }
        let step = calculateLabelStep(count)
        for (; step < count; ++step) {
            let apart = true
            for (let i = step; i < count && apart; i += step)
                apart = !meet(i - step, i)
            if (apart)
                break
        }
        const indexes = []
        for (let i = 0; i < count; i += step)
            indexes.push(i)
        const last = count - 1
        if (indexes[indexes.length - 1] !== last) {
            while (indexes.length > 0 && meet(indexes[indexes.length - 1], last))
                indexes.pop()
            // Two buckets with no room for both captions keep the first.
            if (indexes.length === 0)
                indexes.push(0)
            else
                indexes.push(last)
        }
        return indexes
    }

    // The text of an amount exact to a tenth of a thousand, or to the rouble below that.
    function formatAxisLabel(value) {
        if (!(value > 0))
            return "0"
        const roubles = value / Math.pow(10, Utils.fractionalCount)
        if (roubles >= 1000) {
            const tenths = Math.round(roubles / 100)
            const whole = Math.floor(tenths / 10)
            return tenths % 10 === 0 ? qsTr("%1к").arg(whole) : qsTr("%1,%2к").arg(whole).arg(tenths % 10)
        }
        return String(Math.round(roubles))
    }

    // The least round step (1, 1.5, 2, 2.5, 3, 4, 5, 6 or 8 times a power of ten roubles, a rouble
    // at least) whose four steps reach `max` kopecks and whose captions are all exact.
    function axisStepFor(max) {
        if (!(max > 0))
            return 0
        const unit = Math.pow(10, Utils.fractionalCount)
        const least = max / unit / 4
        const exact = roubles => {
            const shown = roubles >= 1000 ? roubles / 100 : roubles
            return Math.abs(shown - Math.round(shown)) < 1e-6
        }
        for (let power = Math.pow(10, Math.max(0, Math.floor(Math.log10(least)) - 1)); ; power *= 10) {
            for (const multiple of [1, 1.5, 2, 2.5, 3, 4, 5, 6, 8]) {
                const step = multiple * power
                if (step >= least && [1, 2, 3, 4].every(i => exact(i * step)))
                    return step * unit
            }
        }
    }

    component SmallLabel: Label {
        textFormat: Text.PlainText
        color: Theme.colorTextSecondary
        font.pixelSize: DpiSettings.scaling(11)
    }

    // The captions' font, as the window gives it to them.
    SmallLabel {
        id: _captionProbe

        visible: false
    }

    FontMetrics {
        id: _captionMetrics

        font: _captionProbe.font
    }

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
                    anchors.left: parent.left
                    anchors.right: _total.left
                    anchors.rightMargin: DpiSettings.scaling(8)
                    anchors.verticalCenter: parent.verticalCenter
                    text: _root.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Theme.colorTextPrimary
                    font.pixelSize: DpiSettings.scaling(16)
                    font.weight: Font.DemiBold
                }

                Row {
                    id: _total

                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: DpiSettings.scaling(4)

                    Label {
                        objectName: "totalLabel"
                        text: Utils.formatMoney(_root.totalValue)
                        textFormat: Text.PlainText
                        color: Theme.colorTextPrimary
                        font.pixelSize: DpiSettings.scaling(16)
                        font.weight: Font.DemiBold
                    }

                    Label {
                        text: _root.currency
                        textFormat: Text.PlainText
                        color: Theme.colorTextSecondary
                        font.pixelSize: DpiSettings.scaling(16)
                        font.weight: Font.DemiBold
                    }
                }
            }

            ComparisonLine {
                objectName: "comparisonRow"
                width: parent.width
                visible: _root.isComparisonVisible
                percent: _root.totalPercent
                previousPeriodLabel: _root.previousPeriodLabel
                previousText: Utils.formatMoney(_root.previousTotalValue)
                currency: _root.currency
            }
        }

        Item {
            objectName: "plotRow"
            width: parent.width
            height: _root._plotHeight
            visible: _root.hasVisibleData

            Repeater {
                model: 5

                SmallLabel {
                    required property int index

                    objectName: "axisLabel" + index
                    width: _root._axisWidth
                    y: parent.height * index / 4 - height / 2
                    horizontalAlignment: Text.AlignRight
                    text: _root.formatAxisLabel(_root.axisStep * (4 - index))
                }
            }

            // Every bar is drawn by this one item: a period of months can have a thousand
            // columns, and items per column cost far more than the picture.
            Canvas {
                id: _bars

                objectName: "bars"
                x: _root._axisWidth + _root._axisGap
                width: _root._plotWidth
                height: parent.height

                function drawSeries(context, previous, color) {
                    context.fillStyle = color
                    context.beginPath()
                    const radius = DpiSettings.scaling(2)
                    for (let i = 0; i < _root.visibleBuckets.length; ++i) {
                        const bar = _root.barRect(i, previous)
                        if (bar.width > 0 && bar.height > 0) {
                            const r = Math.min(radius, bar.width / 2, bar.height / 2)
                            context.roundedRect(bar.x, bar.y, bar.width, bar.height, r, r)
                        }
                    }
                    context.fill()
                }

                onPaint: {
                    const context = getContext("2d")
                    context.reset()
                    drawSeries(context, false, _root.currentBarColor)
                    if (_root.isComparisonVisible)
                        drawSeries(context, true, _root.previousBarColor)
                }

                Connections {
                    target: _root

                    function onVisibleBucketsChanged() { _bars.requestPaint() }
                    function onAxisTopChanged() { _bars.requestPaint() }
                    function on_BucketWidthChanged() { _bars.requestPaint() }
                    function on_GroupWidthChanged() { _bars.requestPaint() }
                    function onCurrentBarColorChanged() { _bars.requestPaint() }
                    function onIsComparisonVisibleChanged() { _bars.requestPaint() }
                }
            }
        }

        // Labels only for the buckets that show one, each under its own bucket.
        Item {
            objectName: "bucketLabels"
            x: _root._axisWidth + _root._axisGap
            width: _root._plotWidth
            height: childrenRect.height
            visible: _root.hasVisibleData

            Repeater {
                model: _root.labelIndexes

                SmallLabel {
                    required property int modelData
                    readonly property int bucketIndex: modelData

                    x: _root.captionX(bucketIndex, width, _root._bucketWidth, _root._spacing, _root._plotWidth)
                    width: _root.captionWidth(text)
                    horizontalAlignment: Text.AlignHCenter
                    // The indexes follow the buckets a moment later: a shorter series can
                    // come while a label of the longer one is still here.
                    text: _root.visibleBuckets[bucketIndex]?.label ?? ""
                }
            }
        }

        Row {
            objectName: "legend"
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: DpiSettings.scaling(16)
            visible: _root.isComparisonVisible && _root.hasVisibleData

            Repeater {
                model: [
                    { color: _root.currentBarColor, text: qsTr("Текущий") },
                    { color: _root.previousBarColor, text: _root.previousPeriodLabel }
                ]

                Row {
                    id: _entry

                    required property var modelData

                    spacing: DpiSettings.scaling(6)

                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: DpiSettings.scaling(10)
                        height: width
                        radius: width / 2
                        color: _entry.modelData.color
                    }

                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        text: _entry.modelData.text
                        textFormat: Text.PlainText
                        color: Theme.colorTextSecondary
                        font.pixelSize: DpiSettings.scaling(12)
                    }
                }
            }
        }

        Label {
            objectName: "emptyText"
            width: parent.width
            visible: !_root.hasVisibleData
            text: qsTr("Нет данных за выбранный период")
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: Theme.colorTextSecondary
            font.pixelSize: DpiSettings.scaling(13)
        }
    }
}

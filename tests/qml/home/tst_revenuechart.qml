import QtQuick
import QtQuick.Controls
import QtTest
import kp4Test
import kp4App

TestCase {
    id: _case

    name: "RevenueByHoursChart"
    width: 375
    height: 812
    when: windowShown
    visible: true

    Component {
        id: _chartComponent

        RevenueByHoursChart {
            width: 343
        }
    }

    KPFonts {
        id: _fonts
    }

    // The chart in the window's font, as the home page shows it.
    Component {
        id: _onestChartComponent

        Control {
            id: _frame

            property alias chart: _onestChart

            font.family: "Onest"

            RevenueByHoursChart {
                id: _onestChart

                width: _frame.width
            }
        }
    }

    function pad(value) {
        return String(value).padStart(2, "0")
    }

    // 24 hour buckets; `revenues` maps an hour to its kopecks.
    function hourSeries(revenues) {
        const series = []
        for (let hour = 0; hour < 24; ++hour)
            series.push({ bucketType: "hour", bucketKey: String(hour), label: pad(hour) + ":00", revenue: revenues[hour] || 0 })
        return series
    }

    // `count` buckets of one kind labelled "<prefix><position>", each with `revenue` kopecks.
    function series(type, count, revenue, prefix) {
        const result = []
        for (let i = 0; i < count; ++i)
            result.push({ bucketType: type, bucketKey: String(i), label: prefix + i, revenue: revenue })
        return result
    }

    function createChart(properties) {
        const chart = createTemporaryObject(_chartComponent, _case, properties)
        verify(chart)
        return chart
    }

    function findByName(parent, name) {
        if (parent.objectName === name)
            return parent
        for (let i = 0; i < parent.children.length; ++i) {
            const found = findByName(parent.children[i], name)
            if (found)
                return found
        }
        return null
    }

    function findAllByName(parent, name, found) {
        if (parent.objectName === name)
            found.push(parent)
        for (let i = 0; i < parent.children.length; ++i)
            findAllByName(parent.children[i], name, found)
        return found
    }

    // One text per bucket, "" where the bucket has no label; each label must sit under its
    // own bucket, or at an edge of the chart where its bucket lies at that edge.
    function bucketLabelTexts(chart) {
        const row = findByName(chart, "bucketLabels")
        const texts = chart.visibleBuckets.map(() => "")
        const plotWidth = findByName(chart, "bars").width
        for (let i = 0; i < row.children.length; ++i) {
            const label = row.children[i]
            if (label.bucketIndex === undefined)
                continue
            compare(texts[label.bucketIndex], "", "one label per bucket")
            const bar = chart.barRect(label.bucketIndex, false)
            const centre = bar.x + bar.width / 2
            if (Math.abs(label.x + label.width / 2 - centre) > 0.001) {
                if (label.x + label.width / 2 < centre)
                    fuzzyCompare(label.x + label.width, plotWidth, 0.001)
                else
                    fuzzyCompare(label.x, -DpiSettings.scaling(36), 0.001)
            }
            texts[label.bucketIndex] = label.text
        }
        return texts
    }

    // The shown captions of a chart from left to right: text and drawn extent in the chart.
    function drawnCaptions(chart) {
        const row = findByName(chart, "bucketLabels")
        const shown = []
        for (let i = 0; i < row.children.length; ++i) {
            const label = row.children[i]
            if (label.bucketIndex === undefined || label.text === "")
                continue
            const left = row.x + label.x + (label.width - label.contentWidth) / 2
            shown.push({ index: label.bucketIndex, text: label.text, left: left, right: left + label.contentWidth, family: label.font.family })
        }
        return shown.sort((a, b) => a.index - b.index)
    }

    function test_pairing_data() {
        return [
            { tag: "nothing", hours: [], previous: [], comparison: false, count: 0, first: "", last: "", hasData: false },
            { tag: "24 empty hours keep the last", hours: hourSeries({}), previous: [], comparison: false, count: 1, first: "23:00", last: "23:00", hasData: false },
            { tag: "10:00 and 14:00 keep the hours between", hours: hourSeries({ 10: 500, 14: 700 }), previous: [], comparison: false, count: 5, first: "10:00", last: "14:00", hasData: true },
            { tag: "00:00 and 23:00 keep every hour", hours: hourSeries({ 0: 100, 23: 100 }), previous: [], comparison: false, count: 24, first: "00:00", last: "23:00", hasData: true },
            { tag: "a previous hour is not trimmed", hours: hourSeries({ 12: 100 }), previous: hourSeries({ 9: 100 }), comparison: true, count: 4, first: "09:00", last: "12:00", hasData: true },
            { tag: "previous hours ignored without comparison", hours: hourSeries({ 12: 100 }), previous: hourSeries({ 9: 100 }), comparison: false, count: 1, first: "12:00", last: "12:00", hasData: true },
            { tag: "days are never trimmed", hours: series("day", 7, 0, "d"), previous: [], comparison: false, count: 7, first: "d0", last: "d6", hasData: false },
            { tag: "31 days against 28", hours: series("day", 31, 100, "c"), previous: series("day", 28, 50, "p"), comparison: true, count: 31, first: "c0", last: "c30", hasData: true },
            { tag: "28 days against 31", hours: series("day", 28, 100, "c"), previous: series("day", 31, 50, "p"), comparison: true, count: 31, first: "c0", last: "p30", hasData: true },
            { tag: "weeks beside days", hours: series("day", 31, 0, "c"), previous: series("week", 5, 50, "p"), comparison: true, count: 31, first: "c0", last: "c30", hasData: false },
            { tag: "only a previous series", hours: [], previous: series("day", 3, 50, "p"), comparison: true, count: 3, first: "p0", last: "p2", hasData: true },
            { tag: "longer previous without comparison", hours: series("day", 28, 100, "c"), previous: series("day", 31, 50, "p"), comparison: false, count: 28, first: "c0", last: "c27", hasData: true }
        ]
    }

    function test_pairing(data) {
        const chart = createChart({ hours: data.hours, previousHours: data.previous, isComparisonVisible: data.comparison })
        const buckets = chart.visibleBuckets
        compare(buckets.length, data.count)
        compare(chart.hasVisibleData, data.hasData)
        if (data.count > 0) {
            compare(buckets[0].label, data.first)
            compare(buckets[buckets.length - 1].label, data.last)
        }
        for (const bucket of buckets) {
            verify(bucket.currentRevenue >= 0)
            verify(bucket.previousRevenue >= 0)
            if (!data.comparison)
                compare(bucket.previousRevenue, 0)
        }
        compare(findByName(chart, "emptyText").visible, !data.hasData)
        compare(findByName(chart, "plotRow").visible, data.hasData)
        compare(findByName(chart, "legend").visible, data.hasData && data.comparison)
    }

    // Positions past the end of either series pair with nothing from it: past the current one
    // they show the previous period's labels and bars alone, so every day of a longer previous
    // period has its bar. A previous series of another kind gives no bars.
    function test_pairingPastTheEnds() {
        const longer = createChart({ hours: series("day", 31, 100, "c"), previousHours: series("day", 28, 50, "p"), isComparisonVisible: true })
        compare(longer.visibleBuckets[27].previousRevenue, 50)
        for (let i = 28; i < 31; ++i) {
            compare(longer.visibleBuckets[i].currentRevenue, 100)
            compare(longer.visibleBuckets[i].previousRevenue, 0)
        }
        const shorter = createChart({ hours: series("day", 28, 100, "c"), previousHours: series("day", 31, 50, "p"), isComparisonVisible: true })
        compare(shorter.visibleBuckets.length, 31)
        for (let i = 0; i < 31; ++i) {
            compare(shorter.visibleBuckets[i].label, (i < 28 ? "c" : "p") + i)
            compare(shorter.visibleBuckets[i].currentRevenue, i < 28 ? 100 : 0)
            compare(shorter.visibleBuckets[i].previousRevenue, 50)
            verify(shorter.barRect(i, true).height > 0)
        }
        compare(shorter.barRect(28, false).height, 0)
        const otherKind = createChart({ hours: series("day", 31, 100, "c"), previousHours: series("week", 5, 50, "p"), isComparisonVisible: true })
        compare(otherKind.visibleBuckets.length, 31)
        for (let i = 0; i < 31; ++i) {
            compare(otherKind.visibleBuckets[i].previousRevenue, 0)
            compare(otherKind.barRect(i, true).height, 0)
        }
    }

    function test_negativeBucket() {
        const hours = series("day", 3, 1000, "d")
        hours[1].revenue = -500
        const chart = createChart({ hours: hours })
        compare(chart.visibleBuckets[1].currentRevenue, 0)
        compare(chart.barHeight(chart.visibleBuckets[1].currentRevenue), 0)
        compare(chart.totalValue, 1500)
        compare(findByName(chart, "totalLabel").text, "15,00")
    }

    function test_labels_data() {
        return [
            { tag: "6 buckets", count: 6, step: 1, shown: [0, 1, 2, 3, 4, 5] },
            { tag: "7 buckets", count: 7, step: 2, shown: [0, 2, 4, 6] },
            { tag: "14 buckets", count: 14, step: 3, shown: [0, 3, 6, 9, 12, 13] },
            { tag: "24 buckets", count: 24, step: 4, shown: [0, 4, 8, 12, 16, 20, 23] },
            { tag: "31 buckets", count: 31, step: 6, shown: [0, 6, 12, 18, 24, 30] }
        ]
    }

    // Wide enough that every caption of the step has room.
    function test_labels(data) {
        const chart = createChart({ hours: series("day", data.count, 100, "d"), width: 600 })
        compare(chart.labelStep, data.step)
        const texts = bucketLabelTexts(chart)
        compare(texts.length, data.count)
        for (let i = 0; i < data.count; ++i)
            compare(texts[i], data.shown.indexOf(i) >= 0 ? "d" + i : "", "label " + i)
    }

    function test_hourLabels() {
        const chart = createChart({ hours: hourSeries({ 0: 100, 23: 100 }), width: 600 })
        const shown = bucketLabelTexts(chart).filter(text => text !== "")
        compare(shown, ["00:00", "04:00", "08:00", "12:00", "16:00", "20:00", "23:00"])
    }

    function test_axis_data() {
        return [
            { tag: "12 345,67", max: 1234567, labels: ["16к", "12к", "8к", "4к", "0"] },
            { tag: "450", max: 45000, labels: ["600", "450", "300", "150", "0"] },
            { tag: "999,60", max: 99960, labels: ["1к", "750", "500", "250", "0"] },
            { tag: "1 000", max: 100000, labels: ["1к", "750", "500", "250", "0"] },
            { tag: "3 400 (a bistro's day)", max: 340000, labels: ["4к", "3к", "2к", "1к", "0"] },
            { tag: "5 200", max: 520000, labels: ["6к", "4,5к", "3к", "1,5к", "0"] },
            { tag: "a rouble", max: 100, labels: ["4", "3", "2", "1", "0"] },
            { tag: "beyond 2^31 kopecks", max: 3000000000, labels: ["32000к", "24000к", "16000к", "8000к", "0"] }
        ]
    }

    function test_axis(data) {
        const chart = createChart({ hours: [{ bucketType: "day", bucketKey: "0", label: "1 дек", revenue: data.max }] })
        compare(chart.maxValue, data.max)
        for (let i = 0; i < 5; ++i)
            compare(findByName(chart, "axisLabel" + i).text, data.labels[i], "label " + i)
    }

    // A caption read back as roubles: "4,5к" is 4500.
    function captionValue(text) {
        const thousands = text.endsWith("к")
        const number = Number((thousands ? text.slice(0, -1) : text).replace(",", "."))
        return thousands ? number * 1000 : number
    }

    function test_axisCaptionsDistinct_data() {
        const maxima = [1, 99, 4010, 87500, 99960, 120000, 175000, 250100, 340000, 350000, 401000, 875000, 1234567, 9999999, 2147483647, 3000000000, 123456789012]
        return maxima.map(max => ({ tag: String(max), max: max }))
    }

    // Whatever the largest bar, the five captions are exact (each reads the amount of its line),
    // so none repeats another; the top one reaches the bar and leaves it at least two thirds of
    // the plot once the amounts are past a few dozen roubles.
    function test_axisCaptionsDistinct(data) {
        const chart = createChart({ hours: [{ bucketType: "day", bucketKey: "0", label: "1 дек", revenue: data.max }] })
        const step = chart.axisStep / 100
        const texts = []
        for (let i = 0; i < 5; ++i) {
            const text = findByName(chart, "axisLabel" + i).text
            fuzzyCompare(captionValue(text), step * (4 - i), 1e-6)
            verify(texts.indexOf(text) < 0, text + " twice")
            texts.push(text)
        }
        verify(chart.axisTop >= data.max, "the top reaches the bar")
        if (data.max >= 4000)
            verify(data.max / chart.axisTop >= 2 / 3, "the bar fills " + data.max / chart.axisTop)
        fuzzyCompare(chart.barHeight(data.max), DpiSettings.scaling(180) * data.max / chart.axisTop, 0.001)
    }

    // The top label sits on the plot's top edge, the "0" on its bottom edge.
    function test_axisPlacement() {
        const chart = createChart({ hours: series("day", 2, 100, "d") })
        const plot = findByName(chart, "plotRow")
        const top = findByName(chart, "axisLabel0")
        const bottom = findByName(chart, "axisLabel4")
        compare(top.y + top.height / 2, 0)
        compare(bottom.y + bottom.height / 2, plot.height)
        compare(top.width, DpiSettings.scaling(28))
    }

    function test_formatAxisLabel_data() {
        return [
            { tag: "zero", value: 0, text: "0" },
            { tag: "negative", value: -100, text: "0" },
            { tag: "not a number", value: NaN, text: "0" },
            { tag: "half a rouble rounds up", value: 50, text: "1" },
            { tag: "999,49", value: 99949, text: "999" },
            { tag: "1 500", value: 150000, text: "1,5к" },
            { tag: "12 345,67 to a tenth of a thousand", value: 1234567, text: "12,3к" },
            { tag: "1 960 rounds up to 2к", value: 196000, text: "2к" }
        ]
    }

    function test_formatAxisLabel(data) {
        compare(createChart({}).formatAxisLabel(data.value), data.text)
    }

    // Buckets with the core's labels: hours "08:00", days and weeks "1 дек", months "янв".
    function labelled(type, labels) {
        return labels.map((label, i) => ({ bucketType: type, bucketKey: String(i), label: label, revenue: 1000 + 100 * i }))
    }

    function dayLabels(first, count, step) {
        const months = ["янв", "февр", "мар", "апр", "мая", "июн", "июл", "авг", "сент", "окт", "нояб", "дек"]
        const labels = []
        for (let i = 0; i < count; ++i) {
            const day = new Date(Date.UTC(2026, first.month, first.day + i * step))
            labels.push(day.getUTCDate() + " " + months[day.getUTCMonth()])
        }
        return labels
    }

    function test_captionsNeverMeet_data() {
        const hoursOfTheDay = []
        for (let hour = 8; hour <= 21; ++hour)
            hoursOfTheDay.push(pad(hour) + ":00")
        const allHours = []
        for (let hour = 0; hour < 24; ++hour)
            allHours.push(pad(hour) + ":00")
        const months = []
        for (let i = 0; i < 25; ++i)
            months.push(["янв", "февр", "мар", "апр", "мая", "июн", "июл", "авг", "сент", "окт", "нояб", "дек"][i % 12])
        const series = [
            { name: "08:00 to 21:00", buckets: labelled("hour", hoursOfTheDay) },
            { name: "every hour", buckets: labelled("hour", allHours) },
            { name: "01.12 to 10.12", buckets: labelled("day", dayLabels({ month: 11, day: 1 }, 10, 1)) },
            { name: "13.09 to 26.09", buckets: labelled("day", dayLabels({ month: 8, day: 13 }, 14, 1)) },
            { name: "31 days of December", buckets: labelled("day", dayLabels({ month: 11, day: 1 }, 31, 1)) },
            { name: "a quarter of weeks", buckets: labelled("week", dayLabels({ month: 8, day: 24 }, 14, 7)) },
            { name: "two years of months", buckets: labelled("month", months) }
        ]
        // The home card's chart is the window less 8 on each side and the card's 16: a window
        // of 375 (the phone), 1024 (the whole screen), and narrower or wider ones.
        const windows = [240, 320, 375, 1024, 1920]
        const rows = []
        for (const entry of series) {
            for (const window of windows)
                rows.push({ tag: entry.name + " in a window of " + window, buckets: entry.buckets, width: DpiSettings.scaling(window - 48) })
        }
        return rows
    }

    // Measured in Onest as drawn: no two captions meet, none leaves the chart, none repeats, and
    // the first and the last bucket keep theirs wherever the two have room apart.
    function test_captionsNeverMeet(data) {
        tryCompare(_fonts, "onest", "Onest", Waits.hang)
        const frame = createTemporaryObject(_onestChartComponent, _case, { width: data.width })
        const chart = frame.chart
        chart.hours = data.buckets
        const shown = drawnCaptions(chart)
        verify(shown.length >= 2, shown.length + " captions")
        compare(shown[0].family, "Onest")
        compare(shown[0].index, 0)
        compare(shown[shown.length - 1].index, data.buckets.length - 1)
        for (let i = 0; i < shown.length; ++i) {
            verify(shown[i].left >= -0.001, shown[i].text + " starts at " + shown[i].left)
            verify(shown[i].right <= chart.width + 0.001, shown[i].text + " ends at " + shown[i].right)
            compare(shown[i].text, data.buckets[shown[i].index].label)
            if (i > 0)
                verify(shown[i - 1].right < shown[i].left, shown[i - 1].text + " ends at " + shown[i - 1].right + ", " + shown[i].text + " starts at " + shown[i].left)
        }
        if (data.buckets[0].bucketType !== "month")
            compare(new Set(shown.map(caption => caption.text)).size, shown.length)
    }

    function test_title_data() {
        return [
            { tag: "empty", hours: [], previous: series("week", 5, 100, "w"), title: "Выручка по часам" },
            { tag: "hours", hours: hourSeries({ 3: 100 }), previous: [], title: "Выручка по часам" },
            { tag: "days", hours: series("day", 7, 100, "d"), previous: [], title: "Выручка по дням" },
            { tag: "weeks, whatever the previous", hours: series("week", 5, 100, "w"), previous: series("month", 3, 100, "m"), title: "Выручка по неделям" },
            { tag: "months", hours: series("month", 7, 100, "m"), previous: [], title: "Выручка по месяцам" }
        ]
    }

    function test_title(data) {
        const chart = createChart({ hours: data.hours, previousHours: data.previous, isComparisonVisible: true })
        compare(chart.title, data.title)
    }

    function test_spacing_data() {
        return [
            { tag: "20 buckets", count: 20, spacing: 4 },
            { tag: "21 buckets", count: 21, spacing: 2 }
        ]
    }

    function test_spacing(data) {
        const chart = createChart({ hours: series("day", data.count, 100, "d") })
        compare(chart.barSpacing, Math.floor(DpiSettings.scaling(data.spacing)))
        compare(chart.barInset, Math.floor(DpiSettings.scaling(3)))
        chart.isComparisonVisible = true
        compare(chart.barInset, Math.floor(DpiSettings.scaling(1)))
    }

    function test_bars_data() {
        return [
            { tag: "alone", comparison: false },
            { tag: "compared", comparison: true }
        ]
    }

    // The bars climb to the axis' top; every bucket shares the plot width.
    function test_bars(data) {
        const hours = series("day", 4, 0, "d")
        hours[0].revenue = 1000
        hours[1].revenue = 500
        const previous = series("day", 4, 250, "p")
        const chart = createChart({ hours: hours, previousHours: previous, isComparisonVisible: data.comparison })
        const plotHeight = DpiSettings.scaling(180)
        const current = [0, 1, 2, 3].map(i => chart.barRect(i, false))
        const before = [0, 1, 2, 3].map(i => chart.barRect(i, true))
        compare(chart.axisTop, 1200) // 10 roubles climb in steps of 3
        fuzzyCompare(current[0].height, plotHeight * 1000 / 1200, 0.001)
        fuzzyCompare(current[0].y + current[0].height, plotHeight, 0.001)
        fuzzyCompare(current[1].height, plotHeight * 500 / 1200, 0.001)
        fuzzyCompare(current[1].y + current[1].height, plotHeight, 0.001)
        compare(current[3].height, 0)
        const bucketWidth = (chart.width - DpiSettings.scaling(36) - 3 * chart.barSpacing) / 4
        const groupWidth = bucketWidth - 2 * chart.barInset
        for (let i = 0; i < 4; ++i)
            fuzzyCompare(current[i].x, i * (bucketWidth + chart.barSpacing) + chart.barInset, 0.001)
        if (data.comparison) {
            fuzzyCompare(before[0].height, plotHeight * 250 / 1200, 0.001)
            fuzzyCompare(current[0].width, (groupWidth - Math.floor(DpiSettings.scaling(2))) / 2, 0.001)
            fuzzyCompare(before[0].width, current[0].width, 0.001)
            // The previous bar ends where the bucket's group ends.
            fuzzyCompare(before[2].x + before[2].width, current[2].x + groupWidth, 0.001)
        } else {
            fuzzyCompare(current[0].width, groupWidth, 0.001)
            compare(before[0].width, 0)
            compare(before[0].height, 0)
        }
        compare(chart.barRect(4, false).width, 0)
        const plot = findByName(chart, "bars")
        fuzzyCompare(plot.width, chart.width - DpiSettings.scaling(36), 0.001)
        fuzzyCompare(plot.height, plotHeight, 0.001)
    }

    // A thousand columns are drawn by one item, with a few labels.
    function test_manyBuckets() {
        const chart = createChart({ hours: series("month", 1201, 100, "m"), width: 600 })
        compare(chart.visibleBuckets.length, 1201)
        compare(chart.labelIndexes, [0, 201, 402, 603, 804, 1005, 1200])
        const row = findByName(chart, "bucketLabels")
        tryCompare(row.children, "length", 8, Waits.hang) // the labels and their Repeater
        compare(bucketLabelTexts(chart)[1200], "m1200")
    }

    function test_narrowBuckets_data() {
        return [
            { tag: "31 days keep their gaps", count: 31, comparison: false, specGaps: true },
            { tag: "31 compared days keep their gaps", count: 31, comparison: true, specGaps: true },
            { tag: "60 months", count: 60, comparison: false, specGaps: false },
            { tag: "60 compared months", count: 60, comparison: true, specGaps: false },
            { tag: "1201 months", count: 1201, comparison: false, specGaps: false }
        ]
    }

    // However many buckets, each has a bar wider than nothing and the last one ends inside
    // the plot; the gaps give way only where they would leave no bar.
    function test_narrowBuckets(data) {
        const chart = createChart({ hours: series("month", data.count, 100, "c"), previousHours: series("month", data.count, 50, "p"), isComparisonVisible: data.comparison })
        const plotWidth = findByName(chart, "bars").width
        const last = chart.barRect(data.count - 1, data.comparison)
        verify(last.x + last.width <= plotWidth + 0.001, "ends at " + (last.x + last.width) + " of " + plotWidth)
        verify(last.x + last.width > plotWidth - plotWidth / data.count, "the buckets fill the plot")
        for (let i = 0; i < data.count; i += Math.ceil(data.count / 10)) {
            verify(chart.barRect(i, false).width > 0, "bar " + i)
            if (data.comparison)
                verify(chart.barRect(i, true).x >= chart.barRect(i, false).x + chart.barRect(i, false).width)
        }
        if (data.specGaps) {
            const bucketWidth = (plotWidth - (data.count - 1) * chart.barSpacing) / data.count
            fuzzyCompare(chart.barRect(1, false).x, bucketWidth + chart.barSpacing + chart.barInset, 0.001)
        }
    }

    // A longer series after a short one labels only every step-th bucket, never each one on the
    // way.
    function test_labelsFollowTheSeries() {
        const chart = createChart({ hours: series("day", 3, 100, "d"), width: 600 })
        const row = findByName(chart, "bucketLabels")
        let most = 0
        const count = () => { most = Math.max(most, row.children.length) }
        row.childrenChanged.connect(count)
        chart.hours = series("month", 1201, 100, "m")
        row.childrenChanged.disconnect(count)
        compare(chart.labelIndexes.length, 7)
        verify(most <= 8, "at most " + most + " children")
    }

    // Nothing to scale by, or no room: sizes fall to 0 and never become NaN.
    function test_zeroSizes() {
        const empty = createChart({ hours: hourSeries({}) })
        compare(empty.maxValue, 0)
        compare(empty.barHeight(0), 0)
        compare(empty.barHeight(500), 0)
        const narrow = createChart({ hours: series("day", 31, 100, "d"), isComparisonVisible: true, width: 0 })
        for (let i = 0; i < 31; ++i) {
            for (const bar of [narrow.barRect(i, false), narrow.barRect(i, true)]) {
                verify(!isNaN(bar.width) && bar.width >= 0)
                verify(!isNaN(bar.height) && bar.height >= 0)
                verify(!isNaN(bar.x) && !isNaN(bar.y))
            }
        }
    }

    function test_comparison_data() {
        return [
            { tag: "half as much again", current: 15000, previous: 10000, badge: "+50%", caption: "Больше, чем 1 – 7 декабря", green: true },
            { tag: "half", current: 5000, previous: 10000, badge: "-50%", caption: "Меньше, чем 1 – 7 декабря", green: false },
            { tag: "nothing before", current: 100, previous: 0, badge: "+100%", caption: "Больше, чем 1 – 7 декабря", green: true },
            { tag: "nothing at all", current: 0, previous: 0, badge: "+0%", caption: "Больше, чем 1 – 7 декабря", green: true },
            { tag: "12.5 rounds up", current: 1125, previous: 1000, badge: "+13%", caption: "Больше, чем 1 – 7 декабря", green: true },
            { tag: "-12.5 rounds up", current: 875, previous: 1000, badge: "-12%", caption: "Меньше, чем 1 – 7 декабря", green: false },
            { tag: "-0.5 rounds to 0", current: 995, previous: 1000, badge: "+0%", caption: "Больше, чем 1 – 7 декабря", green: true }
        ]
    }

    function test_comparison(data) {
        const chart = createChart({
            hours: [{ bucketType: "day", bucketKey: "0", label: "8 дек", revenue: data.current }],
            previousHours: [{ bucketType: "day", bucketKey: "0", label: "1 дек", revenue: data.previous }],
            isComparisonVisible: true,
            previousPeriodLabel: "1 – 7 декабря"
        })
        const line = findByName(chart, "comparisonRow")
        compare(line.badgeText, data.badge)
        verify(Qt.colorEqual(line.badgeColor, data.green ? Theme.colorGreen : Theme.colorRed))
        compare(line.caption, data.caption)
        compare(line.previousText, Utils.formatMoney(data.previous))
        compare(line.currency, "₽")
        verify(line.visible)
        chart.isComparisonVisible = false
        verify(!line.visible)
        // The previous total is kept whether or not it is shown.
        compare(chart.previousTotalValue, data.previous)
    }

    // Kopecks beyond 2^31 add up and print exactly.
    function test_bigTotals() {
        const chart = createChart({ hours: series("day", 2, 2147483647, "d"), previousHours: series("day", 3, 2147483647, "p"), isComparisonVisible: true })
        compare(chart.totalValue, 4294967294)
        compare(findByName(chart, "totalLabel").text, "42 949 672,94")
        compare(findByName(chart, "comparisonRow").previousText, "64 424 509,41")
        compare(chart.totalPercent, -33)
    }

    function test_heightFollowsContent() {
        const chart = createChart({ hours: hourSeries({ 10: 100 }) })
        tryVerify(() => chart.height > DpiSettings.scaling(180), Waits.hang)
        const withPlot = chart.height
        chart.hours = []
        tryVerify(() => chart.height > 0 && chart.height < withPlot - DpiSettings.scaling(150), Waits.hang)
    }
}

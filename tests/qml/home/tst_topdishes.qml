import QtQuick
import QtTest
import kp4App

TestCase {
    id: _case

    name: "TopDishesView"
    width: 375
    height: 812
    when: windowShown
    visible: true

    Component {
        id: _viewComponent

        TopDishesView {
            x: 16
            y: 16
            width: 343
            currency: "₽"
        }
    }

    Component {
        id: _donutComponent

        DonutChart {
            width: 100
            height: 100
            strokeWidth: 22
        }
    }

    function dishes(roubles) {
        return roubles.map((value, index) => ({ name: "Блюдо " + (index + 1), revenue: value * 100 }))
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

    function createView(items) {
        const view = createTemporaryObject(_viewComponent, _case, { items: items })
        verify(view)
        return view
    }

    // Where a percentage label's centre lies around the chart area's centre: the angle in
    // degrees clockwise from three o'clock, in [0, 360), and the distance.
    function polarOf(view, index) {
        const area = findByName(view, "chartArea")
        const label = findByName(view, "percentLabel" + index)
        const dx = label.x + label.width / 2 - area.width / 2
        const dy = label.y + label.height / 2 - area.height / 2
        const degrees = (Math.atan2(dy, dx) * 180 / Math.PI + 360) % 360
        return { angle: degrees, distance: Math.sqrt(dx * dx + dy * dy), text: label.text }
    }

    function test_labels_data() {
        return [
            { tag: "one dish", roubles: [500], texts: ["100%"], angles: [90] },
            { tag: "three to one", roubles: [300, 100], texts: ["75%", "25%"], angles: [45, 225] },
            { tag: "five dishes", roubles: [50, 30, 10, 5, 5], texts: ["50%", "30%", "10%", "5%", "5%"], angles: [0, 144, 216, 243, 261] },
            { tag: "three equal", roubles: [10, 10, 10], texts: ["33%", "33%", "33%"], angles: [330, 90, 210] },
            { tag: "halves round up", roubles: [1, 7], texts: ["13%", "88%"], angles: [292.5, 112.5] }
        ]
    }

    function test_labels(data) {
        const view = createView(dishes(data.roubles))
        for (let k = 0; k < data.roubles.length; ++k) {
            const polar = polarOf(view, k)
            compare(polar.text, data.texts[k], "text " + k)
            fuzzyCompare(polar.angle, data.angles[k], 0.01, "angle " + k)
            fuzzyCompare(polar.distance, DpiSettings.scaling(70), 0.01, "distance " + k)
        }
    }

    function test_zeroTotals_data() {
        return [
            { tag: "all at zero", roubles: [0, 0, 0] },
            { tag: "returns outweigh sales", roubles: [100, -300] }
        ]
    }

    // Nothing to share out: the rows keep their amounts, no ring, no percentage, no NaN.
    function test_zeroTotals(data) {
        const view = createView(dishes(data.roubles))
        verify(findByName(view, "chartArea").visible)
        verify(!findByName(view, "donut").visible)
        for (let k = 0; k < data.roubles.length; ++k) {
            const label = findByName(view, "percentLabel" + k)
            compare(label.text, "")
            verify(!isNaN(label.x) && !isNaN(label.y))
        }
        const amounts = findAllByName(view, "dishAmount", []).map(label => label.text)
        compare(amounts, data.roubles.map(value => Utils.formatMoney(value * 100)))
        verify(!findByName(view, "emptyText").visible)
    }

    // A dish pushed below 0 by returns takes no share; the others split the positive whole.
    function test_negativeDish() {
        const view = createView(dishes([300, 100, -50]))
        compare(view.totalValue, 35000)
        compare(polarOf(view, 0).text, "75%")
        compare(polarOf(view, 1).text, "25%")
        compare(polarOf(view, 2).text, "")
        verify(findByName(view, "donut").visible)
    }

    function test_empty() {
        const view = createView([])
        verify(findByName(view, "emptyText").visible)
        compare(findByName(view, "emptyText").text, "Нет данных за выбранный период")
        verify(!findByName(view, "chartArea").visible)
        compare(findAllByName(view, "dishName", []).length, 0)
        compare(view.title, "Топ блюд по выручке")
    }

    function test_paletteWraps() {
        const view = createView(dishes([70, 60, 50, 40, 30, 20, 10]))
        const palette = ["#B963F3", "#64CCAF", "#F39B0E", "#FFDD53", "#F5787A"]
        compare(view._segments.length, 7)
        for (let k = 0; k < 7; ++k) {
            verify(Qt.colorEqual(view._segments[k].color, palette[k % 5]), "segment " + k)
            compare(view._segments[k].value, (70 - 10 * k) * 100)
        }
    }

    function test_legend() {
        const longName = "Очень длинное название блюда, которое не помещается в строку легенды целиком"
        const view = createView([{ name: longName, revenue: 214748364799 }, { name: "Чай", revenue: 5 }])
        const names = findAllByName(view, "dishName", [])
        const amounts = findAllByName(view, "dishAmount", [])
        compare(names.length, 2)
        verify(names[0].truncated)
        verify(!names[1].truncated)
        compare(amounts[0].text, "2 147 483 647,99")
        compare(amounts[1].text, "0,05")
        // The name ends before the amount starts, whatever its length.
        const row = names[0].parent
        const amountGroup = amounts[0].parent
        verify(names[0].x + names[0].width <= amountGroup.x)
        compare(amountGroup.x + amountGroup.width, row.width)
    }

    function colorAt(image, x, y) {
        return image.pixel(Math.round(x), Math.round(y))
    }

    function test_ringPaint_data() {
        return [
            { tag: "one dish closes the ring", values: [5], colors: ["#B963F3"], probes: [[0, 0], [90, 0], [180, 0], [270, 0], [359, 0]] },
            { tag: "three equal thirds", values: [1, 1, 1], colors: ["#B963F3", "#64CCAF", "#F39B0E"], probes: [[60, 0], [180, 1], [300, 2]] }
        ]
    }

    // Probes are [degrees clockwise from twelve o'clock, expected segment].
    function test_ringPaint(data) {
        const donut = createTemporaryObject(_donutComponent, _case, {
            segments: data.values.map((value, index) => ({ value: value, color: data.colors[index] }))
        })
        verify(donut)
        waitForRendering(donut)
        const image = grabImage(donut)
        const middle = (100 - 22) / 2
        for (const probe of data.probes) {
            const radians = probe[0] * Math.PI / 180
            const x = 50 + middle * Math.sin(radians)
            const y = 50 - middle * Math.cos(radians)
            verify(Qt.colorEqual(colorAt(image, x, y), data.colors[probe[1]]), "at " + probe[0] + "°: " + colorAt(image, x, y))
        }
        // The hole shows what lies under the canvas, as its corners do.
        const under = colorAt(image, 1, 1)
        verify(Qt.colorEqual(colorAt(image, 50, 50), under))
        for (const color of data.colors)
            verify(!Qt.colorEqual(under, color))
    }

    function test_nothingToPaint_data() {
        return [
            { tag: "no segments", segments: [] },
            { tag: "zero total", segments: [{ value: 0, color: "#B963F3" }] },
            { tag: "only negatives", segments: [{ value: -5, color: "#B963F3" }] }
        ]
    }

    function test_nothingToPaint(data) {
        const donut = createTemporaryObject(_donutComponent, _case, { segments: data.segments })
        waitForRendering(donut)
        const image = grabImage(donut)
        const under = colorAt(image, 1, 1)
        verify(Qt.colorEqual(colorAt(image, 50, 11), under))
        verify(Qt.colorEqual(colorAt(image, 89, 50), under))
    }

    function test_repaintsOnChange() {
        const donut = createTemporaryObject(_donutComponent, _case, { segments: [{ value: 1, color: "#B963F3" }] })
        waitForRendering(donut)
        const spy = createTemporaryObject(_spyComponent, _case, { target: donut })
        donut.segments = [{ value: 1, color: "#64CCAF" }]
        spy.wait()
        waitForRendering(donut)
        verify(Qt.colorEqual(colorAt(grabImage(donut), 50, 11), "#64CCAF"))
        donut.width = 60
        spy.wait()
    }

    Component {
        id: _spyComponent

        SignalSpy {
            signalName: "painted"
        }
    }
}

import QtQuick

// Spinner: three concentric arcs turning once, twice and three times per cycle. It animates,
// and so repaints, only while it is visible.
Canvas {
    id: _root

    property real angle: 0
    property color firstArcColor: Theme.colorBrandDark
    property color secondArcColor: Theme.colorBrand
    property color thirdArcColor: Theme.colorBrandLight

    width: 120
    height: 120

    onAngleChanged: requestPaint()
    onFirstArcColorChanged: requestPaint()
    onSecondArcColorChanged: requestPaint()
    onThirdArcColorChanged: requestPaint()
    onVisibleChanged: if (!visible) angle = 0

    NumberAnimation {
        target: _root
        property: "angle"
        from: 0
        to: 360
        duration: 1500
        loops: Animation.Infinite
        running: _root.visible
    }

    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        const w = width
        const h = height
        const a = angle * Math.PI / 180
        const lineWidth = 0.04 * h
        const outer = (h - lineWidth) / 2
        ctx.lineWidth = lineWidth
        ctx.lineCap = "square"
        const arcs = [[firstArcColor, outer, a], [secondArcColor, outer - 0.09 * h, 2 * a], [thirdArcColor, outer - 0.19 * h, 3 * a]]
        for (const [color, radius, start] of arcs) {
            ctx.beginPath()
            ctx.strokeStyle = color
            ctx.arc(w / 2, h / 2, radius, start, 4.71 + start, false)
            ctx.stroke()
        }
    }
}

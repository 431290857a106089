import QtQuick
import "../Shared"

// A ring of coloured segments drawn clockwise from twelve o'clock, each sweeping its share of
// the whole. Segments of 0 or less have no share and are not drawn.
Canvas {
    id: _root

    property var segments: []
    property real strokeWidth: DpiSettings.scaling(20)
    readonly property real _total: {
        let sum = 0
        for (const segment of _segmentList())
            sum += _valueOf(segment)
        return sum
    }

    antialiasing: true
    smooth: true

    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()
    onSegmentsChanged: requestPaint()
    onStrokeWidthChanged: requestPaint()

    function _segmentList() {
        return segments && segments.length !== undefined ? segments : []
    }

    function _valueOf(segment) {
        const value = segment ? Number(segment.value) : 0
        return isFinite(value) && value > 0 ? value : 0
    }

    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        const list = _segmentList()
        const total = _total
        const radius = (Math.min(width, height) - strokeWidth) / 2
        if (!(total > 0) || list.length === 0 || !(radius > 0))
            return
        ctx.lineWidth = strokeWidth
        ctx.lineCap = "butt"
        let start = -Math.PI / 2
        for (const segment of list) {
            const sweep = _valueOf(segment) / total * 2 * Math.PI
            if (sweep <= 0)
                continue
            ctx.beginPath()
            ctx.strokeStyle = segment.color
            ctx.arc(width / 2, height / 2, radius, start, start + sweep, false)
            ctx.stroke()
            start += sweep
        }
    }
}

import QtQuick

// The pull-to-refresh indicator: a round button that comes down with the finger, an arrow
// that grows with the pull, and a spinning arc while the refresh runs. Sizes are pixels and
// positions fractions of the drag surface's height (H): a release beyond H / 10 refreshes,
// the circle stops following at H / 6 and rests at H / 10 while the refresh runs.
Rectangle {
    id: _root

    property color backgroundColor: "#FFFFFF"
    property color contentColor: "#03A5EF"
    property bool enabledUpdate: true
    property int parentHeight: parent ? parent.height : 0
    property int parentOvershoot: 0
    // A surface of no height has no pull to measure: 0, never NaN or infinity.
    property real percent: parentHeight > 0 ? parentOvershoot / (parentHeight / 6) : 0
    readonly property real angle: Math.min(percent, 1)
    property bool pressed: false
    property real speed: 1
    property bool updateRunnig: false

    readonly property real _followY: parentOvershoot === 0 ? -5000 : parentOvershoot - height > parentHeight / 6 ? parentHeight / 6 : parentOvershoot - height - 2

    signal updateStart
    signal updateFinish

    // One refresh at a time: a second start while one runs (a release during the spin, or
    // during the shrink at its end) would only queue a duplicate reload of everything.
    function startUpdate() {
        if (updateRunnig)
            return
        updateRunnig = true
        updateStart()
        y = parentHeight / 6
        _drop.from = parentHeight / 6
        _drop.to = parentHeight / 10
        _drop.restart()
    }

    function stopUpdate() {
        if (!updateRunnig || _shrink.running)
            return
        _shrink.restart()
    }

    x: parent ? (parent.width - width) / 2 : 0
    y: _followY
    z: 5000
    width: 38
    height: 38
    radius: width / 2
    color: backgroundColor
    visible: enabledUpdate

    onPressedChanged: {
        if (!enabledUpdate || pressed || parentHeight <= 0)
            return
        if (parentOvershoot > parentHeight / 10)
            startUpdate()
    }
    onUpdateRunnigChanged: _canvas.requestPaint()

    NumberAnimation {
        id: _drop

        target: _root
        property: "y"
        duration: 150
        onStopped: _root.y = _root.parentHeight / 10
    }

    NumberAnimation {
        id: _shrink

        target: _root
        property: "scale"
        from: 1
        to: 0
        duration: 250
        onStopped: {
            _root.updateFinish()
            _root.updateRunnig = false
            _root.scale = 1
            _root.y = Qt.binding(() => _root._followY)
        }
    }

    // The soft shadow all round the circle (no offset), drawn beneath it and only while the
    // circle is on screen.
    ShaderEffect {
        id: _shadow

        objectName: "indicatorShadow"

        readonly property int reach: 12
        property color color: "#80000000"
        property real radius: _root.width / 2 / width
        property real deviation: 4 / width

        x: -reach
        y: -reach
        z: -1
        width: _root.width + 2 * reach
        height: _root.height + 2 * reach
        visible: _root.parentOvershoot !== 0 || _root.updateRunnig
        fragmentShader: "qrc:/shaders/circleshadow.frag.qsb"
    }

    Canvas {
        id: _canvas

        objectName: "indicatorCanvas"

        property real startAng: 0
        property real stopAng: 20
        property real spin: 0

        anchors.fill: parent
        antialiasing: true
        opacity: _root.updateRunnig ? 1 : Math.max(0, _root.angle)
        rotation: _root.updateRunnig ? spin : _root.angle * 180

        onStartAngChanged: if (_root.updateRunnig) requestPaint()
        onStopAngChanged: if (_root.updateRunnig) requestPaint()

        Connections {
            target: _root

            function onAngleChanged() {
                if (!_root.updateRunnig)
                    _canvas.requestPaint()
            }

            function onContentColorChanged() {
                _canvas.requestPaint()
            }
        }

        NumberAnimation {
            objectName: "spinAnimation"
            target: _canvas
            property: "spin"
            from: 0
            to: 360
            duration: 2000 * _root.speed
            loops: Animation.Infinite
            running: _root.updateRunnig
        }

        SequentialAnimation {
            objectName: "arcAnimation"
            loops: Animation.Infinite
            running: _root.updateRunnig

            ParallelAnimation {
                NumberAnimation {
                    target: _canvas
                    property: "stopAng"
                    from: 40
                    to: 360
                    duration: 1000 * _root.speed
                }

                NumberAnimation {
                    target: _canvas
                    property: "startAng"
                    from: 0
                    to: 40
                    duration: 1000 * _root.speed
                    easing.type: Easing.OutCubic
                }
            }

            ParallelAnimation {
                NumberAnimation {
                    target: _canvas
                    property: "startAng"
                    from: 40
                    to: 360
                    duration: 1000 * _root.speed
                    easing.type: Easing.OutCubic
                }

                NumberAnimation {
                    target: _canvas
                    property: "stopAng"
                    from: 0
                    to: 40
                    duration: 1000 * _root.speed
                    easing.type: Easing.OutCubic
                }
            }
        }

        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const cx = width / 2
            const cy = height / 2
            ctx.strokeStyle = _root.contentColor
            ctx.fillStyle = _root.contentColor
            ctx.lineWidth = 3
            if (_root.updateRunnig) {
                ctx.beginPath()
                ctx.arc(cx, cy, 9, startAng * Math.PI / 180, stopAng * Math.PI / 180, false)
                ctx.stroke()
                return
            }
            const end = _root.angle * 5.4
            if (end <= 0)
                return
            ctx.beginPath()
            ctx.arc(cx, cy, 9, 0, end, false)
            ctx.stroke()
            ctx.translate(cx + 9 * Math.cos(end), cy + 9 * Math.sin(end))
            ctx.rotate(Math.PI + end)
            const s = Math.min(_root.angle + 0.2, 1)
            ctx.scale(s, s)
            ctx.lineWidth = 1
            ctx.beginPath()
            ctx.moveTo(-4, 0)
            ctx.lineTo(0, -4)
            ctx.lineTo(4, 0)
            ctx.closePath()
            ctx.fill()
            ctx.stroke()
        }
    }
}

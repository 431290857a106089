import QtQuick
import QtTest
import kp4App
import kp4Test

// Pull-to-refresh driven through its inputs: the pulled distance, the dragging flag and the
// surface's height, as the drag surface hands them over.
TestCase {
    id: _case

    name: "SwipeRefresh"
    width: 375
    height: 812
    when: windowShown
    visible: true

    Component {
        id: _layout

        Item {
            property alias indicator: _indicator

            width: 375
            height: 600

            SwipeRefreshLayout {
                id: _indicator

                parentHeight: 600
            }
        }
    }

    Component {
        id: _page

        Item {
            property alias surface: _surface

            width: 375
            height: 600

            SwipeRefreshPage {
                id: _surface

                width: parent.width
            }
        }
    }

    // A page whose own scrolling content also feeds the pull, with the indicator above it.
    Component {
        id: _trackingPage

        Item {
            property alias surface: _surface
            property alias content: _content
            property alias overlay: _layer

            width: 375
            height: 600

            SwipeRefreshPage {
                id: _surface

                width: parent.width
                trackedFlickable: _content
                indicatorParent: _layer
            }

            Flickable {
                id: _content

                anchors.fill: parent
                contentHeight: 2000
                boundsBehavior: Flickable.DragOverBounds
                boundsMovement: Flickable.StopAtBounds
            }

            Item {
                id: _layer

                anchors.fill: parent
            }
        }
    }

    Component {
        id: _spy

        SignalSpy {}
    }

    function spyOn(target, signalName) {
        return createTemporaryObject(_spy, _case, { target: target, signalName: signalName })
    }

    function makeIndicator(properties) {
        const host = createTemporaryObject(_layout, _case)
        const indicator = host.indicator
        for (const key in properties)
            indicator[key] = properties[key]
        return indicator
    }

    function release(indicator, pull) {
        indicator.pressed = true
        indicator.parentOvershoot = pull
        indicator.pressed = false
    }

    function canvasOf(indicator) {
        return findChild(indicator, "indicatorCanvas")
    }

    // On a surface 600 high a release refreshes from one pixel beyond a tenth of it.
    function test_releaseThreshold_data() {
        return [
            { tag: "at a tenth", pull: 60, starts: 0 },
            { tag: "one beyond", pull: 61, starts: 1 },
            { tag: "far down", pull: 300, starts: 1 },
            { tag: "pushed up", pull: -80, starts: 0 },
            { tag: "no pull", pull: 0, starts: 0 }
        ]
    }

    function test_releaseThreshold(data) {
        const indicator = makeIndicator()
        const started = spyOn(indicator, "updateStart")
        release(indicator, data.pull)
        compare(started.count, data.starts)
        compare(indicator.updateRunnig, data.starts === 1)
    }

    function test_pressAloneStartsNothing() {
        const indicator = makeIndicator()
        const started = spyOn(indicator, "updateStart")
        indicator.parentOvershoot = 200
        indicator.pressed = true
        compare(started.count, 0)
    }

    // The circle comes down with the finger, 2 above it, and stops at a sixth of the height.
    function test_followsThePull_data() {
        return [
            { tag: "no pull: out of sight", pull: 0, y: -5000, angle: 0 },
            { tag: "a little", pull: 50, y: 10, angle: 0.5 },
            { tag: "last follow", pull: 138, y: 98, angle: 1 },
            { tag: "stops", pull: 139, y: 100, angle: 1 },
            { tag: "far", pull: 400, y: 100, angle: 1 },
            { tag: "pushed up", pull: -30, y: -70, angle: -0.3 }
        ]
    }

    function test_followsThePull(data) {
        const indicator = makeIndicator({ pressed: true, parentOvershoot: data.pull })
        compare(indicator.y, data.y)
        fuzzyCompare(indicator.angle, data.angle, 1e-9)
        fuzzyCompare(canvasOf(indicator).opacity, Math.max(0, data.angle), 1e-9)
        fuzzyCompare(canvasOf(indicator).rotation, data.angle * 180, 1e-9)
    }

    function test_noHeightMeansNoPull() {
        const indicator = makeIndicator({ parentHeight: 0, parentOvershoot: 40 })
        compare(indicator.percent, 0)
        compare(indicator.angle, 0)
        release(indicator, 40)
        compare(indicator.updateRunnig, false)
    }

    function test_dropsToATenthAfterTheRelease() {
        const indicator = makeIndicator()
        release(indicator, 200)
        verify(indicator.y <= 100 && indicator.y > 60)
        // The pull springing back no longer moves it.
        indicator.parentOvershoot = 0
        tryCompare(indicator, "y", 60, Waits.hang)
        verify(AnimationClock.waitForTicks(3))
        compare(indicator.y, 60)
    }

    // A refresh already running is not started again by another pull.
    function test_oneRefreshAtATime() {
        const indicator = makeIndicator()
        const started = spyOn(indicator, "updateStart")
        release(indicator, 200)
        tryCompare(indicator, "y", 60, Waits.hang)
        release(indicator, 200)
        compare(started.count, 1)
        compare(indicator.y, 60)
        indicator.startUpdate()
        compare(started.count, 1)
        indicator.stopUpdate()
        // Still shrinking: a release now is no new refresh either.
        release(indicator, 200)
        compare(started.count, 1)
        tryCompare(indicator, "updateRunnig", false, Waits.hang)
        release(indicator, 200)
        compare(started.count, 2)
    }

    function test_stopEndsWithAShrink() {
        const indicator = makeIndicator()
        const finished = spyOn(indicator, "updateFinish")
        release(indicator, 200)
        indicator.parentOvershoot = 0
        tryCompare(indicator, "y", 60, Waits.hang)
        indicator.stopUpdate()
        verify(indicator.updateRunnig)
        indicator.stopUpdate()
        tryCompare(finished, "count", 1, Waits.hang)
        compare(indicator.updateRunnig, false)
        compare(indicator.scale, 1)
        compare(indicator.y, -5000)
        indicator.stopUpdate()
        // A shrink started again would have moved the scale by then.
        verify(AnimationClock.waitForTicks(3))
        compare(indicator.scale, 1)
        compare(finished.count, 1)
    }

    // The shadow is drawn only while the circle shows: pulled, then refreshing, then gone once
    // the circle has shrunk away. It lies beneath the circle and reaches beyond it all round.
    function test_shadowOnlyWhileShown() {
        const indicator = makeIndicator()
        const shadow = findChild(indicator, "indicatorShadow")
        verify(shadow)
        verify(shadow.z < 0)
        compare(shadow.x, shadow.y)
        verify(shadow.x < 0)
        compare(shadow.width, indicator.width - 2 * shadow.x)
        compare(shadow.height, indicator.height - 2 * shadow.y)
        verify(!shadow.visible)
        indicator.pressed = true
        indicator.parentOvershoot = 30
        verify(shadow.visible)
        indicator.parentOvershoot = 0
        verify(!shadow.visible)
        release(indicator, 200)
        indicator.parentOvershoot = 0
        verify(shadow.visible)
        tryCompare(indicator, "y", 60, Waits.hang)
        indicator.stopUpdate()
        tryCompare(indicator, "updateRunnig", false, Waits.hang)
        verify(!shadow.visible)
    }

    function test_stopWithoutARefreshDoesNothing() {
        const indicator = makeIndicator()
        const finished = spyOn(indicator, "updateFinish")
        indicator.stopUpdate()
        // A shrink started would have moved the scale by then.
        verify(AnimationClock.waitForTicks(3))
        compare(finished.count, 0)
        compare(indicator.scale, 1)
    }

    // Ending while the owner still pulls: the circle stands at once where that pull puts it.
    function test_endsUnderAPull() {
        const indicator = makeIndicator()
        release(indicator, 200)
        indicator.pressed = true
        indicator.parentOvershoot = 50
        indicator.stopUpdate()
        tryCompare(indicator, "updateRunnig", false, Waits.hang)
        compare(indicator.y, 10)
    }

    function test_disabled() {
        const indicator = makeIndicator()
        const started = spyOn(indicator, "updateStart")
        indicator.startUpdate()
        indicator.enabledUpdate = false
        compare(indicator.visible, false)
        indicator.stopUpdate()
        tryCompare(indicator, "updateRunnig", false, Waits.hang)
        release(indicator, 300)
        compare(started.count, 1)
        compare(indicator.updateRunnig, false)
    }

    function test_spinSpeed_data() {
        return [
            { tag: "default", speed: 1, turn: 2000, phase: 1000 },
            { tag: "page speed", speed: 0.8, turn: 1600, phase: 800 }
        ]
    }

    function test_spinSpeed(data) {
        const indicator = makeIndicator({ speed: data.speed })
        const turn = findChild(indicator, "spinAnimation")
        const phases = findChild(indicator, "arcAnimation")
        verify(turn !== null && phases !== null)
        compare(turn.duration, data.turn)
        compare(phases.animations[0].animations[0].duration, data.phase)
        compare(phases.animations[1].animations[1].duration, data.phase)
        indicator.startUpdate()
        verify(turn.running && phases.running)
    }

    // The drag surface hands its own overshoot, dragging flag and height to the indicator.
    function test_surfaceFeedsTheIndicator() {
        const host = createTemporaryObject(_page, _case)
        const surface = host.surface
        const started = spyOn(surface, "startUpdate")
        const indicator = findChild(surface, "refreshIndicator")
        compare(surface.height, 600)
        compare(indicator.parentHeight, 600)
        compare(indicator.speed, 0.8)
        waitForRendering(host)
        mousePress(host, 180, 20)
        for (let y = 30; y <= 320; y += 10) {
            mouseMove(host, 180, y)
            wait(5)
        }
        verify(surface.dragging)
        verify(indicator.pressed)
        verify(indicator.parentOvershoot > 60)
        compare(surface.contentY, 0)
        mouseRelease(host, 180, 320)
        compare(started.count, 1)
        verify(surface.updateRunning)
        surface.stopRunningUpdate()
        tryCompare(surface, "updateRunning", false, Waits.hang)
    }

    function drag(host, fromY, toY) {
        mousePress(host, 180, fromY)
        for (let y = fromY + 10; y <= toY; y += 10) {
            mouseMove(host, 180, y)
            wait(5)
        }
        mouseRelease(host, 180, toY)
    }

    function test_pullOverTheContentAtItsTop() {
        const host = createTemporaryObject(_trackingPage, _case)
        const started = spyOn(host.surface, "startUpdate")
        const indicator = findChild(host.surface, "refreshIndicator")
        compare(indicator.parent, host.overlay)
        waitForRendering(host)
        drag(host, 20, 320)
        compare(started.count, 1)
        compare(host.content.contentY, 0)
        host.surface.stopRunningUpdate()
        tryCompare(host.surface, "updateRunning", false, Waits.hang)

        // Scrolled down, a downward drag scrolls back first; pushing beyond the end refreshes nothing.
        host.content.contentY = 1000
        drag(host, 20, 320)
        compare(started.count, 1)
        verify(host.content.contentY < 1000 && host.content.contentY > 0)
        host.content.contentY = 1400
        mousePress(host, 180, 500)
        for (let y = 490; y >= 100; y -= 10) {
            mouseMove(host, 180, y)
            wait(5)
        }
        verify(indicator.parentOvershoot <= 0)
        mouseRelease(host, 180, 100)
        compare(started.count, 1)
    }

    function test_shortDragOnTheSurfaceStartsNothing() {
        const host = createTemporaryObject(_page, _case)
        const surface = host.surface
        const started = spyOn(surface, "startUpdate")
        waitForRendering(host)
        mousePress(host, 180, 20)
        for (let y = 30; y <= 60; y += 10) {
            mouseMove(host, 180, y)
            wait(5)
        }
        mouseRelease(host, 180, 60)
        compare(started.count, 0)
        surface.stopRunningUpdate()
        compare(surface.updateRunning, false)
    }
}

import QtQuick
import "../Features"

// An invisible drag surface that never scrolls: it only measures how far it is pulled beyond
// its top and hands that to the indicator. A host may also let a scrolling view of its own
// feed the pull (`trackedFlickable`, pulled beyond its top) and draw the indicator above its
// content (`indicatorParent`), so the gesture works over the whole page.
Flickable {
    id: _root

    property alias backgroundColor: _layout.backgroundColor
    property alias contentColor: _layout.contentColor
    property alias enabledUpdate: _layout.enabledUpdate
    property alias speed: _layout.speed
    property Flickable trackedFlickable: null
    property Item indicatorParent: null
    readonly property alias updateRunning: _layout.updateRunnig

    readonly property bool _trackedDragging: trackedFlickable !== null && trackedFlickable.dragging
    // Only a pull beyond the tracked view's top counts; its overshoot at the bottom does not.
    readonly property real _overshoot: trackedFlickable !== null && trackedFlickable.verticalOvershoot < 0 ? trackedFlickable.verticalOvershoot : verticalOvershoot

    signal startUpdate

    function stopRunningUpdate() {
        _layout.stopUpdate()
    }

    height: parent ? parent.height : 0
    contentWidth: width
    contentHeight: height
    flickableDirection: Flickable.VerticalFlick
    boundsBehavior: Flickable.DragOverBounds
    boundsMovement: Flickable.StopAtBounds

    SwipeRefreshLayout {
        id: _layout

        objectName: "refreshIndicator"

        parent: _root.indicatorParent ? _root.indicatorParent : _root.contentItem
        parentHeight: _root.height
        parentOvershoot: Math.trunc(-_root._overshoot)
        pressed: _root.dragging || _root._trackedDragging
        speed: 0.8
        onUpdateStart: _root.startUpdate()
    }
}

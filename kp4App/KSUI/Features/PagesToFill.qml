import QtQuick

// Reads the next page of a list read page by page while its view is not filled: the rows'
// end is within `distance` of the view's bottom, also when a search or a chip keeps few or
// none of the rows read so far, until the view is filled or the list's pages end. Its
// `listEnd` reads one page at a time and nothing while a page failed (the list's end then
// says so); each check runs once the event loop has laid the view out, on the view as it is.
QtObject {
    id: _root

    // The Flickable or ListView that shows the rows.
    property var view: null
    // The model's ListEnd: each page it takes in is followed by a check.
    property var listEnd: null
    // The shown rows' model (a searching view or the list itself), whose changes are followed.
    property var rows: null
    // Asks for the next page (the list's `loadNextPage`).
    property var readNext: null
    property real distance: 0
    property bool enabled: true

    function check() {
        if (!enabled || !view || !view.visible || typeof readNext !== "function")
            return
        if (typeof view.forceLayout === "function")
            view.forceLayout()
        const below = view.originY + view.contentHeight + view.bottomMargin - view.contentY - view.height
        if (below < distance)
            readNext()
    }

    function checkLater() {
        _later.restart()
    }

    onEnabledChanged: checkLater()
    onViewChanged: checkLater()

    readonly property list<QtObject> _watches: [
        // Model changes reach the view's layout later: measured once they have.
        Timer {
            id: _later

            interval: 0
            onTriggered: _root.check()
        },
        Connections {
            target: _root.view

            function onContentYChanged() {
                _root.check()
            }

            function onContentHeightChanged() {
                _root.checkLater()
            }

            function onHeightChanged() {
                _root.checkLater()
            }

            function onVisibleChanged() {
                _root.checkLater()
            }
        },
        Connections {
            target: _root.listEnd
            ignoreUnknownSignals: true

            function onPageTaken() {
                _root.checkLater()
            }
        },
        // Rows of a new page may all be hidden by a search: the view's content does not change
        // then, but it may still be short of rows.
        Connections {
            target: _root.rows
            ignoreUnknownSignals: true

            function onRowsInserted() {
                _root.checkLater()
            }

            function onRowsRemoved() {
                _root.checkLater()
            }

            function onModelReset() {
                _root.checkLater()
            }

            function onLayoutChanged() {
                _root.checkLater()
            }
        }
    ]
}

import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"
import "../Features"

// The frame of the filter pick lists: title bar, search field, the rows of a searching view
// and "Сбросить" / "Выбрать". It keeps no choice of its own: rows write their marks into the
// model, and the footer follows the model's count.
//
// The searching views are shared with the drawers, so the page applies its own field's text
// again whenever it is shown. A paged list asks for the next page while fewer than 50 units
// of rows remain below the visible part, which includes a list that its rows do not fill.
Page {
    id: _page

    property string placeholderText: ""
    property color pageColor: Theme.colorBackgroundMain
    property color searchColor: Theme.colorBackgroundSecondary
    // The searching view that the list shows.
    required property var view
    // The model behind a list read page by page (null: held whole).
    property var pagedModel: null
    property int selectedCount: 0
    // The list the refresh could not read: the page says so over its empty rows.
    property bool loadFailed: false
    property real listInset: DpiSettings.scaling(5)
    property real listSpacing: 0
    // From the list's end to the page's bottom.
    property real listBottomMargin: _footer.height
    property alias delegate: _listView.delegate
    readonly property alias searchText: _search.text

    signal applyClicked
    signal closeClicked
    signal resetClicked
    // The view is to show the rows that match `text`.
    signal searchRequested(string text)

    onVisibleChanged: {
        if (!visible)
            return
        searchRequested(_search.text)
        _pagesToFill.checkLater()
    }

    background: Rectangle {
        color: _page.pageColor
    }

    FiltersHeader {
        id: _header

        width: _page.width
        title: _page.title
        onCloseClicked: _page.closeClicked()
    }

    KPTextInput {
        id: _search

        objectName: "search"
        x: DpiSettings.scaling(5)
        y: _header.height + DpiSettings.scaling(12)
        width: _page.width - DpiSettings.scaling(10)
        size: "s"
        fieldHeight: DpiSettings.scaling(40)
        placeholderText: _page.placeholderText
        backgroundColor: _page.searchColor
        beforeIcon: Theme.isDark ? "qrc:/icons/magnifier-white.svg" : "qrc:/icons/magnifier-gray.svg"
        onTextChanged: _page.searchRequested(text)
    }

    ListView {
        id: _listView

        objectName: "pickList"
        x: _page.listInset
        // Below the notice of a list the refresh could not read, while there is one.
        y: _search.y + _search.height + DpiSettings.scaling(12) + (_loadFailed.visible ? _loadFailed.height + DpiSettings.scaling(12) : 0)
        width: _page.width - 2 * _page.listInset
        height: Math.max(0, _page.height - y - _page.listBottomMargin - _listEnd.height)
        clip: true
        spacing: _page.listSpacing
        boundsBehavior: Flickable.StopAtBounds
        boundsMovement: Flickable.StopAtBounds
        // No rows made ahead of the view: Qt 6.4 makes those in the background, and a reset of
        // the list to fewer rows (a new answer while the filters screen holds the page, shown
        // or not) then cancels a half-made row by an index the list no longer has.
        cacheBuffer: 0
        model: _page.view
    }

    PagesToFill {
        id: _pagesToFill

        view: _listView
        rows: _page.pagedModel
        listEnd: _page.pagedModel ? _page.pagedModel.listEnd : null
        readNext: _page.pagedModel ? _page.pagedModel.loadNextPage : null
        distance: DpiSettings.scaling(50)
        enabled: !!_page.pagedModel && _page.visible
    }

    // A later page read or failed, told where the list stops.
    ListEndNote {
        id: _listEnd

        objectName: "pickListEnd"
        x: _listView.x
        y: _listView.y + _listView.height
        width: _listView.width
        listEnd: _page.pagedModel ? _page.pagedModel.listEnd : null
    }

    LoadFailedNote {
        id: _loadFailed

        objectName: "loadFailed"
        x: _listView.x + DpiSettings.scaling(11)
        y: _search.y + _search.height + DpiSettings.scaling(12)
        width: _listView.width - DpiSettings.scaling(22)
        // A later page that failed is told where the list ends instead.
        failed: _page.loadFailed && !(_page.pagedModel && _page.pagedModel.listEnd.failed)
    }

    FiltersFooter {
        id: _footer

        objectName: "footer"
        y: _page.height - height
        width: _page.width
        hasAnyFilter: _page.selectedCount > 0
        onResetClicked: _page.resetClicked()
        onApplyClicked: _page.applyClicked()
    }
}

import QtQuick
import "../Shared"
import "../UIKit"
import "../Features"
import "../Shared/periodpresets.js" as Presets

// Where the figures' period or shifts are chosen. The drawer only reports: the window applies
// a preset, opens the date picker or applies the ticked shifts.
BottomDrawer {
    id: _root

    property var shiftsModel
    property int selectedShiftsCount: 0
    property bool showShifts: false
    // The shifts the refresh could not read: the shift page says so over its empty list.
    property bool shiftsFailed: false
    // The present moment. A press reads it once, so both ends of a preset fall on the days of
    // one instant even when the press comes at midnight.
    property var currentTime: function () {
        return new Date()
    }

    // Today at midnight as the subtitles show it; moved on at every opening and while open.
    property date _today: new Date(0)

    readonly property int _shiftRowHeight: 65
    readonly property int _shiftPageFixedHeight: 208

    signal preparedPeriodSelected(var start, var end, var periodName)
    signal selectPeriodClicked
    signal shiftsSelectedClicked
    signal clearSelectedShiftsClicked

    // Always in the Russian locale: the interface is Russian whatever the system's locale.
    function formatDay(date) {
        return new Date(date).toLocaleString(Qt.locale("ru_RU"), "d MMMM")
    }

    function formatRange(start, end) {
        return formatDay(start) + " - " + formatDay(end)
    }

    function _clearShiftSearch() {
        _search.text = ""
        if (shiftsModel)
            shiftsModel.filterBySearch("")
    }

    function _choosePreset(days, periodName) {
        const now = currentTime() // qmllint disable
        preparedPeriodSelected(Utils.dateAtMidnight(days[0], now), Utils.dateAtMidnight(days[1], now), periodName)
    }

    function _presetSubtitle(days) {
        return formatRange(Utils.dateAtMidnight(days[0], _today), Utils.dateAtMidnight(days[1], _today))
    }

    function _refreshToday() {
        _today = Utils.dateAtMidnight(0, currentTime()) // qmllint disable
    }

    function _shiftRows() {
        const rows = shiftsModel ? Number(shiftsModel.rowCount()) : 0
        return isFinite(rows) ? Math.max(0, rows) : 0
    }

    // Worked out on a page change and a window resize only: a search keeps the height.
    function _fitHeight() {
        const available = parent ? parent.height : 0
        if (!showShifts) {
            height = available
            return
        }
        const wanted = DpiSettings.scaling(_shiftRows() * _shiftRowHeight + _shiftPageFixedHeight)
        height = Math.min(wanted, available)
    }

    title: showShifts ? qsTr("Выберите смены") : qsTr("Период")
    crossCloses: !showShifts
    crossCentred: true

    onCrossClicked: {
        if (showShifts) {
            showShifts = false
            _clearShiftSearch()
        }
    }
    // The shift view is shared with the shifts pick list, whose search may stand in it.
    onShowShiftsChanged: {
        if (showShifts && shiftsModel)
            shiftsModel.filterBySearch(_search.text)
        _fitHeight()
    }
    onParentChanged: _fitHeight()
    onAboutToShow: {
        _refreshToday()
        _fitHeight()
    }
    onClosed: {
        showShifts = false
        _clearShiftSearch()
    }
    Component.onCompleted: {
        _refreshToday()
        _fitHeight()
    }

    Behavior on height {
        NumberAnimation {
            duration: 200
        }
    }

    Connections {
        target: _root.parent
        ignoreUnknownSignals: true

        function onHeightChanged() {
            _root._fitHeight()
        }
    }

    // A sheet left open over midnight keeps its subtitles true.
    Timer {
        interval: 60000
        repeat: true
        running: _root.visible
        onTriggered: _root._refreshToday()
    }

    Column {
        id: _periodPage

        y: _root.header.y + _root.header.height + DpiSettings.scaling(12)
        width: _root.width
        visible: !_root.showShifts

        KPPeriodButton {
            objectName: "shiftsRow"
            width: _periodPage.width
            title: qsTr("Смены")
            subtitle: qsTr("Выбрать смены")
            isShowSroke: true
            onClicked: _root.showShifts = true
        }

        KPPeriodButton {
            objectName: "customRow"
            width: _periodPage.width
            title: qsTr("Задать свой")
            subtitle: qsTr("Другие даты")
            isShowSroke: true
            onClicked: _root.selectPeriodClicked()
        }

        KPPeriodButton {
            objectName: "yesterdayRow"
            width: _periodPage.width
            title: qsTr("Вчера")
            subtitle: _root.formatDay(Utils.dateAtMidnight(Presets.yesterday[0], _root._today))
            isShowSroke: true
            onClicked: _root._choosePreset(Presets.yesterday, qsTr("Вчера"))
        }

        KPPeriodButton {
            objectName: "weekRow"
            width: _periodPage.width
            title: qsTr("7 дней")
            subtitle: _root._presetSubtitle(Presets.week)
            isShowSroke: true
            onClicked: _root._choosePreset(Presets.week, qsTr("7 дней"))
        }

        KPPeriodButton {
            objectName: "monthRow"
            width: _periodPage.width
            title: qsTr("30 дней")
            subtitle: _root._presetSubtitle(Presets.month)
            isShowSroke: false
            onClicked: _root._choosePreset(Presets.month, qsTr("30 дней"))
        }
    }

    Item {
        id: _shiftPage

        y: _root.header.y + _root.header.height + DpiSettings.scaling(12)
        width: _root.width
        height: Math.max(0, _root.height - y)
        visible: _root.showShifts

        KPTextInput {
            id: _search

            objectName: "shiftSearch"
            x: DpiSettings.scaling(8)
            width: _shiftPage.width - DpiSettings.scaling(16)
            size: "s"
            fieldHeight: DpiSettings.scaling(40)
            placeholderText: qsTr("Номер смены, точка, адрес")
            beforeIcon: Theme.isDark ? "qrc:/icons/magnifier-white.svg" : "qrc:/icons/magnifier-gray.svg"
            onTextChanged: {
                if (_root.shiftsModel)
                    _root.shiftsModel.filterBySearch(text)
            }
        }

        SelectShiftView {
            id: _shiftView

            objectName: "shiftView"
            // Under the failure note, so the shifts kept from an earlier read stay readable.
            y: _shiftsFailedNote.visible ? _shiftsFailedNote.y + _shiftsFailedNote.height + DpiSettings.scaling(12) : _shiftsFailedNote.y
            width: _shiftPage.width
            height: Math.max(0, _shiftPage.height - y)
            // Rows only while the page is on show: the shift list is reset by every refresh.
            shiftsModel: _root.showShifts ? _root.shiftsModel : null
            selectedCount: _root.selectedShiftsCount
            onClearSelectedShiftCliked: _root.clearSelectedShiftsClicked()
            onShowClicked: _root.shiftsSelectedClicked()
        }

        LoadFailedNote {
            id: _shiftsFailedNote

            objectName: "shiftsLoadFailed"
            x: DpiSettings.scaling(16)
            y: _search.y + _search.height + DpiSettings.scaling(12)
            width: _shiftPage.width - DpiSettings.scaling(32)
            failed: _root.shiftsFailed
        }
    }
}

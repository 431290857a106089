import QtQuick
import QtQuick.Controls
import kp4Lib
import "../Shared"
import "../UIKit"
import "../Features"

// Every order filter at once. The chips live in the chip model for the whole run: a new one is
// pending until "Выбрать" applies them all; removing one and "Сбросить" act on the applied
// filters at once. The pick lists and the custom period open on the screen's own stack and
// come back as chips.
Page {
    id: _page

    // The present moment, for the presets and the custom period's calendar.
    property var currentTime: function () {
        return new Date()
    }
    readonly property var _chips: AppCore.selectedFiltersModel

    signal applyClicked
    signal closeClicked

    function refreshFilterState() {
        _chips.normalizeChipList()
        _chips.syncSelectionModels()
    }

    // The applied period stays; only the pending period and shift chips go.
    function resetPeriod() {
        _chips.removeFiltersOfType("period", false)
    }

    function removeChip(row) {
        _chips.removeSelectedFilter(_chips.selectionJsonByRow(row))
    }

    function apply() {
        _sections.commitAmountEdit()
        AppCore.aplySelectedFilters(_sections.appliedAmountFrom, _sections.appliedAmountTo, _sections.hasOrderAmountFilter)
        applyClicked()
    }

    function reset() {
        _sections.resetOrderAmount()
        _chips.resetFilters()
    }

    // The chip of a custom period: both days as local dates, titled by one date or by both.
    function customPeriodChip(startDate, endDate) {
        const start = PeriodDays.dayStart(new Date(startDate))
        const end = PeriodDays.dayEnd(new Date(endDate))
        const startText = Qt.formatDate(start, "dd.MM.yy")
        const endText = Qt.formatDate(end, "dd.MM.yy")
        return {
            "type": "period",
            "title": startText === endText ? startText : startText + "-" + endText,
            "data": {
                "start": Utils.formatDateToIso(start),
                "end": Utils.formatDateToIso(end)
            }
        }
    }

    function _replace(type, selections) {
        _chips.replaceFiltersOfType(type, selections)
        _stack.pop()
    }

    onVisibleChanged: {
        if (visible)
            refreshFilterState()
    }

    background: Rectangle {
        color: Theme.colorBackgroundPrimary
    }

    StackView {
        id: _stack

        objectName: "filtersStack"
        anchors.fill: parent
        initialItem: _mainFilterPage
    }

    Page {
        id: _mainFilterPage

        objectName: "mainFilterPage"
        visible: false

        background: Rectangle {
            color: Theme.colorBackgroundPrimary
        }

        FiltersHeader {
            id: _header

            width: _mainFilterPage.width
            title: qsTr("Фильтры")
            onCloseClicked: _page.closeClicked()
        }

        Flow {
            id: _flow

            objectName: "chipRow"
            x: DpiSettings.scaling(16)
            y: _header.height + DpiSettings.scaling(12)
            width: _mainFilterPage.width - DpiSettings.scaling(32)
            spacing: DpiSettings.scaling(8)
            visible: _repeater.count > 0

            Repeater {
                id: _repeater

                model: _page._chips

                KPFilterChip {
                    required property int index
                    required property string titleRole

                    text: titleRole
                    isSelected: true
                    _backgroundColor: Theme.colorBackgroundSecondary
                    onClicked: _page.removeChip(index) // qmllint disable unqualified
                }
            }
        }

        Flickable {
            id: _flickable

            objectName: "sectionsView"
            y: (_flow.visible ? _flow.y + _flow.height : _header.height) + DpiSettings.scaling(12)
            width: _mainFilterPage.width
            height: Math.max(0, _footer.y - y - DpiSettings.scaling(12))
            contentWidth: width
            contentHeight: _sections.implicitHeight + DpiSettings.scaling(12)
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            flickableDirection: Flickable.VerticalFlick

            FiltersContent {
                id: _sections

                objectName: "sections"
                width: _flickable.width
                currentTime: _page.currentTime
                paymentStatusModel: AppCore.env.paymentStatusFilterModel
                paymentMethodModel: AppCore.env.paymentMethodFilterModel
                orderSourceTypesModel: AppCore.env.sourceTypeFilterModel
                onShowFilterPointsClicked: _stack.push(_pointsFilterPage)
                onShowFilterPeriodClicked: _stack.push(_filterPeriodPage)
                onShowFilterShiftsClicked: _stack.push(_shiftsFilterPage)
                onShowFilterUsersClicked: _stack.push(_usersFilterPage)
                onShowFilterClientsClicked: _stack.push(_clientsFilterPage)
            }
        }

        FiltersFooter {
            id: _footer

            objectName: "footer"
            y: _mainFilterPage.height - height
            width: _mainFilterPage.width
            hasAnyFilter: _sections.hasAnyPendingFilter
            onApplyClicked: _page.apply()
            onResetClicked: _page.reset()
        }
    }

    PointsFilterPage {
        id: _pointsFilterPage

        visible: false
        onApplyClicked: _page._replace("point", AppCore.env.pointModel.buildFilterSelections())
        onCloseClicked: _stack.pop()
    }

    ShiftsFilterPage {
        id: _shiftsFilterPage

        visible: false
        onApplyClicked: _page._replace("shift", AppCore.env.shiftModel.buildFilterSelections())
        onCloseClicked: _stack.pop()
    }

    FilterPeriodPage {
        id: _filterPeriodPage

        visible: false
        currentTime: _page.currentTime
        onApplyClicked: _page._replace("period", [_page.customPeriodChip(_filterPeriodPage.calendarStartDate, _filterPeriodPage.calendarEndDate)])
        onCloseClicked: _stack.pop()
    }

    UsersFilterPage {
        id: _usersFilterPage

        visible: false
        onApplyClicked: _page._replace("user", AppCore.env.userModel.buildFilterSelections()) // qmllint disable
        onCloseClicked: _stack.pop()
    }

    ClientsFilterPage {
        id: _clientsFilterPage

        visible: false
        onApplyClicked: _page._replace("client", AppCore.env.clientModel.buildFilterSelections()) // qmllint disable
        onCloseClicked: _stack.pop()
    }
}

import QtQuick
import QtQuick.Controls
import kp4Lib
import "../Shared"
import "../UIKit"
import "../Features"

// A custom period for the order filters: the range calendar between the title bar and the
// footer. The page only holds the range; the filters screen reads it on `applyClicked`.
Page {
    id: _page

    property alias calendarStartDate: _view.startDate
    property alias calendarEndDate: _view.endDate
    readonly property bool hasSelectedRange: _view.hasSelectedRange
    property alias currentTime: _view.currentTime

    signal applyClicked
    signal closeClicked

    background: Rectangle {
        color: Theme.colorBackgroundPrimary
    }

    FiltersHeader {
        id: _header

        width: _page.width
        title: qsTr("Выберите даты")
        onCloseClicked: _page.closeClicked()
    }

    PeriodPickerView {
        id: _view

        objectName: "periodView"
        y: _header.height
        width: _page.width
        height: _page.height - y
        calendarInset: DpiSettings.scaling(8)
        calendarBottomGap: DpiSettings.scaling(32)
        minimumDate: PeriodDays.day(2000, 1, 1)
        applyText: qsTr("Выбрать")
        onRangeSelected: _page.applyClicked()
    }
}

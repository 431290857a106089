import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"
import "../Features"

// A custom period for the dashboard figures: the range calendar with "Показать", and "?" for
// the legend of the two end colours. The page only emits; the window applies the range.
Page {
    id: _page

    // Kept for the window, which clears it at every change of account; the page reads nothing
    // of it.
    property bool isValidShift: false
    property alias currentTime: _periodView.currentTime

    signal backClicked
    signal periodSelected(var start, var end)

    background: Rectangle {
        color: Theme.colorBackgroundPrimary
    }

    FiltersHeader {
        id: _header

        width: _page.width
        title: qsTr("Выберите даты")
        onCloseClicked: _page.backClicked()
    }

    Button {
        id: _helpButton

        objectName: "helpButton"
        x: _page.width - DpiSettings.scaling(84)
        y: DpiSettings.scaling(16)
        z: 1
        width: DpiSettings.scaling(32)
        height: DpiSettings.scaling(32)
        flat: true
        focusPolicy: Qt.NoFocus
        onClicked: _helpPopup.open()

        background: Rectangle {
            color: "transparent"
        }

        contentItem: Label {
            text: "?"
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: Theme.colorTextButton
            font.pixelSize: DpiSettings.scaling(20)
            font.bold: true
        }
    }

    PeriodPickerView {
        id: _periodView

        objectName: "periodView"
        y: _header.height
        width: _page.width
        height: _page.height - y
        onRangeSelected: (startDate, endDate) => _page.periodSelected(startDate, endDate)
    }

    PeriodLegendPopup {
        id: _helpPopup

        x: Math.max(DpiSettings.scaling(16), _helpButton.x + _helpButton.width - width)
        y: _header.height - DpiSettings.scaling(4)
    }
}

import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"

// What the two end colours of the range calendar mean; closes on Escape or a press outside.
Popup {
    id: _popup

    component LegendRow: Row {
        property alias color: _marker.color
        property alias text: _label.text

        spacing: DpiSettings.scaling(10)

        Rectangle {
            id: _marker

            y: (parent.height - height) / 2
            width: DpiSettings.scaling(16)
            height: width
            radius: width / 2
        }

        Label {
            id: _label

            height: DpiSettings.scaling(16)
            textFormat: Text.PlainText
            verticalAlignment: Text.AlignVCenter
            color: Theme.colorTextPrimary
            font.pixelSize: DpiSettings.scaling(16)
        }
    }

    width: DpiSettings.scaling(180)
    height: DpiSettings.scaling(75)
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    Overlay.modal: Rectangle {
        color: "#80000000"
    }

    background: Rectangle {
        color: Theme.colorBackgroundPrimary
        border.width: 1
        border.color: Theme.colorStrokeDark
        radius: DpiSettings.scaling(12)
    }

    contentItem: Item {
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            spacing: DpiSettings.scaling(18)

            LegendRow {
                objectName: "startLegend"
                color: Theme.colorBrand
                text: qsTr("Начало периода")
            }

            LegendRow {
                objectName: "endLegend"
                color: Theme.colorOrange
                text: qsTr("Конец периода")
            }
        }
    }
}

import QtQuick
import QtQuick.Controls
import "../Shared"

// On/off switch: a pill track as large as the control, green while on, and a knob that
// slides 2 px from either end.
Switch {
    id: _root

    property int borderRadius: DpiSettings.scaling(16)
    property int radius: DpiSettings.scaling(16)
    property color textColor: Theme.colorTextPrimary

    width: DpiSettings.scaling(36)
    height: DpiSettings.scaling(20)
    text: "Switch"

    indicator: Rectangle {
        x: _root.leftPadding
        y: _root.height / 2 - height / 2
        width: _root.width
        height: _root.height
        radius: _root.borderRadius
        color: _root.checked ? Theme.colorGreen : Theme.colorBackgroundLight

        Rectangle {
            x: _root.checked ? _root.width - width - 2 : 2
            y: _root.height / 2 - height / 2
            width: _root.radius
            height: _root.radius
            radius: _root.radius / 2
            color: Theme.colorIconButton

            Behavior on x {
                NumberAnimation {
                    duration: 100
                }
            }
        }
    }

    contentItem: Label {
        text: _root.text
        textFormat: Text.PlainText
        color: _root.textColor
        font.pixelSize: DpiSettings.scaling(14)
        verticalAlignment: Text.AlignVCenter
        leftPadding: _root.width + DpiSettings.scaling(8)
    }
}

import QtQuick
import QtQuick.Controls
import "../Shared"

// Check box with a rounded 20-unit box: brand-filled while checked (red in the error form).
CheckBox {
    id: _root

    property bool isError: false
    // The text item, for screens that style it further.
    readonly property Label labelItem: contentItem as Label

    font.pixelSize: DpiSettings.fontScaling(16)

    indicator: Rectangle {
        implicitWidth: DpiSettings.scaling(20)
        implicitHeight: DpiSettings.scaling(20)
        x: _root.leftPadding
        y: _root.height / 2 - height / 2
        radius: DpiSettings.scaling(4)
        color: _root.checked ? (_root.isError ? Theme.colorRed : Theme.colorBrand) : "transparent"
        border.width: 1.5
        border.color: _root.checked ? (_root.isError ? Theme.colorRed : Theme.colorBrand) : Theme.colorIconPrimary

        Image {
            x: DpiSettings.scaling(2)
            y: DpiSettings.scaling(2)
            width: DpiSettings.scaling(16)
            height: DpiSettings.scaling(16)
            sourceSize.width: width
            sourceSize.height: height
            source: "qrc:/icons/check-black.svg"
            visible: _root.checked
        }
    }

    contentItem: Label {
        text: _root.text
        textFormat: Text.PlainText
        font: _root.font
        color: Theme.colorTextPrimary
        verticalAlignment: Text.AlignVCenter
        leftPadding: _root.indicator.width + _root.spacing
    }
}

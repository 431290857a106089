import QtQuick
import QtQuick.Controls
import "../Shared"

// Shows "<title>: <value>" and offers two actions: open the picker (anywhere left of the
// icon) or, while a value other than the default is chosen, reset it (the cross).
Rectangle {
    id: _root

    property string filterTitle: ""
    property var filterDefaultValue
    property var filterValue: null
    property bool isDefaultValueSelected: !filterValue || filterDefaultValue === filterValue
    property int buttonHeight: DpiSettings.scaling(28)
    property int fontPixelSize: 12
    property bool isFillWidth: false

    signal selectFilterClicked
    signal resetFilterClicked

    height: buttonHeight
    width: isFillWidth ? (parent ? parent.width : 0) : _texts.width + _icon.width + DpiSettings.scaling(30)
    radius: DpiSettings.scaling(8)
    color: isDefaultValueSelected ? Theme.colorBackgroundBasic : Theme.colorBrand

    Row {
        id: _texts

        x: DpiSettings.scaling(16)
        y: _root.height / 2 - height / 2
        height: DpiSettings.scaling(16)
        spacing: DpiSettings.scaling(4)

        Label {
            height: parent.height
            verticalAlignment: Text.AlignVCenter
            text: "%1:".arg(_root.filterTitle)
            textFormat: Text.PlainText
            color: _root.isDefaultValueSelected ? Theme.colorTextSecondary : Theme.colorTextPrimary
            font.pixelSize: DpiSettings.fontScaling(_root.fontPixelSize)
            font.weight: Font.Normal
        }

        // Neither wrapped nor elided: in the full-width layout a long value runs under the icon.
        Label {
            id: _value

            objectName: "filterValue"
            height: parent.height
            verticalAlignment: Text.AlignVCenter
            text: _root.filterValue ? String(_root.filterValue) : (_root.filterDefaultValue === undefined || _root.filterDefaultValue === null ? "" : String(_root.filterDefaultValue))
            textFormat: Text.PlainText
            color: Theme.colorTextPrimary
            font.pixelSize: DpiSettings.fontScaling(_root.fontPixelSize)
            font.weight: Font.Normal
        }
    }

    Image {
        id: _icon

        x: _root.isFillWidth ? _root.width - width - DpiSettings.scaling(8) : _texts.x + _texts.width + DpiSettings.scaling(8)
        y: _root.height / 2 - height / 2
        width: DpiSettings.scaling(16)
        height: DpiSettings.scaling(16)
        sourceSize.width: width
        sourceSize.height: height
        source: _root.isDefaultValueSelected ? "qrc:/icons/down-gray.svg" : "qrc:/icons/close-white.svg"

        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: _root.isDefaultValueSelected ? _root.selectFilterClicked() : _root.resetFilterClicked()
        }
    }

    MouseArea {
        width: _icon.x
        height: _root.height
        cursorShape: Qt.PointingHandCursor
        onClicked: _root.selectFilterClicked()
    }
}

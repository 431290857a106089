import QtQuick
import QtQuick.Controls
import "../Shared"

// Chip of one filter choice: plain, selected (brand with a cross) or action (brand text).
// A selected chip reacts only to its cross, so a stray tap cannot drop the filter.
Item {
    id: _root

    property string text: ""
    property string iconSource: ""
    property bool isSelected: false
    property bool isAction: false
    property color _backgroundColor: Theme.colorBackgroundBasic

    readonly property bool _showCross: isSelected && !isAction
    readonly property color _chipColor: !isAction && isSelected ? Theme.colorBrand : _backgroundColor
    readonly property color _textColor: isAction ? Theme.colorBrand : isSelected ? Theme.colorTextButton : Theme.colorTextPrimary

    signal clicked

    implicitHeight: DpiSettings.scaling(28)
    implicitWidth: _row.width + DpiSettings.scaling(24)

    Rectangle {
        anchors.fill: parent
        radius: DpiSettings.scaling(8)
        color: _root._chipColor
    }

    Row {
        id: _row

        x: (_root.width - width) / 2
        y: (_root.height - height) / 2
        spacing: DpiSettings.scaling(6)

        Image {
            anchors.verticalCenter: parent.verticalCenter
            width: DpiSettings.scaling(16)
            height: DpiSettings.scaling(16)
            sourceSize.width: width
            sourceSize.height: height
            source: _root.iconSource
            visible: _root.iconSource !== ""
        }

        Label {
            anchors.verticalCenter: parent.verticalCenter
            text: _root.text
            textFormat: Text.PlainText
            color: _root._textColor
            font.pixelSize: DpiSettings.fontScaling(14)
            font.weight: Font.Normal
        }

        Image {
            id: _cross

            anchors.verticalCenter: parent.verticalCenter
            z: 1
            width: DpiSettings.scaling(16)
            height: DpiSettings.scaling(16)
            sourceSize.width: width
            sourceSize.height: height
            source: "qrc:/icons/close-white.svg"
            visible: _root._showCross

            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: _root.clicked()
            }
        }
    }

    MouseArea {
        anchors.fill: parent
        enabled: !_root.isSelected
        cursorShape: Qt.PointingHandCursor
        onClicked: _root.clicked()
    }
}

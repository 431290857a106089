import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"

// An answer option of a question card: its label and, when there is one, a description in a
// second, smaller line; highlighted while ticked. Single and multiple choice look alike.
Rectangle {
    id: _root

    property string label: ""
    property string description: ""
    property bool ticked: false
    property real maxWidth: 0

    readonly property real _textWidth: Math.max(0, maxWidth - DpiSettings.scaling(24))

    signal clicked

    width: Math.min(_texts.width + DpiSettings.scaling(24), maxWidth)
    height: _texts.height + DpiSettings.scaling(14)
    radius: DpiSettings.scaling(10)
    color: _root.ticked ? Theme.colorSelected : Theme.colorBackgroundPrimary
    border.width: 1
    border.color: _root.ticked ? Theme.colorBrand : Theme.colorStrokeDark

    Column {
        id: _texts

        x: DpiSettings.scaling(12)
        y: _root.height / 2 - height / 2
        spacing: DpiSettings.scaling(2)

        Label {
            width: Math.min(implicitWidth, _root._textWidth)
            text: _root.label
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: Theme.colorTextPrimary
            font.pixelSize: DpiSettings.fontScaling(14)
        }

        Label {
            width: Math.min(implicitWidth, _root._textWidth)
            visible: _root.description !== ""
            text: _root.description
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: Theme.colorTextSecondary
            font.pixelSize: DpiSettings.fontScaling(12)
        }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: _root.clicked()
    }
}

import QtQuick
import QtQuick.Controls
import "../Shared"

// A row of the filter sections that leads to a pick list: the title at the left, the value
// and a forward arrow at the right; a tap anywhere on it is one `clicked`.
Item {
    id: _root

    property string title: ""
    property string value: qsTr("Все")

    signal clicked

    width: parent ? parent.width : 0
    height: DpiSettings.scaling(44)

    Label {
        objectName: "title"
        x: DpiSettings.scaling(16)
        width: Math.max(0, _value.x - x - DpiSettings.scaling(8))
        height: _root.height
        text: _root.title
        textFormat: Text.PlainText
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
        color: Theme.colorTextPrimary
        font.pixelSize: DpiSettings.fontScaling(16)
        font.weight: Font.DemiBold
    }

    Row {
        id: _value

        x: _root.width - width - DpiSettings.scaling(8)
        height: _root.height
        spacing: DpiSettings.scaling(4)

        Label {
            objectName: "value"
            height: _root.height
            text: _root.value
            textFormat: Text.PlainText
            verticalAlignment: Text.AlignVCenter
            color: Theme.colorTextPrimary
            font.pixelSize: DpiSettings.fontScaling(14)
        }

        Image {
            objectName: "arrow"
            y: (_root.height - height) / 2
            width: DpiSettings.scaling(16)
            height: DpiSettings.scaling(16)
            sourceSize.width: width
            sourceSize.height: height
            source: Theme.isDark ? "qrc:/icons/arrow-forward-light.svg" : "qrc:/icons/arrow-forward-dark.svg"
        }
    }

    Rectangle {
        y: _root.height - height
        width: _root.width
        height: 1
        color: Theme.colorStrokeDark
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: _root.clicked()
    }
}

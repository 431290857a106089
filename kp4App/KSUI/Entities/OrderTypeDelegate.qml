import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"

// An order type in its drawer: its icon, the title and its tick; the whole row takes the tap.
Item {
    id: _root

    property bool isSelected: false
    property string sourceTypeKey: ""
    property string title: ""
    readonly property string iconSource: {
        const names = {
            "self": "cafe",
            "delivery": "fastdelivery",
            "pickup": "pickup"
        }
        const name = names.hasOwnProperty(sourceTypeKey) ? names[sourceTypeKey] : ""
        return name === "" ? "" : "qrc:/icons/" + name + (Theme.isDark ? "-white.svg" : "-gray.svg")
    }

    signal typeClicked

    width: parent ? parent.width : 0
    height: DpiSettings.scaling(36)

    Image {
        y: (_root.height - height) / 2
        width: DpiSettings.scaling(16)
        height: DpiSettings.scaling(16)
        sourceSize.width: width
        sourceSize.height: height
        source: _root.iconSource
        visible: _root.iconSource !== ""
    }

    Label {
        objectName: "typeTitle"
        x: DpiSettings.scaling(24)
        width: _root.width - DpiSettings.scaling(64)
        height: _root.height
        text: _root.title
        textFormat: Text.PlainText
        color: Theme.colorTextPrimary
        font.pixelSize: DpiSettings.fontScaling(16)
        font.weight: Font.Normal
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    FilterRowTail {
        anchors.fill: parent
        isSelected: _root.isSelected
        onClicked: _root.typeClicked()
    }
}

import QtQuick
import QtQuick.Controls
import "../Shared"

// Delegate chip of a horizontal list; the list's current entry gets a brand border. The chip
// only reports clicks: its list moves the current index.
Item {
    id: _root

    property string statusName: ""
    property int count: -1
    property color color: "transparent"
    property bool isCurrentItem: ListView.isCurrentItem
    property int chipId: -1
    property var uuid: undefined
    property var typeName: undefined
    property bool isShowStatusColor: true

    readonly property bool _hasDot: !Qt.colorEqual(color, "transparent")

    signal clicked

    height: ListView.view ? ListView.view.height : 0
    width: _row.width + 2 * DpiSettings.scaling(16)

    Rectangle {
        anchors.fill: parent
        color: Theme.colorSelected
        radius: DpiSettings.scaling(12)
        border.width: DpiSettings.scaling(2)
        border.color: _root.isCurrentItem ? Theme.colorBrand : "transparent"
    }

    Row {
        id: _row

        x: DpiSettings.scaling(16)
        height: _root.height
        spacing: DpiSettings.scaling(8)

        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: DpiSettings.scaling(8)
            height: DpiSettings.scaling(8)
            radius: width / 2
            color: _root.color
            visible: _root._hasDot
        }

        Label {
            anchors.verticalCenter: parent.verticalCenter
            text: "%1%2".arg(_root.statusName).arg(_root.count > -1 ? " " + _root.count : "")
            textFormat: Text.PlainText
            color: Theme.colorTextPrimary
            font.pixelSize: DpiSettings.scaling(16)
            font.weight: Font.DemiBold
        }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: _root.clicked()
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import "../Shared"

// Bottom tab bar of the main page. It only highlights and reports; the page switches tabs.
Rectangle {
    id: _root

    property var model: []
    property alias currentIndex: _list.currentIndex

    signal navigationClicked(int n)

    width: parent ? parent.width : 0
    height: DpiSettings.scaling(52)
    color: Theme.colorBackgroundBasic

    ListView {
        id: _list

        x: DpiSettings.scaling(4)
        y: DpiSettings.scaling(4)
        width: _root.width - DpiSettings.scaling(8)
        height: _root.height - DpiSettings.scaling(8)
        orientation: ListView.Horizontal
        spacing: DpiSettings.scaling(4)
        interactive: false
        clip: true
        highlightFollowsCurrentItem: false
        model: _root.model

        delegate: Rectangle {
            id: _tab

            required property var modelData
            required property int index

            readonly property bool isCurrent: ListView.isCurrentItem
            readonly property bool hasActiveIcon: (modelData.iconActive ?? "") !== ""

            width: _list.width / Math.max(1, _list.count) - DpiSettings.scaling(4)
            height: DpiSettings.scaling(44)
            radius: DpiSettings.scaling(8)
            color: isCurrent ? Theme.colorBackgroundPrimary : "transparent"

            Column {
                x: DpiSettings.scaling(4)
                y: DpiSettings.scaling(4)
                width: _tab.width - DpiSettings.scaling(8)
                spacing: DpiSettings.scaling(4)

                // The tinted copy lies over the icon itself, which gives the bar's icons
                // their weight.
                Item {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: DpiSettings.scaling(20)
                    height: DpiSettings.scaling(20)

                    Image {
                        id: _icon

                        anchors.fill: parent
                        sourceSize.width: width
                        sourceSize.height: height
                        source: _tab.isCurrent && _tab.hasActiveIcon ? _tab.modelData.iconActive : _tab.modelData.icon
                    }

                    TintedIcon {
                        anchors.fill: parent
                        source: _icon.source
                        tint: _tab.isCurrent && !_tab.hasActiveIcon ? Theme.colorBrand : "transparent"
                    }
                }

                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    height: DpiSettings.scaling(16)
                    verticalAlignment: Text.AlignVCenter
                    text: _tab.modelData.title
                    textFormat: Text.PlainText
                    font.pixelSize: DpiSettings.scaling(10)
                    font.weight: Font.Normal
                    color: _tab.isCurrent ? Theme.colorBrand : Theme.colorTextSecondary
                }
            }

            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: {
                    _list.currentIndex = _tab.index
                    _root.navigationClicked(_tab.index)
                }
            }
        }
    }
}

import QtQuick
import QtQuick.Controls
import kp4App

// Every icon at 24 px, each on the page colour and on the opposite tile, so white and grey
// drawings can be judged in both themes.
Item {
    id: _page

    property var iconUrls: []

    Grid {
        x: 6
        y: 6
        columns: 6
        rowSpacing: 2
        columnSpacing: 2

        Repeater {
            model: _page.iconUrls

            Rectangle {
                id: _cell

                required property string modelData

                width: 58
                height: 60
                radius: 6
                color: Theme.colorBackgroundBasic

                Row {
                    y: 6
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 4

                    Image {
                        width: 24
                        height: 24
                        sourceSize.width: 24
                        sourceSize.height: 24
                        source: _cell.modelData
                    }

                    Rectangle {
                        width: 24
                        height: 24
                        radius: 4
                        color: Theme.isDark ? "#EFEFEF" : "#252525"

                        Image {
                            anchors.fill: parent
                            sourceSize.width: 24
                            sourceSize.height: 24
                            source: _cell.modelData
                        }
                    }
                }

                Label {
                    y: 34
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WrapAnywhere
                    maximumLineCount: 2
                    text: _cell.modelData.replace("qrc:/icons/", "").replace(".svg", "")
                    color: Theme.colorTextSecondary
                    font.pixelSize: 8
                }
            }
        }
    }
}

import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"

// A report card of the reports tab: icon tile, title over subtitle, forward arrow.
Rectangle {
    id: _delegate

    property color iconColor: Theme.colorBackgroundAdditive
    property string iconSource: ""
    property string title: ""
    property string subtitle: ""

    signal clicked

    height: DpiSettings.scaling(76)
    radius: DpiSettings.scaling(12)
    color: Theme.colorBackgroundBasic

    Row {
        id: _row

        x: DpiSettings.scaling(12)
        width: _delegate.width - DpiSettings.scaling(24)
        anchors.verticalCenter: parent.verticalCenter
        spacing: DpiSettings.scaling(12)

        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: DpiSettings.scaling(40)
            height: DpiSettings.scaling(40)
            radius: DpiSettings.scaling(10)
            color: _delegate.iconColor

            Image {
                anchors.centerIn: parent
                width: DpiSettings.scaling(24)
                height: DpiSettings.scaling(24)
                sourceSize.width: width
                sourceSize.height: height
                source: _delegate.iconSource
            }
        }

        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: _row.width - DpiSettings.scaling(40 + 28 + 24)
            spacing: DpiSettings.scaling(4)

            Label {
                objectName: "menuTitle"
                width: parent.width
                elide: Text.ElideRight
                text: _delegate.title
                textFormat: Text.PlainText
                color: Theme.colorTextPrimary
                font.pixelSize: DpiSettings.scaling(16)
                font.weight: Font.DemiBold
            }

            Label {
                objectName: "menuSubtitle"
                width: parent.width
                elide: Text.ElideRight
                text: _delegate.subtitle
                textFormat: Text.PlainText
                color: Theme.colorTextSecondary
                font.pixelSize: DpiSettings.scaling(13)
                font.weight: Font.Normal
            }
        }
    }

    Image {
        objectName: "menuArrow"
        x: _delegate.width - width - DpiSettings.scaling(16)
        anchors.verticalCenter: parent.verticalCenter
        width: DpiSettings.scaling(20)
        height: DpiSettings.scaling(20)
        sourceSize.width: width
        sourceSize.height: height
        source: Theme.isDark ? "qrc:/icons/arrow-forward-light.svg" : "qrc:/icons/arrow-forward-dark.svg"
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: _delegate.clicked()
    }
}

import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"
import "../Features"

// A menu row: tinted icon, label, an optional red count and the forward arrow. The row leaves
// its width to its user; the whole row takes the tap.
Rectangle {
    id: _delegate

    property color iconColor: Theme.colorIconPrimary
    property string iconSource: ""
    property int notificationsCount: 0
    property string text: ""

    signal clicked

    height: DpiSettings.scaling(48)
    radius: DpiSettings.scaling(8)
    color: Theme.colorBackgroundBasic

    Row {
        x: DpiSettings.scaling(12)
        y: DpiSettings.scaling(12)
        width: _delegate.width - DpiSettings.scaling(24)
        height: DpiSettings.scaling(24)
        spacing: DpiSettings.scaling(16)

        TintedIcon {
            objectName: "serviceIcon"
            anchors.verticalCenter: parent.verticalCenter
            width: DpiSettings.scaling(20)
            height: DpiSettings.scaling(20)
            source: _delegate.iconSource
            tint: _delegate.iconColor
        }

        Label {
            objectName: "serviceText"
            anchors.verticalCenter: parent.verticalCenter
            height: DpiSettings.scaling(20)
            text: _delegate.text
            textFormat: Text.PlainText
            color: Theme.colorTextPrimary
            font.pixelSize: DpiSettings.scaling(16)
            font.weight: Font.DemiBold
            verticalAlignment: Text.AlignVCenter
        }
    }

    Badge {
        objectName: "serviceCount"
        x: _delegate.width - DpiSettings.scaling(72)
        anchors.verticalCenter: parent.verticalCenter
        width: DpiSettings.scaling(24)
        height: DpiSettings.scaling(20)
        radius: DpiSettings.scaling(32)
        visible: _delegate.notificationsCount !== 0
        bubbleColor: Theme.colorRed
        text: String(_delegate.notificationsCount)
        textColor: Theme.colorTextButton
        fontSize: DpiSettings.scaling(12)
        fontWeight: Font.Normal
    }

    Image {
        objectName: "serviceArrow"
        x: _delegate.width - DpiSettings.scaling(32)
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

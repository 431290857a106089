import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"

// An account: its domain over its user name, with a check mark (the signed-in one) or a
// forward arrow. The row leaves its width to its user and takes the tap as a whole.
Rectangle {
    id: _delegate

    property string accountName: ""
    property string accountMail: ""
    property string arrowIcon: Theme.isDark ? "qrc:/icons/arrow-forward-light.svg" : "qrc:/icons/arrow-forward-dark.svg"
    property string checkIcon: Theme.isDark ? "qrc:/icons/check-white.svg" : "qrc:/icons/check-gray.svg"
    property bool isCurrent: true
    property bool visibleImage: true

    signal accountClicked

    height: DpiSettings.scaling(80)
    color: Theme.colorBackgroundPrimary

    Column {
        anchors.verticalCenter: parent.verticalCenter
        width: _delegate.width - DpiSettings.scaling(48)
        spacing: DpiSettings.scaling(2)

        Label {
            objectName: "accountName"
            width: parent.width
            text: _delegate.accountName
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: Theme.colorTextPrimary
            font.pixelSize: DpiSettings.scaling(16)
            font.weight: Font.Normal
        }

        Label {
            objectName: "accountMail"
            width: parent.width
            text: _delegate.accountMail
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: Theme.colorTextSecondary
            font.pixelSize: DpiSettings.scaling(14)
            font.weight: Font.Normal
        }
    }

    Image {
        objectName: "accountIcon"
        x: _delegate.width - width - DpiSettings.scaling(12)
        anchors.verticalCenter: parent.verticalCenter
        width: DpiSettings.scaling(24)
        height: DpiSettings.scaling(24)
        sourceSize.width: width
        sourceSize.height: height
        visible: _delegate.visibleImage
        source: _delegate.isCurrent ? _delegate.checkIcon : _delegate.arrowIcon
    }

    KPDivider {
        y: _delegate.height - height
        width: _delegate.width
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: _delegate.accountClicked()
    }
}

import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"

// One category of the remains page; a tap opens its goods.
Rectangle {
    id: _root

    property var categoryName

    signal categoryClicked

    height: DpiSettings.scaling(44)
    radius: DpiSettings.scaling(8)
    color: Theme.colorBackgroundSecondary

    Label {
        x: DpiSettings.scaling(16)
        y: DpiSettings.scaling(12)
        // A long name stops short of the arrow.
        width: Math.min(implicitWidth, _root.width - DpiSettings.scaling(48))
        elide: Text.ElideRight
        text: _root.categoryName === undefined || _root.categoryName === null ? "" : String(_root.categoryName)
        textFormat: Text.PlainText
        color: Theme.colorTextPrimary
        font.pixelSize: DpiSettings.scaling(14)
    }

    Image {
        x: _root.width - DpiSettings.scaling(24)
        anchors.verticalCenter: parent.verticalCenter
        width: DpiSettings.scaling(12)
        height: DpiSettings.scaling(12)
        sourceSize.width: width
        sourceSize.height: height
        source: Theme.isDark ? "qrc:/icons/arrow-forward-light.svg" : "qrc:/icons/arrow-forward-dark.svg"
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: _root.categoryClicked()
    }
}

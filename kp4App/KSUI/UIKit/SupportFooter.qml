import QtQuick
import QtQuick.Controls
import "../Shared"

// Support contacts and the version line at the bottom of the sign-in, account and settings
// pages. It only reports taps; the page opens the links.
Column {
    id: _root

    property string supportPhone: ""
    property string supportUrl: ""
    property string optionText: ""
    property string appVersion: ""

    readonly property bool _hasOption: optionText.trim() !== ""

    signal phoneClicked
    signal urlClicked
    signal optionTextClicked

    width: parent ? parent.width - DpiSettings.scaling(32) : 0
    spacing: 0

    Row {
        x: _root.width / 2 - width / 2

        TextButton {
            type: "clear"
            size: "s"
            fontWeight: Font.Normal
            text: _root.supportPhone
            onClicked: _root.phoneClicked()
        }

        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: DpiSettings.scaling(1)
            height: DpiSettings.scaling(14)
            color: Theme.colorBrand
        }

        TextButton {
            type: "clear"
            size: "s"
            fontWeight: Font.Normal
            text: _root.supportUrl
            onClicked: _root.urlClicked()
        }
    }

    Label {
        x: _root.width / 2 - width / 2
        visible: _root._hasOption
        text: _root.optionText
        textFormat: Text.PlainText
        font.pixelSize: DpiSettings.scaling(14)
        font.weight: Font.Normal
        font.underline: true
        color: _optionArea.pressed ? Theme.colorBrandDark : Theme.colorBrand

        MouseArea {
            id: _optionArea

            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: _root.optionTextClicked()
        }
    }

    Item {
        width: DpiSettings.scaling(12)
        height: DpiSettings.scaling(12)
        visible: _root._hasOption
    }

    Label {
        x: _root.width / 2 - width / 2
        text: qsTr("Версия приложения %1").arg(_root.appVersion)
        textFormat: Text.PlainText
        color: Theme.colorIconSecondary
        font.pixelSize: DpiSettings.scaling(10)
        font.weight: Font.Normal
    }
}

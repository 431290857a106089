import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"

// One operation of a plan: a badge naming its kind in Russian (an unknown kind as it came)
// and the operation's text beside it.
Item {
    id: _root

    property string kind: ""
    property string text: ""

    // Only these three are known: any other value, even one a script object inherits
    // ("toString"), is shown as it came.
    readonly property var _known: kind === "create" ? { text: qsTr("создать"), color: Theme.colorGreenLightest }
                                                    : kind === "update" ? { text: qsTr("изменить"), color: Theme.colorBrandLightest }
                                                                        : kind === "delete" ? { text: qsTr("удалить"), color: Theme.colorRedLightest } : null

    height: Math.max(_badge.height, _text.height)

    Rectangle {
        id: _badge

        y: _root.height / 2 - height / 2
        width: _badgeText.width + DpiSettings.scaling(12)
        height: DpiSettings.scaling(20)
        radius: DpiSettings.scaling(6)
        color: _root._known ? _root._known.color : Theme.colorBrandLightest

        Label {
            id: _badgeText

            x: DpiSettings.scaling(6)
            y: _badge.height / 2 - height / 2
            text: _root._known ? _root._known.text : _root.kind
            textFormat: Text.PlainText
            color: Theme.colorTextDark
            font.pixelSize: DpiSettings.fontScaling(11)
        }
    }

    Label {
        id: _text

        x: _badge.width + DpiSettings.scaling(8)
        y: _root.height / 2 - height / 2
        width: _root.width - x
        text: _root.text
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        color: Theme.colorTextPrimary
        font.pixelSize: DpiSettings.fontScaling(13)
    }
}

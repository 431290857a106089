import QtQuick
import QtQuick.Controls
import "../Shared"

// Notification marker: a red pill with the count ("label") or a small red dot ("dot").
Loader {
    id: _root

    property int points: 0
    property string type: "label"

    visible: points > 0
    sourceComponent: type === "dot" ? _dot : _label

    // The loader creates these components in a context of its own, where Qt 6.4 cannot create
    // bound components; the outer ids resolve through the document's context.
    Component {
        id: _label

        Label {
            id: _text

            text: _root.points > 99 ? "99+" : String(_root.points) // qmllint disable unqualified
            textFormat: Text.PlainText
            color: Theme.colorTextButton
            font.pixelSize: DpiSettings.scaling(8)
            font.weight: Font.DemiBold
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            leftPadding: DpiSettings.scaling(5)
            rightPadding: 0
            topPadding: DpiSettings.scaling(1)
            bottomPadding: DpiSettings.scaling(5)

            background: Rectangle {
                x: 0
                y: 0
                width: _text.contentWidth + DpiSettings.scaling(10)
                height: _text.contentHeight + DpiSettings.scaling(2)
                radius: height / 2
                color: Theme.colorRed
                border.width: DpiSettings.scaling(1)
                border.color: Theme.colorTextButton
            }
        }
    }

    Component {
        id: _dot

        Image {
            width: DpiSettings.scaling(10)
            height: DpiSettings.scaling(10)
            sourceSize.width: width
            sourceSize.height: height
            source: "qrc:/icons/notification-dot-red-balck.svg"
        }
    }
}

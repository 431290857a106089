import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"

// One line of an expanded order card's panel: a caption at the left, a value (and, for
// money, its currency label) at the right, a divider under it unless it is the panel's last
// line. A line that is a reference takes taps; any other line lets them through to the card.
Item {
    id: _root

    property string leftLabel: ""
    property string rightLabel: ""
    property string currency: ""
    property bool isReference: false
    property bool showDivider: true

    signal clicked

    height: DpiSettings.scaling(28)

    Label {
        id: _caption

        objectName: "caption"
        height: _root.height
        verticalAlignment: Text.AlignVCenter
        text: _root.leftLabel
        textFormat: Text.PlainText
        color: Theme.colorTextSecondary
        font.pixelSize: DpiSettings.fontScaling(14)
    }

    // A long value (a guest's, a waiter's, a hall's name from the server) is elided short of
    // the caption.
    Row {
        id: _valueGroup

        anchors.right: _root.right
        height: _root.height
        spacing: DpiSettings.scaling(2)

        Label {
            objectName: "value"
            width: Math.max(0, Math.min(implicitWidth, _root.width - _caption.implicitWidth - DpiSettings.scaling(8) - _currency.width - _valueGroup.spacing))
            height: _root.height
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
            text: _root.rightLabel
            textFormat: Text.PlainText
            color: _root.isReference ? Theme.colorBrand : Theme.colorTextPrimary
            font.pixelSize: DpiSettings.fontScaling(14)
            font.weight: Font.DemiBold
        }

        Label {
            id: _currency

            objectName: "currency"
            height: _root.height
            verticalAlignment: Text.AlignVCenter
            text: _root.currency
            textFormat: Text.PlainText
            color: Theme.colorTextSecondary
            font.pixelSize: DpiSettings.fontScaling(14)
        }
    }

    KPDivider {
        anchors.bottom: _root.bottom
        width: _root.width
        color: Theme.colorStrokeLight
        visible: _root.showDivider
    }

    MouseArea {
        objectName: "referenceArea"
        anchors.fill: _root
        enabled: _root.isReference
        cursorShape: _root.isReference ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: _root.clicked()
    }
}

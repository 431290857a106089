import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"

// One entry of the cash-register journal: a tile coloured by its type, title and time, the
// amount with its sign and colour by type, and the comment under a rule when there is one.
Rectangle {
    id: _delegate

    property string comment: ""
    property string currency: ""
    property var date
    property string name: ""
    property string type: ""
    property int value: 0

    readonly property bool _hasComment: comment !== ""
    readonly property var _look: ({
        "replenishment": { "tile": Theme.colorGreen, "icon": "qrc:/icons/income-arrow-white.svg", "sign": "+", "amount": Theme.colorGreen },
        "expense": { "tile": Theme.colorRed, "icon": "qrc:/icons/consumption-arrow-white.svg", "sign": "-", "amount": Theme.colorRed },
        "shiftOpen": { "tile": Theme.colorGreen, "icon": "qrc:/icons/clock-begin-white.svg", "sign": "", "amount": Theme.colorTextPrimary },
        "shiftClosed": { "tile": Theme.colorRed, "icon": "qrc:/icons/clock-end-white.svg", "sign": "", "amount": Theme.colorTextPrimary }
    })
    // An unknown type gets a neutral tile without an icon and an unsigned amount.
    readonly property var _typeLook: _look.hasOwnProperty(type) ? _look[type] : { "tile": Theme.colorBackgroundAdditive, "icon": "", "sign": "", "amount": Theme.colorTextPrimary }

    function timeText(value) {
        const when = value instanceof Date ? value : new Date(value)
        return isNaN(when.getTime()) ? "" : Qt.formatTime(when, "hh:mm")
    }

    height: _hasComment ? DpiSettings.scaling(84) + _commentLabel.height : DpiSettings.scaling(64)
    radius: DpiSettings.scaling(8)
    color: Theme.colorBackgroundSecondary

    Row {
        x: DpiSettings.scaling(8)
        y: DpiSettings.scaling(12)
        height: DpiSettings.scaling(40)
        spacing: DpiSettings.scaling(12)

        Rectangle {
            objectName: "typeTile"
            width: DpiSettings.scaling(40)
            height: DpiSettings.scaling(40)
            radius: DpiSettings.scaling(12)
            color: _delegate._typeLook.tile

            Image {
                anchors.centerIn: parent
                width: DpiSettings.scaling(18)
                height: DpiSettings.scaling(18)
                sourceSize.width: width
                sourceSize.height: height
                source: _delegate._typeLook.icon
                visible: source !== ""
            }
        }

        Column {
            width: Math.min(DpiSettings.scaling(210), _amount.x - x - DpiSettings.scaling(20))
            spacing: DpiSettings.scaling(4)

            Label {
                objectName: "transactionName"
                width: parent.width
                height: DpiSettings.scaling(20)
                text: _delegate.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Theme.colorTextPrimary
                font.pixelSize: DpiSettings.scaling(14)
                verticalAlignment: Text.AlignVCenter
            }

            Label {
                objectName: "transactionTime"
                width: parent.width
                height: DpiSettings.scaling(16)
                text: _delegate.timeText(_delegate.date)
                textFormat: Text.PlainText
                color: Theme.colorTextSecondary
                font.pixelSize: DpiSettings.scaling(12)
                verticalAlignment: Text.AlignVCenter
            }
        }
    }

    Label {
        id: _amount

        objectName: "transactionAmount"
        x: _delegate.width - implicitWidth - DpiSettings.scaling(8)
        y: DpiSettings.scaling(12)
        height: DpiSettings.scaling(18)
        rightPadding: DpiSettings.scaling(14)
        text: _delegate._typeLook.sign + Utils.formatMoney(_delegate.value)
        textFormat: Text.PlainText
        color: _delegate._typeLook.amount
        font.pixelSize: DpiSettings.scaling(14)
        font.weight: Font.DemiBold
        verticalAlignment: Text.AlignVCenter

        Label {
            width: parent.width
            height: parent.height
            horizontalAlignment: Text.AlignRight
            verticalAlignment: Text.AlignVCenter
            text: _delegate.currency
            textFormat: Text.PlainText
            color: Theme.colorTextDisable
            font.pixelSize: DpiSettings.scaling(14)
            font.weight: Font.DemiBold
        }
    }

    Rectangle {
        x: DpiSettings.scaling(8)
        y: DpiSettings.scaling(60)
        width: _delegate.width - DpiSettings.scaling(16)
        height: 1
        color: Theme.colorStrokeDark
        visible: _delegate._hasComment
    }

    Label {
        id: _commentLabel

        objectName: "transactionComment"
        x: DpiSettings.scaling(8)
        y: DpiSettings.scaling(68)
        width: _delegate.width - DpiSettings.scaling(16)
        height: Math.min(implicitHeight, DpiSettings.scaling(68))
        visible: _delegate._hasComment
        text: _delegate.comment
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        maximumLineCount: 2
        elide: Text.ElideRight
        color: Theme.colorTextSecondary
        font.pixelSize: DpiSettings.scaling(12)
    }
}

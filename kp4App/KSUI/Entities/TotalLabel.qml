import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"

// The "Итого:" line of the warehouse screens: the caption at the left and the amount with the
// currency at the right. A total that could not be read says so in place of the amount, so it
// never passes for a stock or a list worth nothing; a total that is no number (amounts out of
// range summed to infinity or NaN) shows what the money formatter makes of it, its failure
// text. Its users make it 52 high; the labels take the top 20.
Item {
    id: _totalLabel

    property string currency: "₽"
    property real value: 0
    property bool isFailed: false
    property string failedText: qsTr("Не удалось загрузить")
    readonly property bool _showsFailure: isFailed || !isFinite(value)

    Label {
        id: _caption

        height: DpiSettings.scaling(20)
        verticalAlignment: Text.AlignVCenter
        text: qsTr("Итого:")
        textFormat: Text.PlainText
        color: Theme.colorTextPrimary
        font.pixelSize: DpiSettings.scaling(16)
        font.weight: Font.DemiBold
    }

    Label {
        id: _amount

        objectName: "totalAmount"
        x: _totalLabel.width - width - DpiSettings.scaling(16)
        width: implicitWidth
        height: DpiSettings.scaling(20)
        rightPadding: DpiSettings.scaling(16)
        verticalAlignment: Text.AlignVCenter
        visible: !_totalLabel._showsFailure
        text: Utils.formatMoney(_totalLabel.value)
        textFormat: Text.PlainText
        color: Theme.colorTextPrimary
        font.pixelSize: DpiSettings.scaling(16)
        font.weight: Font.DemiBold

        Label {
            objectName: "totalCurrency"
            width: _amount.width
            horizontalAlignment: Text.AlignRight
            text: _totalLabel.currency
            textFormat: Text.PlainText
            color: Theme.colorTextSecondary
            font.pixelSize: DpiSettings.scaling(16)
            font.weight: Font.DemiBold
        }
    }

    Label {
        objectName: "totalFailed"
        anchors.right: parent.right
        anchors.rightMargin: DpiSettings.scaling(16)
        width: Math.min(implicitWidth, _totalLabel.width - _caption.width - DpiSettings.scaling(32))
        height: DpiSettings.scaling(20)
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        visible: _totalLabel._showsFailure
        text: _totalLabel.isFailed ? _totalLabel.failedText : Utils.formatMoney(_totalLabel.value)
        textFormat: Text.PlainText
        color: Theme.colorRed
        font.pixelSize: DpiSettings.scaling(14)
        font.weight: Font.Normal
    }
}

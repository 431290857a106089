import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"

// The general information of an expanded order card: guest, waiter, hall, table, the
// opening and closing times (already formatted by the card) and the comment. Only lines with
// a value are shown; the guest's line is a link while `hasClient` holds.
OrderInfoPanel {
    id: _root

    property string clientName: ""
    property string waiterName: ""
    property string hallName: ""
    property string tableName: ""
    property string openedAt: ""
    property string closedAt: ""
    property string comment: ""
    property bool hasClient: false
    readonly property var bothInfoModel: [
        { leftLabel: qsTr("Клиент"), rightLabel: clientName, isReference: hasClient, isVisible: clientName !== "" },
        { leftLabel: qsTr("Официант"), rightLabel: waiterName, isReference: false, isVisible: waiterName !== "" },
        { leftLabel: qsTr("Зал"), rightLabel: hallName, isReference: false, isVisible: hallName !== "" },
        { leftLabel: qsTr("Стол"), rightLabel: tableName, isReference: false, isVisible: tableName !== "" },
        { leftLabel: qsTr("Заказ открыт"), rightLabel: openedAt, isReference: false, isVisible: openedAt !== "" },
        { leftLabel: qsTr("Заказ закрыт"), rightLabel: closedAt, isReference: false, isVisible: closedAt !== "" }
    ]

    signal clientInfoClicked

    title: qsTr("Общая информация")
    lines: bothInfoModel.filter(line => line.isVisible)
    onLineClicked: index => {
        if (lines[index].isReference)
            _root.clientInfoClicked()
    }

    Row {
        objectName: "comment"
        width: _root.contentWidth
        spacing: DpiSettings.scaling(8)
        visible: _root.comment !== ""

        Image {
            width: DpiSettings.scaling(20)
            height: DpiSettings.scaling(20)
            sourceSize.width: width
            sourceSize.height: height
            source: "qrc:/icons/comment-gray.svg"
        }

        // Wraps at word boundaries, and inside a word only when one is wider than the line.
        Label {
            width: _root.contentWidth - DpiSettings.scaling(28)
            text: _root.comment
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.colorTextPrimary
            font.pixelSize: DpiSettings.fontScaling(14)
        }
    }
}

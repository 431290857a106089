import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"

// The column captions over a list of goods rows. On the order page the last 43 units stay
// free for the rows' markers; on the sales page the four captions share the width.
Rectangle {
    id: _root

    property bool isForOrdersPage: false
    readonly property real columnHeigth: isForOrdersPage ? (width - DpiSettings.scaling(179)) / 3 : (width - DpiSettings.scaling(10)) / 4

    color: Theme.colorBackgroundSecondary

    component Caption: Label {
        height: parent.height
        verticalAlignment: Text.AlignVCenter
        textFormat: Text.PlainText
        color: Theme.colorTextSecondary
        font.pixelSize: DpiSettings.scaling(14)
    }

    Row {
        x: DpiSettings.scaling(4)
        width: _root.width - DpiSettings.scaling(8)
        height: _root.height

        Caption {
            width: _root.isForOrdersPage ? DpiSettings.scaling(128) : _root.columnHeigth
            leftPadding: DpiSettings.scaling(4)
            horizontalAlignment: Text.AlignLeft
            text: qsTr("Товар")
        }

        Caption {
            width: _root.columnHeigth
            rightPadding: DpiSettings.scaling(4)
            horizontalAlignment: Text.AlignRight
            text: qsTr("Цена")
        }

        Caption {
            width: _root.columnHeigth
            rightPadding: DpiSettings.scaling(4)
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("Кол-во")
        }

        Caption {
            width: _root.columnHeigth
            rightPadding: DpiSettings.scaling(4)
            horizontalAlignment: Text.AlignRight
            text: qsTr("Сумма")
        }
    }
}

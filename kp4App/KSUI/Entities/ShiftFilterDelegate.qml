import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"

// A shift in the shifts pick list: number, dates and revenue with the open or closed badge,
// the point under them, and the tick. A first line too long for the row is shortened in its
// middle, so that the revenue stays and the badge keeps clear of the check box.
PickRow {
    id: _root

    property string title: ""
    property int revenue: 0
    property bool isClosed: false
    property string pointName: ""

    readonly property real _contentLeft: DpiSettings.scaling(8)
    readonly property real _contentRight: DpiSettings.scaling(8) + checkBoxSize + DpiSettings.scaling(12)

    height: DpiSettings.scaling(50)
    checkBoxName: "shiftCheck"

    Column {
        id: _text

        x: _root._contentLeft
        y: (_root.height - height) / 2
        width: _root.width - _root._contentLeft - _root._contentRight
        height: DpiSettings.scaling(40)
        spacing: DpiSettings.scaling(3)

        Row {
            width: _text.width
            height: DpiSettings.scaling(22)
            spacing: DpiSettings.scaling(4)

            Label {
                objectName: "shiftTitle"
                width: Math.max(0, Math.min(implicitWidth, _text.width - _statusBadge.width - parent.spacing))
                height: parent.height
                text: qsTr("%1 • %2 ₽").arg(_root.title).arg(Utils.formatMoney(_root.revenue))
                textFormat: Text.PlainText
                // The revenue at the end matters most: the dates give way.
                elide: Text.ElideMiddle
                verticalAlignment: Text.AlignVCenter
                color: Theme.colorTextPrimary
                font.pixelSize: DpiSettings.fontScaling(16)
            }

            KPBadge {
                id: _statusBadge

                objectName: "shiftBadge"
                y: (parent.height - height) / 2
                size: "s"
                text: _root.isClosed ? qsTr("Закрыта") : qsTr("Открыта")
                type: _root.isClosed ? "attention" : "secondary"
            }
        }

        Label {
            objectName: "shiftPoint"
            width: _text.width
            height: DpiSettings.scaling(15)
            text: _root.pointName
            textFormat: Text.PlainText
            elide: Text.ElideRight
            verticalAlignment: Text.AlignTop
            color: Theme.colorTextSecondary
            font.pixelSize: DpiSettings.fontScaling(12)
        }
    }
}

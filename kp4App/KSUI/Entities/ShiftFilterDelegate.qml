import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"

// A shift in the shifts pick list: number, dates and revenue with the open or closed badge,
// the point under them, and the tick. The badge follows the first line while the line fits
// beside it whole; otherwise it goes down beside the point, so the dates stay readable.
PickRow {
    id: _root

    property string title: ""
    property int revenue: 0
    property bool isClosed: false
    property string pointName: ""

    readonly property real _contentLeft: DpiSettings.scaling(8)
    readonly property real _contentRight: DpiSettings.scaling(8) + checkBoxSize + DpiSettings.scaling(12)
    readonly property bool _badgeBeside: _title.fullWidth + DpiSettings.scaling(4) + _statusBadge.width <= _text.width

    height: DpiSettings.scaling(50)
    checkBoxName: "shiftCheck"

    Column {
        id: _text

        x: _root._contentLeft
        y: (_root.height - height) / 2
        width: _root.width - _root._contentLeft - _root._contentRight
        height: DpiSettings.scaling(40)
        spacing: DpiSettings.scaling(3)

        ShiftTitle {
            id: _title

            objectName: "shiftTitle"
            width: _root._badgeBeside ? fullWidth : _text.width
            height: DpiSettings.scaling(22)
            title: _root.title
            revenue: _root.revenue
        }

        Label {
            id: _point

            objectName: "shiftPoint"
            width: _root._badgeBeside ? _text.width : Math.max(0, Math.min(implicitWidth, _text.width - _statusBadge.width - DpiSettings.scaling(4)))
            height: DpiSettings.scaling(15)
            text: _root.pointName
            textFormat: Text.PlainText
            elide: Text.ElideRight
            verticalAlignment: Text.AlignTop
            color: Theme.colorTextSecondary
            font.pixelSize: DpiSettings.fontScaling(12)
        }
    }

    KPBadge {
        id: _statusBadge

        objectName: "shiftBadge"
        x: _text.x + (_root._badgeBeside ? _title.width : _point.width) + DpiSettings.scaling(4)
        y: _text.y + (_root._badgeBeside ? _title.y + (_title.height - height) / 2 : _point.y + (_point.height - height) / 2)
        size: "s"
        text: _root.isClosed ? qsTr("Закрыта") : qsTr("Открыта")
        type: _root.isClosed ? "attention" : "secondary"
    }
}

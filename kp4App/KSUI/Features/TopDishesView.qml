pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"

// The best-selling dishes of the selection: a ring of their shares with a percentage beside
// each segment, and a legend with each dish's revenue.
Item {
    id: _root

    property var items: []
    property string currency: ""
    property string title: qsTr("Топ блюд по выручке")

    // Kopecks as JS numbers, exact far beyond 32 bits.
    readonly property real totalValue: {
        let sum = 0
        for (const item of _itemList())
            sum += _revenueOf(item)
        return sum
    }
    readonly property var _palette: ["#B963F3", "#64CCAF", "#F39B0E", "#FFDD53", "#F5787A"]
    readonly property var _segments: _itemList().map((item, index) => ({
                value: _revenueOf(item),
                color: _palette[index % _palette.length]
            }))
    // Returns can push a dish below 0 while shifts are chosen. Such a dish has no segment and
    // no percentage; the others share the whole of the positive revenues, as the ring does.
    readonly property real _shareTotal: {
        let sum = 0
        for (const item of _itemList())
            sum += Math.max(0, _revenueOf(item))
        return sum
    }
    readonly property bool _hasRing: totalValue > 0 && _shareTotal > 0
    readonly property bool _isEmpty: _itemList().length === 0

    implicitHeight: _column.height
    height: implicitHeight

    function _itemList() {
        return items && items.length !== undefined ? items : []
    }

    function _revenueOf(item) {
        const value = item ? Number(item.revenue) : 0
        return isFinite(value) ? value : 0
    }

    function _percentText(index) {
        const revenue = _revenueOf(_itemList()[index])
        if (!_hasRing || revenue <= 0)
            return ""
        return qsTr("%1%").arg(Math.round(revenue / _shareTotal * 100))
    }

    // Degrees clockwise from three o'clock to the middle of the dish's segment.
    function _labelAngle(index) {
        if (!_hasRing)
            return 0
        const list = _itemList()
        let before = 0
        for (let i = 0; i < index; ++i)
            before += Math.max(0, _revenueOf(list[i]))
        const sweep = Math.max(0, _revenueOf(list[index])) / _shareTotal * 360
        return before / _shareTotal * 360 + sweep / 2 - 90
    }

    Column {
        id: _column

        width: _root.width
        spacing: DpiSettings.scaling(20)

        Label {
            width: parent.width
            text: _root.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: Theme.colorTextPrimary
            font.pixelSize: DpiSettings.scaling(16)
            font.weight: Font.DemiBold
        }

        Item {
            id: _chartArea

            objectName: "chartArea"
            width: parent.width
            height: DpiSettings.scaling(120)
            visible: !_root._isEmpty

            DonutChart {
                id: _donut

                objectName: "donut"
                anchors.centerIn: parent
                width: DpiSettings.scaling(100)
                height: DpiSettings.scaling(100)
                strokeWidth: DpiSettings.scaling(22)
                segments: _root._segments
                visible: _root._hasRing
            }

            Repeater {
                model: _root._segments.length

                Label {
                    required property int index
                    readonly property real angle: _root._labelAngle(index) * Math.PI / 180
                    readonly property real distance: _donut.width / 2 + DpiSettings.scaling(20)

                    objectName: "percentLabel" + index
                    x: _chartArea.width / 2 + distance * Math.cos(angle) - width / 2
                    y: _chartArea.height / 2 + distance * Math.sin(angle) - height / 2
                    text: _root._percentText(index)
                    textFormat: Text.PlainText
                    color: Theme.colorTextSecondary
                    font.pixelSize: DpiSettings.scaling(10)
                }
            }
        }

        Label {
            objectName: "emptyText"
            width: parent.width
            visible: _root._isEmpty
            text: qsTr("Нет данных за выбранный период")
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: Theme.colorTextSecondary
            font.pixelSize: DpiSettings.scaling(13)
        }

        Column {
            objectName: "legend"
            width: parent.width
            spacing: DpiSettings.scaling(8)

            Repeater {
                model: _root._itemList()

                Item {
                    id: _row

                    required property var modelData
                    required property int index

                    width: parent.width
                    height: DpiSettings.scaling(20)

                    Rectangle {
                        id: _dot

                        anchors.verticalCenter: parent.verticalCenter
                        width: DpiSettings.scaling(8)
                        height: width
                        radius: width / 2
                        color: _root._palette[_row.index % _root._palette.length]
                    }

                    Label {
                        objectName: "dishName"
                        anchors.verticalCenter: parent.verticalCenter
                        x: _dot.width + DpiSettings.scaling(8)
                        width: Math.max(0, _row.width - _amount.width - _dot.width - DpiSettings.scaling(16))
                        text: _row.modelData.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.colorTextPrimary
                        font.pixelSize: DpiSettings.scaling(14)
                    }

                    Row {
                        id: _amount

                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: DpiSettings.scaling(2)

                        Label {
                            objectName: "dishAmount"
                            text: Utils.formatMoney(_root._revenueOf(_row.modelData))
                            textFormat: Text.PlainText
                            color: Theme.colorTextPrimary
                            font.pixelSize: DpiSettings.scaling(14)
                            font.weight: Font.DemiBold
                        }

                        Label {
                            text: _root.currency
                            textFormat: Text.PlainText
                            color: Theme.colorTextSecondary
                            font.pixelSize: DpiSettings.scaling(14)
                            font.weight: Font.DemiBold
                        }
                    }
                }
            }
        }
    }
}

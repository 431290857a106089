pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"

// One write-off card: the date, the reason with the number of items and the amount; a tap
// opens the items and the details in place. Dates are written in Russian whatever the
// system's locale.
Rectangle {
    id: _delegate

    property real amount: 0
    property string comment: ""
    property string createdByName: ""
    property string currency: "₽"
    property var date
    property bool expanded: false
    property var items: []
    property string reasonName: ""
    property string warehouseName: ""

    readonly property bool _hasDate: date instanceof Date && !isNaN(date.getTime())
    readonly property string _dateText: _hasDate ? date.toLocaleString(Qt.locale("ru_RU"), "d MMM hh:mm") : ""
    readonly property string _fullDateText: _hasDate ? date.toLocaleString(Qt.locale("ru_RU"), "d MMMM yyyy г., HH:mm") : ""
    readonly property var _items: Array.isArray(items) ? items : []
    readonly property var _details: [
        { "label": qsTr("Склад"), "value": warehouseName },
        { "label": qsTr("Причина"), "value": reasonName },
        { "label": qsTr("Комментарий"), "value": comment },
        { "label": qsTr("Добавил"), "value": createdByName },
        { "label": qsTr("Дата добавления"), "value": _fullDateText }
    ]

    function itemName(item) {
        const name = item.name === undefined || item.name === null ? "" : String(item.name)
        return name !== "" ? name : qsTr("Товар #%1").arg(item.nomenclatureId)
    }

    function itemQuantity(item) {
        const unit = item.measurement === undefined || item.measurement === null ? "" : String(item.measurement)
        return unit !== "" ? "%1 %2".arg(item.quantity).arg(unit) : "%1".arg(item.quantity)
    }

    color: Theme.colorBackgroundSecondary
    radius: DpiSettings.scaling(8)
    clip: true
    height: _column.height + DpiSettings.scaling(24)

    Behavior on height {
        NumberAnimation {
            duration: 150
        }
    }

    Column {
        id: _column

        x: DpiSettings.scaling(16)
        y: DpiSettings.scaling(12)
        width: _delegate.width - DpiSettings.scaling(32)
        spacing: DpiSettings.scaling(12)

        Item {
            width: _column.width
            height: DpiSettings.scaling(36)

            Column {
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - _amountRow.width - DpiSettings.scaling(12)
                spacing: DpiSettings.scaling(2)

                Label {
                    objectName: "writeOffDate"
                    width: parent.width
                    elide: Text.ElideRight
                    text: _delegate._dateText
                    textFormat: Text.PlainText
                    color: Theme.colorTextPrimary
                    font.pixelSize: DpiSettings.scaling(15)
                    font.weight: Font.DemiBold
                }

                Label {
                    objectName: "writeOffSummary"
                    width: parent.width
                    elide: Text.ElideRight
                    text: qsTr("%1 · %2 поз.").arg(_delegate.reasonName).arg(_delegate._items.length)
                    textFormat: Text.PlainText
                    color: Theme.colorTextSecondary
                    font.pixelSize: DpiSettings.scaling(13)
                }
            }

            Row {
                id: _amountRow

                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: DpiSettings.scaling(8)

                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: DpiSettings.scaling(2)

                    Label {
                        objectName: "writeOffAmount"
                        text: Utils.formatMoney(_delegate.amount)
                        textFormat: Text.PlainText
                        color: Theme.colorTextPrimary
                        font.pixelSize: DpiSettings.scaling(15)
                        font.weight: Font.DemiBold
                    }

                    Label {
                        text: _delegate.currency
                        textFormat: Text.PlainText
                        color: Theme.colorTextSecondary
                        font.pixelSize: DpiSettings.scaling(15)
                        font.weight: Font.DemiBold
                    }
                }

                Image {
                    anchors.verticalCenter: parent.verticalCenter
                    width: DpiSettings.scaling(20)
                    height: DpiSettings.scaling(20)
                    sourceSize.width: width
                    sourceSize.height: height
                    source: "qrc:/icons/down-gray.svg"
                    rotation: _delegate.expanded ? 180 : 0

                    Behavior on rotation {
                        NumberAnimation {
                            duration: 120
                        }
                    }
                }
            }
        }

        Column {
            objectName: "writeOffDetails"
            width: _column.width
            spacing: DpiSettings.scaling(10)
            visible: _delegate.expanded

            KPDivider {
                width: _column.width
            }

            Repeater {
                model: _delegate._items

                Item {
                    id: _itemRow

                    required property var modelData

                    width: _column.width
                    height: DpiSettings.scaling(20)

                    Label {
                        objectName: "itemName"
                        anchors.left: parent.left
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width * 0.5
                        elide: Text.ElideRight
                        text: _delegate.itemName(_itemRow.modelData)
                        textFormat: Text.PlainText
                        color: Theme.colorTextPrimary
                        font.pixelSize: DpiSettings.scaling(13)
                    }

                    Label {
                        objectName: "itemQuantity"
                        anchors.right: _itemAmount.left
                        anchors.rightMargin: DpiSettings.scaling(8)
                        anchors.verticalCenter: parent.verticalCenter
                        // The server's unit names can be long: elided short of the item's name.
                        width: Math.max(0, Math.min(implicitWidth, parent.width * 0.5 - _itemAmount.width - DpiSettings.scaling(16)))
                        elide: Text.ElideRight
                        text: _delegate.itemQuantity(_itemRow.modelData)
                        textFormat: Text.PlainText
                        color: Theme.colorTextSecondary
                        font.pixelSize: DpiSettings.scaling(13)
                    }

                    Label {
                        id: _itemAmount

                        objectName: "itemAmount"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: Utils.formatMoney(_itemRow.modelData.amount)
                        textFormat: Text.PlainText
                        color: Theme.colorTextPrimary
                        font.pixelSize: DpiSettings.scaling(13)
                        font.weight: Font.DemiBold
                    }
                }
            }

            KPDivider {
                width: _column.width
            }

            Column {
                width: _column.width
                spacing: DpiSettings.scaling(8)

                Repeater {
                    model: _delegate._details

                    Item {
                        id: _detailRow

                        required property var modelData

                        width: _column.width
                        height: visible ? DpiSettings.scaling(20) : 0
                        visible: modelData.value !== ""

                        Label {
                            anchors.left: parent.left
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width * 0.45 - DpiSettings.scaling(8)
                            elide: Text.ElideRight
                            text: _detailRow.modelData.label
                            textFormat: Text.PlainText
                            color: Theme.colorTextSecondary
                            font.pixelSize: DpiSettings.scaling(13)
                        }

                        Label {
                            objectName: "detailValue"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width * 0.55
                            horizontalAlignment: Text.AlignRight
                            elide: Text.ElideRight
                            text: _detailRow.modelData.value
                            textFormat: Text.PlainText
                            color: Theme.colorTextPrimary
                            font.pixelSize: DpiSettings.scaling(13)
                        }
                    }
                }
            }
        }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: _delegate.expanded = !_delegate.expanded
    }
}

import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"
import "../Features"

// One goods row: name, unit price, quantity and line total, then the markers of a comment or
// a deletion (the note icon) and of a discount (the "%" badge). The row only reports taps on
// its markers, each with an anchor in screen coordinates; its user opens the popup.
Item {
    id: _root

    property string name: ""
    property int cost: 0
    property real count: 0
    property int totalAmount: 0
    property int discount: 0
    property string comment: ""
    property bool isDeleted: false
    property string deletedReason: ""
    property bool isForOrdersPage: false
    property color textColor: isDeleted ? Theme.colorTextDisable : Theme.colorTextPrimary
    readonly property real columnHeigth: isForOrdersPage ? (width - DpiSettings.scaling(179)) / 3 : (width - DpiSettings.scaling(10)) / 4
    readonly property bool hasNote: isDeleted || comment.trim() !== ""
    readonly property bool hasDiscount: discount > 0

    signal commentClicked(point point)
    signal discountClicked(point point)

    // The popup's anchor: under the marker's centre, at `y` of the row, on the screen.
    function _anchor(marker, y) {
        return _root.mapToGlobal(marker.mapToItem(_root, marker.width / 2, 0).x, y)
    }

    height: DpiSettings.scaling(44)

    component Cell: Label {
        height: parent.height
        verticalAlignment: Text.AlignVCenter
        rightPadding: DpiSettings.scaling(4)
        textFormat: Text.PlainText
        font.pixelSize: DpiSettings.scaling(12)
    }

    Row {
        x: DpiSettings.scaling(4)
        width: _root.width - DpiSettings.scaling(8)
        height: _root.height

        // The name keeps to its own cell, the cross included, so a long name never runs into
        // the price.
        Item {
            width: _root.isForOrdersPage ? DpiSettings.scaling(128) : _root.columnHeigth
            height: parent.height

            Image {
                id: _cross

                anchors.verticalCenter: parent.verticalCenter
                width: DpiSettings.scaling(12)
                height: DpiSettings.scaling(12)
                sourceSize.width: width
                sourceSize.height: height
                visible: _root.isDeleted
                source: "qrc:/icons/cross-gray.svg"
            }

            Cell {
                objectName: "nameLabel"
                color: _root.textColor
                x: _root.isDeleted ? _cross.width : 0
                width: parent.width - x
                leftPadding: DpiSettings.scaling(_root.isDeleted ? 2 : 4)
                rightPadding: 0
                elide: Text.ElideRight
                text: _root.name
            }
        }

        Cell {
            objectName: "priceLabel"
            color: _root.textColor
            width: _root.columnHeigth
            horizontalAlignment: Text.AlignRight
            text: Utils.formatMoney(_root.cost)
        }

        Cell {
            objectName: "countLabel"
            color: _root.textColor
            width: _root.columnHeigth
            horizontalAlignment: Text.AlignHCenter
            text: Utils.formatQuantity(_root.count)
        }

        Cell {
            objectName: "sumLabel"
            color: _root.textColor
            width: _root.columnHeigth
            horizontalAlignment: Text.AlignRight
            font.weight: Font.DemiBold
            text: Utils.formatMoney(_root.totalAmount)
        }

        Item {
            width: DpiSettings.scaling(43)
            height: parent.height

            Row {
                anchors.right: parent.right
                height: parent.height
                layoutDirection: Qt.RightToLeft
                spacing: DpiSettings.scaling(2)

                Image {
                    id: _note

                    objectName: "noteIcon"
                    anchors.verticalCenter: parent.verticalCenter
                    width: DpiSettings.scaling(20)
                    height: DpiSettings.scaling(20)
                    sourceSize.width: width
                    sourceSize.height: height
                    visible: _root.hasNote
                    source: _root.isDeleted ? "qrc:/icons/information-red.svg" : "qrc:/icons/message-square-gray.svg"

                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: _root.commentClicked(_root._anchor(_note, _root.height))
                    }
                }

                Badge {
                    id: _badge

                    objectName: "discountBadge"
                    anchors.verticalCenter: parent.verticalCenter
                    width: DpiSettings.scaling(21)
                    height: DpiSettings.scaling(16)
                    visible: !_root.isDeleted
                    text: _root.hasDiscount ? "%" : ""
                    bubbleColor: _root.hasDiscount ? Theme.colorBrand : "transparent"
                    fontSize: DpiSettings.scaling(10)

                    MouseArea {
                        anchors.fill: parent
                        enabled: _root.hasDiscount
                        visible: enabled
                        cursorShape: Qt.PointingHandCursor
                        onClicked: _root.discountClicked(_root._anchor(_badge, _badge.mapToItem(_root, 0, 0).y + _root.height - _badge.height))
                    }
                }
            }
        }
    }

    Rectangle {
        y: _root.height - 1
        width: _root.width
        height: 1
        color: Theme.colorStrokeDark
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"
import "../Features"
import "../Shared/orderrules.js" as OrderRules

// The head of an order card, shown collapsed and expanded: number and payment icons, times,
// discount with its share, how the order was taken, the point, the guest, and at the right
// the total and the payment state. It only displays: every tap reaches the card beneath.
Item {
    id: _root

    property int orderNumber: 0
    property var payments: []
    property var openDate
    property var closeDate
    property int discount: 0
    property int totalMoney: 0
    property string currency: "₽"
    property string sourceType: "self"
    property string pointName: ""
    property string clientName: ""
    property string clientPhoneNumber: ""
    property bool isCanceled: false
    property bool isReturned: false
    property bool isPartlyReturned: false
    property bool isPaid: false
    property bool isPartlyPaid: false

    readonly property var _sourceTypes: ({
            "self": { icon: "cafe", text: qsTr("В заведении") },
            "delivery": { icon: "fastdelivery", text: qsTr("Доставка") },
            "pickup": { icon: "pickup", text: qsTr("Самовывоз") }
        })
    readonly property var _status: OrderRules.paymentStatus({
            isCanceled: isCanceled,
            isReturned: isReturned,
            isPartlyReturned: isPartlyReturned,
            isPaid: isPaid,
            isPartlyPaid: isPartlyPaid
        })
    readonly property string discountShare: OrderRules.discountShareText(discount, totalMoney)

    // The opening time in Russian, then the closing time of day once the order is closed.
    function getOrerDateString() {
        const opened = Utils.formatDate(openDate)
        const closed = Utils.formatTime(closeDate)
        if (opened === "" || closed === "")
            return opened
        return opened + " - " + closed
    }

    function _sourceType() {
        return _sourceTypes.hasOwnProperty(sourceType) ? _sourceTypes[sourceType] : null
    }

    function getSourceTypeIcon() {
        const type = _sourceType()
        return type ? "qrc:/icons/%1-%2.svg".arg(type.icon).arg(Theme.isDark ? "white" : "gray") : ""
    }

    function getSourceTypeText() {
        const type = _sourceType()
        return type ? type.text : ""
    }

    function getStatusText() {
        return _status.text
    }

    function getStatusTextColor() {
        return Theme[_status.color]
    }

    height: _left.height

    component Line: Label {
        height: DpiSettings.scaling(20)
        verticalAlignment: Text.AlignVCenter
        textFormat: Text.PlainText
        color: Theme.colorTextSecondary
        font.pixelSize: DpiSettings.scaling(14)
    }

    // Centred in its line; a repeated icon has no line yet while it is being created.
    component Icon: Image {
        y: parent ? (parent.height - height) / 2 : 0
        width: DpiSettings.scaling(16)
        height: DpiSettings.scaling(16)
        sourceSize.width: width
        sourceSize.height: height
        fillMode: Image.PreserveAspectFit
    }

    Column {
        id: _left

        width: _root.width
        spacing: DpiSettings.scaling(8)

        Row {
            objectName: "numberLine"
            height: DpiSettings.scaling(20)
            spacing: DpiSettings.scaling(4)

            Line {
                objectName: "number"
                text: "№" + _root.orderNumber
                color: Theme.colorTextPrimary
                font.pixelSize: DpiSettings.scaling(16)
                font.weight: Font.DemiBold
            }

            Row {
                objectName: "paymentIcons"
                anchors.verticalCenter: parent.verticalCenter
                height: DpiSettings.scaling(16)
                spacing: DpiSettings.scaling(2)

                Repeater {
                    model: _root.payments ? Array.from(_root.payments) : []

                    // Remote icons load in the background, so a slow server never holds up a frame.
                    Icon {
                        required property var modelData

                        source: String(modelData)
                        asynchronous: true
                    }
                }
            }
        }

        Line {
            objectName: "dateLine"
            text: _root.getOrerDateString()
        }

        Row {
            objectName: "discountLine"
            height: DpiSettings.scaling(20)
            spacing: DpiSettings.scaling(4)
            visible: _root.discount > 0

            Line {
                text: qsTr("Скидка:")
            }

            Line {
                objectName: "discountAmount"
                text: Utils.formatMoney(_root.discount)
                color: Theme.colorTextPrimary
            }

            Line {
                text: _root.currency
                color: Theme.colorTextDisable
            }

            Badge {
                objectName: "discountBadge"
                anchors.verticalCenter: parent.verticalCenter
                height: DpiSettings.scaling(16)
                visible: _root.discountShare !== ""
                text: _root.discountShare
                bubbleColor: Theme.colorGreen
                textColor: Theme.colorTextButton
                fontSize: DpiSettings.scaling(10)
                fontWeight: Font.Normal
            }
        }

        Column {
            spacing: DpiSettings.scaling(4)

            Row {
                objectName: "sourceLine"
                height: DpiSettings.scaling(20)
                spacing: DpiSettings.scaling(4)
                visible: _root.getSourceTypeText() !== ""

                Icon {
                    source: _root.getSourceTypeIcon()
                    visible: _root.getSourceTypeIcon() !== ""
                }

                Line {
                    text: _root.getSourceTypeText()
                    color: Theme.colorTextPrimary
                    font.pixelSize: DpiSettings.fontScaling(15)
                }
            }

            // The server's names can be long: each is elided short of the card's edge.
            Line {
                objectName: "pointLine"
                width: _root.width
                elide: Text.ElideRight
                text: _root.pointName
                font.pixelSize: DpiSettings.scaling(15)
            }
        }

        Column {
            objectName: "guestGroup"
            spacing: DpiSettings.scaling(4)
            visible: _root.clientName !== ""

            Row {
                id: _guestLine

                height: DpiSettings.scaling(16)
                spacing: DpiSettings.scaling(4)

                Icon {
                    id: _guestIcon

                    source: Theme.isDark ? "qrc:/icons/person-white.svg" : "qrc:/icons/person-gray.svg"
                }

                Line {
                    objectName: "clientName"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, _root.width - _guestIcon.width - _guestLine.spacing)
                    elide: Text.ElideRight
                    text: _root.clientName
                    color: Theme.colorTextPrimary
                    font.pixelSize: DpiSettings.fontScaling(15)
                }
            }

            // Keeps its height without a number, so every guest takes the same room.
            Line {
                objectName: "phoneLine"
                width: _root.width
                elide: Text.ElideRight
                text: Utils.formatPhoneNumber(_root.clientPhoneNumber)
            }
        }
    }

    Column {
        anchors.right: _root.right
        spacing: DpiSettings.scaling(4)

        Item {
            anchors.right: parent.right
            width: _total.width + DpiSettings.scaling(16)
            height: DpiSettings.scaling(20)

            Line {
                id: _total

                objectName: "total"
                text: Utils.formatMoney(_root.totalMoney)
                color: Theme.colorTextPrimary
                font.pixelSize: DpiSettings.scaling(16)
                font.weight: Font.DemiBold
            }

            Line {
                anchors.right: parent.right
                width: DpiSettings.scaling(16)
                horizontalAlignment: Text.AlignRight
                text: _root.currency
                color: Theme.colorTextDisable
                font.pixelSize: DpiSettings.scaling(16)
                font.weight: Font.Medium
            }
        }

        Line {
            objectName: "status"
            anchors.right: parent.right
            width: implicitWidth + DpiSettings.scaling(2)
            horizontalAlignment: Text.AlignRight
            text: _root.getStatusText()
            color: _root.getStatusTextColor()
        }
    }
}

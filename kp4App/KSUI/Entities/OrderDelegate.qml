import QtQuick
import "../Shared"
import "../UIKit"
import "../Shared/orderrules.js" as OrderRules

// One order in a list: collapsed, its head alone; a tap expands it in place with the general
// information, the payments and the positions, and a second tap collapses it. The card holds
// plain values that its list binds to the order's roles and calls nothing; a tap on the
// guest's line is its one signal. Whether it is expanded lives in the card alone: a card
// created anew starts collapsed.
Rectangle {
    id: _root

    property int orderNumber: 0
    property var openDate
    property var closeDate
    property string pointName: ""
    property string sourceType: ""
    property var paymentIcons
    property bool isCanceled: false
    property bool isReturned: false
    property bool isPartlyReturned: false
    property bool isPaid: false
    property bool isPartlyPaid: false
    property int totalMoney: 0
    property int discount: 0
    property int costPrice: 0
    property int totalMargin: 0
    property int totalCashAmount: 0
    property int totalCashlessAmount: 0
    property int totalBonuseExpense: 0
    property int totalBonusReplenishment: 0
    property string currency: "₽"
    property int clientId: 0
    property string clientUuid: ""
    property string clientName: ""
    property string clientPhoneNumber: ""
    property string username: ""
    property string hallName: ""
    property var tableNumber
    property string comment: ""
    property var receiptItems: []
    property bool isClientReferenceEnabled: true
    readonly property bool hasClient: OrderRules.isClientLink(isClientReferenceEnabled, clientName, clientId, clientUuid)
    property bool isFullSize: false
    // Where the height animation is heading.
    readonly property real targetHeight: _column.height + DpiSettings.scaling(32)

    signal clientInfoClicked

    color: Theme.colorBackgroundBasic
    radius: DpiSettings.scaling(8)
    height: targetHeight

    // Turns back from wherever it has got to when the card is tapped again meanwhile.
    Behavior on height {
        NumberAnimation {
            duration: 200
            easing.type: Easing.Linear
        }
    }

    // Beneath the sections, so that the guest's link takes its own taps.
    MouseArea {
        objectName: "cardArea"
        anchors.fill: _root
        cursorShape: Qt.PointingHandCursor
        onClicked: _root.isFullSize = !_root.isFullSize
    }

    Column {
        id: _column

        x: DpiSettings.scaling(16)
        y: DpiSettings.scaling(16)
        width: _root.width - DpiSettings.scaling(32)
        spacing: DpiSettings.scaling(12)

        OrderBaseInfo {
            objectName: "orderHead"
            width: _column.width
            orderNumber: _root.orderNumber
            openDate: _root.openDate
            closeDate: _root.closeDate
            pointName: _root.pointName
            sourceType: _root.sourceType
            payments: _root.paymentIcons
            isCanceled: _root.isCanceled
            isReturned: _root.isReturned
            isPartlyReturned: _root.isPartlyReturned
            isPaid: _root.isPaid
            isPartlyPaid: _root.isPartlyPaid
            totalMoney: _root.totalMoney
            discount: _root.discount
            currency: _root.currency
            clientName: _root.clientName
            clientPhoneNumber: _root.clientPhoneNumber
        }

        Rectangle {
            objectName: "separator"
            width: _column.width
            height: 1
            color: Theme.colorStrokeDark
            visible: _root.isFullSize
            opacity: visible ? 1 : 0

            Behavior on opacity {
                NumberAnimation {
                    duration: 200
                    easing.type: Easing.Linear
                }
            }
        }

        OrderMainInfo {
            objectName: "mainInfo"
            width: _column.width
            visible: _root.isFullSize
            clientName: _root.clientName
            hasClient: _root.hasClient
            waiterName: _root.username
            hallName: _root.hallName
            tableName: _root.tableNumber === undefined || _root.tableNumber === null ? "" : String(_root.tableNumber)
            openedAt: Utils.formatDate(_root.openDate)
            closedAt: Utils.formatDate(_root.closeDate)
            comment: _root.comment
            onClientInfoClicked: {
                if (_root.hasClient)
                    _root.clientInfoClicked()
            }
        }

        OrderPaymentInfo {
            objectName: "paymentInfo"
            width: _column.width
            visible: _root.isFullSize
            totalAmount: _root.totalMoney
            totalCash: _root.totalCashAmount
            totalCashless: _root.totalCashlessAmount
            totalBonuseExpense: _root.totalBonuseExpense
            totalDiscount: _root.discount
            totalBonusReplenishment: _root.totalBonusReplenishment
            totalCostPrice: _root.costPrice
            totalMargin: _root.totalMargin
            currency: _root.currency
        }

        OrderItemsInfo {
            objectName: "itemsInfo"
            width: _column.width
            visible: _root.isFullSize
            itemsModel: _root.receiptItems
        }
    }
}

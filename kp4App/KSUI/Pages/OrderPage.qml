pragma ComponentBehavior: Bound
import QtQuick
import kp4Lib
import "../Shared"
import "../UIKit"
import "../Entities"
import "../Widgets"
import "../Shared/orderrules.js" as OrderRules

// One order on a page of its own: its detail rows, the strip of its receipts (from three on),
// the money rows of the whole order or of the chosen receipt, and its goods, whose markers
// open a small popup. The page keeps plain copies of what the order model gave it; it starts
// no request but the guest's, and only emits signals for the window. What the rows show is
// `shownReceipt` alone: the strip marks that receipt's chip (the first while the whole order
// shows), so a page opened over this one and closed again finds strip and rows as it left them.
Rectangle {
    id: _root

    property var orderUuid
    property int orderNumber: 0
    property int clientId: 0
    property string clientUuid: ""
    readonly property bool hasClientReference: OrderRules.hasClientReference(clientId, clientUuid)
    property var orderModel: []
    property var receiptsModel: []
    property var receiptDetailsModel: []
    property var goods: []
    // The index in `receiptsModel` of the receipt the money rows and goods show; -1: the whole
    // order.
    property int shownReceipt: -1
    // The chip the strip marks: the shown receipt's, the first while the whole order shows.
    readonly property int markedReceipt: Math.max(0, shownReceipt)

    signal backClicked
    signal clientInfoClicked(int id)
    // The guest could not be loaded; `error` says why.
    signal clientLoadFailed(string error)

    function populateDetailes(order) {
        const receipts = Array.isArray(order.receipts) ? order.receipts : []
        orderUuid = order.uuid
        clientId = Number(order.clientId) > 0 ? Number(order.clientId) : 0
        clientUuid = typeof order.clientUuid === "string" ? order.clientUuid : ""
        goods = AppCore.env.orderModel.receiptItemsByReceipt(orderUuid, "all")
        receiptsModel = receipts.length > 2 ? receipts : []
        orderNumber = Number(order.number) || 0
        orderModel = AppCore.env.orderModel.orderInfoByUuid(orderUuid, "all")
        receiptDetailsModel = AppCore.env.orderModel.receiptInfoByUuid(orderUuid, "all")
        shownReceipt = -1
        _scroller.contentY = 0
    }

    function chooseReceipt(index) {
        const receipt = receiptsModel[index]
        if (!receipt)
            return
        receiptDetailsModel = AppCore.env.orderModel.receiptInfoByUuid(orderUuid, receipt.uuid)
        goods = AppCore.env.orderModel.receiptItemsByReceipt(orderUuid, receipt.uuid)
        shownReceipt = index
    }

    function openClient() {
        if (!hasClientReference)
            return
        const id = clientId
        AppCore.getClientInformation(clientUuid, id, error => {
            // A newer tap has overtaken this one: its own answer opens the page.
            if (error === undefined)
                return
            if (error)
                _root.clientLoadFailed(String(error))
            else
                _root.clientInfoClicked(id)
        })
    }

    function setOpacity(index) {
        for (let i = 0; i < _goodsRows.count; ++i) {
            const row = _goodsRows.itemAt(i)
            if (row)
                row.opacity = index === -1 || i === index ? 1 : 0.3
        }
    }

    function setDialogPosition(point, height) {
        const local = _root.mapFromGlobal(point.x, point.y)
        if (local.y + _dialog.height > _root.height) {
            _dialog.isUnder = false
            _dialog.y = local.y - height - _dialog.height
        } else {
            _dialog.isUnder = true
            _dialog.y = local.y
        }
        _dialog.x = local.x - _dialog.width
        _dialog.open()
    }

    // The text of a line's discount popup: its share of price × quantity, or, where that is
    // 0 and no share exists, the discount itself.
    function discountText(row) {
        const share = OrderRules.lineDiscountShareText(row.discount, row.cost, row.count)
        return share !== "" ? share : Utils.formatMoneyWith(row.discount, AppCore.env.currency)
    }

    function showNote(index, point) {
        const row = goods[index]
        _dialog.text = row.isDeleted ? row.deletedReason : row.comment
        setOpacity(index)
        setDialogPosition(point, _goodsRows.itemAt(index).height)
    }

    function showDiscount(index, point) {
        _dialog.text = discountText(goods[index])
        setOpacity(index)
        setDialogPosition(point, _goodsRows.itemAt(index).height)
    }

    color: Theme.colorBackgroundPrimary

    Header {
        width: _root.width
        pageName: qsTr("Заказ №%1").arg(_root.orderNumber)
        onBackClicked: _root.backClicked()
    }

    Flickable {
        id: _scroller

        objectName: "orderScroller"
        y: DpiSettings.scaling(96)
        width: _root.width
        height: Math.max(0, _root.height - y)
        clip: true
        contentWidth: width
        contentHeight: _column.height
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: _column

            width: _scroller.width
            spacing: DpiSettings.scaling(12)

            Column {
                objectName: "orderDetails"
                x: DpiSettings.scaling(8)
                width: _root.width - DpiSettings.scaling(16)

                Repeater {
                    model: _root.orderModel

                    OrderDetail {
                        required property var modelData

                        width: parent.width
                        beforeText: modelData.beforeText || ""
                        afterText: modelData.afterText || ""
                        afterTextColor: modelData.afterTextColor || Theme.colorTextPrimary
                        beforeIcon: modelData.beforeIcon || ""
                        // The guest's information icon (the one after icon of these rows) only
                        // where the guest can be looked up: a guest known by name alone has no
                        // card and no orders to show.
                        afterIcon: _root.hasClientReference ? (modelData.afterIcon || "") : ""
                        currency: modelData.currency || ""
                        isComment: modelData.isComment === true
                        onAfterIconClicked: _root.openClient()
                    }
                }
            }

            ListView {
                id: _strip

                objectName: "receiptStrip"
                x: DpiSettings.scaling(8)
                width: _root.width - DpiSettings.scaling(16)
                height: DpiSettings.scaling(40)
                visible: _root.receiptsModel.length > 0
                orientation: ListView.Horizontal
                spacing: DpiSettings.scaling(2)
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                highlightFollowsCurrentItem: false
                model: _root.receiptsModel
                currentIndex: _root.markedReceipt
                // A new array makes the view take its first entry as current: the page's choice
                // holds instead.
                onModelChanged: currentIndex = Qt.binding(() => _root.markedReceipt)

                delegate: KPChip {
                    required property var modelData
                    required property int index

                    statusName: modelData.name === undefined || modelData.name === null ? "" : String(modelData.name)
                    uuid: modelData.uuid
                    isCurrentItem: index === _root.markedReceipt
                    onClicked: _root.chooseReceipt(index)
                }
            }

            Column {
                objectName: "moneyRows"
                x: DpiSettings.scaling(8)
                width: _root.width - DpiSettings.scaling(16)

                Repeater {
                    model: _root.receiptDetailsModel

                    OrderDetail {
                        required property var modelData

                        width: parent.width
                        beforeText: modelData.beforeText || ""
                        afterText: modelData.afterText || ""
                        afterTextColor: modelData.afterTextColor || Theme.colorTextPrimary
                        beforeIcon: modelData.beforeIcon || ""
                        afterIcon: modelData.afterIcon || ""
                        currency: modelData.currency || ""
                        isComment: modelData.isComment === true
                    }
                }
            }

            Column {
                objectName: "goods"
                width: _root.width

                OrderGoodsHeader {
                    width: parent.width
                    height: DpiSettings.scaling(36)
                    isForOrdersPage: true
                }

                Repeater {
                    id: _goodsRows

                    model: _root.goods

                    ReceiptDelegate {
                        required property var modelData
                        required property int index

                        width: _root.width
                        name: modelData.name || ""
                        cost: Number(modelData.cost) || 0
                        count: Number(modelData.count) || 0
                        discount: Number(modelData.discount) || 0
                        comment: modelData.comment || ""
                        totalAmount: Number(modelData.total) || 0
                        isDeleted: modelData.isDeleted === true
                        deletedReason: modelData.deletedReason || ""
                        isForOrdersPage: true
                        onCommentClicked: point => _root.showNote(index, point)
                        onDiscountClicked: point => _root.showDiscount(index, point)
                    }
                }
            }
        }
    }

    ReceiptDialog {
        id: _dialog

        onRejected: {
            _root.setOpacity(-1)
            close()
        }
    }
}

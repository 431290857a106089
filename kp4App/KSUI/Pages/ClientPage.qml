pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import kp4Lib
import "../Shared"
import "../UIKit"
import "../Entities"
import "../Features"
import "../Widgets"

// One loyalty client: name and badges, what the client has spent and the bonus balance, the
// personal details, and the client's orders as expandable cards. The window copies the
// client's values in before it pushes the page; only the orders follow their model live.
Rectangle {
    id: _root

    property string clientName: ""
    property int discount: 0
    property string clientStatus: ""
    // Kopecks and hundredths of a bonus: whole numbers beyond the int range for a client of
    // many years, held exactly as script numbers.
    property double totalMoney: 0
    property double bonuses: 0
    property string phoneNumber: ""
    property string email: ""
    property string cardNumber: ""
    // A local date, or null for none.
    property var birthDate: null
    property string gender: ""
    // Why the client's orders could not be read; empty when they were.
    property string ordersError: ""

    readonly property string birthDateText: birthDate instanceof Date && !isNaN(birthDate.getTime()) ? Qt.formatDate(birthDate, "dd.MM.yyyy") : ""
    readonly property real nextPageDistance: DpiSettings.scaling(150)

    signal backClicked

    function _topOf(orderDelegate) {
        return orderDelegate.mapToItem(_list.contentItem, 0, 0).y
    }

    function shouldEnsureOrderVisible(orderDelegate) {
        if (!orderDelegate)
            return false
        const top = _topOf(orderDelegate)
        return top < _list.contentY || top + orderDelegate.height > _list.contentY + _list.height
    }

    function ensureOrderVisible(orderDelegate) {
        if (!shouldEnsureOrderVisible(orderDelegate))
            return
        const last = Math.max(0, _list.contentHeight - _list.height)
        const position = Math.min(last, Math.max(0, _topOf(orderDelegate)))
        if (Math.abs(position - _list.contentY) > DpiSettings.scaling(1)) {
            _list.cancelFlick()
            _list.contentY = position
        }
    }

    color: Theme.colorBackgroundPrimary

    Header {
        width: _root.width
        pageName: qsTr("Клиент")
        onBackClicked: _root.backClicked()
    }

    Column {
        id: _heading

        x: DpiSettings.scaling(8)
        y: DpiSettings.scaling(68)
        width: _root.width - DpiSettings.scaling(16)
        spacing: DpiSettings.scaling(8)

        Row {
            id: _badges

            objectName: "badgeRow"
            height: DpiSettings.scaling(24)
            spacing: DpiSettings.scaling(8)
            visible: _root.discount !== 0 || _root.clientStatus !== ""

            Badge {
                id: _discountBadge

                objectName: "discountBadge"
                height: parent.height
                visible: _root.discount > 0
                text: _root.discount + "%"
                bubbleColor: Theme.colorBrand
            }

            Badge {
                objectName: "statusBadge"
                // The server's programme name can be long: elided short of the page's edge.
                width: Math.min(implicitWidth, _heading.width - (_discountBadge.visible ? _discountBadge.width + _badges.spacing : 0))
                height: parent.height
                leftPadding: DpiSettings.scaling(4)
                rightPadding: DpiSettings.scaling(4)
                elide: Text.ElideRight
                visible: _root.clientStatus.trim() !== ""
                text: _root.clientStatus
                bubbleColor: Theme.colorGreen
            }
        }

        Label {
            objectName: "clientName"
            width: parent.width
            height: DpiSettings.scaling(24)
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            textFormat: Text.PlainText
            text: _root.clientName
            color: Theme.colorTextPrimary
            font.pixelSize: DpiSettings.scaling(18)
            font.weight: Font.DemiBold
        }
    }

    // The guest's next orders while the list's end is near the view's bottom, also while
    // the orders read so far do not fill it.
    PagesToFill {
        view: _list
        rows: AppCore.env.clientOrderModel
        listEnd: AppCore.env.clientOrderModel.listEnd
        readNext: AppCore.env.clientOrderModel.loadNextPage
        distance: _root.nextPageDistance
    }

    Flickable {
        id: _list

        objectName: "clientScroller"
        x: DpiSettings.scaling(8)
        y: DpiSettings.scaling(176)
        width: _root.width - DpiSettings.scaling(16)
        height: Math.max(0, _root.height - y)
        clip: true
        contentWidth: width
        contentHeight: _content.height
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: _content

            width: _list.width
            spacing: DpiSettings.scaling(12)

            Column {
                width: parent.width
                spacing: DpiSettings.scaling(8)

                NowDelegate {
                    objectName: "totalSpentRow"
                    width: parent.width
                    imageSource: "qrc:/icons/contributed-deposit-gray.svg"
                    text: qsTr("Куплено на сумму")
                    value: _root.totalMoney
                    isMoney: true
                    currency: AppCore.env.currency
                }

                NowDelegate {
                    objectName: "bonusesRow"
                    width: parent.width
                    imageSource: "qrc:/icons/bonuses-gray.svg"
                    text: qsTr("Бонусов")
                    value: _root.bonuses
                    isMoney: true
                    currency: qsTr("б.")
                }
            }

            Column {
                objectName: "clientDetails"
                width: parent.width

                ClientDetail {
                    objectName: "phoneRow"
                    width: parent.width
                    visible: _root.phoneNumber !== ""
                    name: qsTr("Телефон")
                    text: _root.phoneNumber
                    showCopyButton: true
                    showCallButton: true
                }

                ClientDetail {
                    objectName: "emailRow"
                    width: parent.width
                    visible: _root.email !== ""
                    name: qsTr("Email")
                    text: _root.email
                    showCopyButton: true
                }

                ClientDetail {
                    objectName: "cardRow"
                    width: parent.width
                    visible: _root.cardNumber !== ""
                    name: qsTr("Номер карты")
                    text: _root.cardNumber
                    showCopyButton: true
                }

                ClientDetail {
                    objectName: "birthDateRow"
                    width: parent.width
                    visible: _root.birthDateText !== ""
                    name: qsTr("Дата рождения")
                    text: _root.birthDateText
                }

                ClientDetail {
                    objectName: "genderRow"
                    width: parent.width
                    visible: _root.gender !== ""
                    name: qsTr("Пол")
                    text: _root.gender
                }
            }

            Label {
                width: parent.width
                height: DpiSettings.scaling(24)
                verticalAlignment: Text.AlignBottom
                textFormat: Text.PlainText
                text: qsTr("Заказы клиента за все время")
                color: Theme.colorTextPrimary
                font.pixelSize: DpiSettings.scaling(16)
                font.weight: Font.DemiBold
            }

            Label {
                objectName: "ordersError"
                width: parent.width
                visible: _root.ordersError !== ""
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: qsTr("Не удалось загрузить заказы клиента: %1").arg(_root.ordersError)
                color: Theme.colorRed
                font.pixelSize: DpiSettings.scaling(14)
            }

            Column {
                objectName: "clientOrders"
                width: parent.width
                spacing: DpiSettings.scaling(8)

                Repeater {
                    model: AppCore.env.clientOrderModel

                    OrderDelegate {
                        id: _card

                        required property var model

                        width: parent.width
                        orderNumber: model.numberRole
                        openDate: model.openDateRole
                        closeDate: model.closeDateRole
                        isCanceled: model.isCanceledRole
                        isPaid: model.isPaidRole
                        isPartlyPaid: model.isPartlyPaidRole
                        isReturned: model.isReturnedRole
                        isPartlyReturned: model.isPartlyReturnedRole
                        pointName: model.pointNameRole
                        sourceType: model.sourceTypeRole
                        paymentIcons: model.paymentIconsRole
                        totalMoney: model.totalMoneyRole
                        discount: model.discountRole
                        costPrice: model.costPriceRole
                        totalMargin: model.marginRole
                        totalCashAmount: model.totalCashAmountRole
                        totalCashlessAmount: model.totalCashlessAmountRole
                        totalBonuseExpense: model.totalBonusExpenseRole
                        totalBonusReplenishment: model.clientGetBonusRole
                        clientId: model.clientIdRole
                        clientUuid: model.clientUuidRole
                        clientName: model.clientNameRole
                        clientPhoneNumber: model.clientPhoneNumberRole
                        username: model.userNameRole
                        hallName: model.hallNameRole
                        tableNumber: model.tableNameRole
                        comment: model.commentTextRole
                        receiptItems: model.receiptItemsRole
                        currency: AppCore.env.currency
                        isClientReferenceEnabled: false
                        onIsFullSizeChanged: isFullSize ? _keepInView.restart() : _keepInView.stop()

                        Timer {
                            id: _keepInView

                            interval: 220
                            onTriggered: _root.ensureOrderVisible(_card)
                        }
                    }
                }
            }

            ListEndNote {
                objectName: "clientOrdersEnd"
                width: parent.width
                listEnd: AppCore.env.clientOrderModel.listEnd
            }
        }
    }
}

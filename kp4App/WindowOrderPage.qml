import QtQuick
import "KSUI/Pages"

// The window's order page, pushed for the order of a notification.
OrderPage {
    id: _order

    required property WindowPages pages

    onBackClicked: pages.stack.pop()
    // A guest that comes after the owner has left the order page opens nothing.
    onClientInfoClicked: {
        if (pages.stack.currentItem === _order)
            pages.app.openClientFromOrder()
    }
    onClientLoadFailed: error => {
        if (pages.stack.currentItem === _order)
            pages.app.showError(qsTr("Не удалось загрузить клиента"), error)
    }
}

import QtQuick
import QtQuick.Controls
import kp4App
import kp4Lib

// The payment-status or the order-type drawer open over the whole window, with some ticks.
Item {
    id: _page

    property bool types: false

    DrawerSamples {}

    OrderStatusDrawer {
        parent: Overlay.overlay
        width: parent.width
        filterModel: AppCore.env.paymentStatusFilterModel
        Component.onCompleted: if (!_page.types) open()
    }

    OrderTypeDrawer {
        parent: Overlay.overlay
        width: parent.width
        filterModel: AppCore.env.sourceTypeFilterModel
        Component.onCompleted: if (_page.types) open()
    }
}

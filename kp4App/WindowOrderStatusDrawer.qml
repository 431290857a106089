import QtQuick
import kp4Lib
import "KSUI/Widgets"

// The window's payment status drawer, made the first time it opens (WindowPages.drawer).
OrderStatusDrawer {
    required property WindowPages pages

    width: pages.app.width
    filterModel: AppCore.env.paymentStatusFilterModel
    onAcceptStatusesClicked: {
        AppCore.selectedOrderStatuses()
        close()
    }
    onClearSelectedStatusesClicked: AppCore.resetOrderStatuses()
}

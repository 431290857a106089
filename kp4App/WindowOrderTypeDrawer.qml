import QtQuick
import kp4Lib
import "KSUI/Widgets"

// The window's order type drawer, made the first time it opens (WindowPages.drawer).
OrderTypeDrawer {
    required property WindowPages pages

    width: pages.app.width
    filterModel: AppCore.env.sourceTypeFilterModel
    onAcceptTypesClicked: {
        AppCore.selectedOrderSourceTypes()
        close()
    }
    onClearSelectedTypesClicked: AppCore.resetOrderSourceTypes()
}

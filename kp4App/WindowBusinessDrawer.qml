import QtQuick
import kp4Lib
import "KSUI/Widgets"

// The window's points drawer, made the first time it opens (WindowPages.drawer).
BusinessDrawer {
    required property WindowPages pages

    width: pages.app.width
    pointModel: AppCore.env.filteredPointsModel
    selectedPointsCount: AppCore.env.pointModel.selectedCount
    loadFailed: AppCore.env.listFailures.points
    onAcceptPointsClicked: {
        AppCore.selectedPoints()
        close()
    }
    onClearSelectedPointsClicked: AppCore.env.pointModel.resetSelectedPoints()
}

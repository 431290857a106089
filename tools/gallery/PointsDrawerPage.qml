import QtQuick
import QtQuick.Controls
import kp4App
import kp4Lib

// The points drawer open over the whole window, one point ticked.
Item {
    DrawerSamples {}

    BusinessDrawer {
        parent: Overlay.overlay
        width: parent.width
        pointModel: AppCore.env.filteredPointsModel
        selectedPointsCount: AppCore.env.pointModel.selectedCount
        Component.onCompleted: open()
    }
}

import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"

// The frame of a home-page card: a rounded plate 16 around its one view, dimmed with a
// spinner while the card's data load, and covered with a notice when the core reports that
// they could not be loaded (so a failure never reads as "no data"). The view goes in as the
// card's child with `width: parent.width`; the card takes the view's height plus 32.
Rectangle {
    id: _root

    default property alias content: _slot.data
    property bool isLoading: false
    property bool isFailed: false
    property string failedText: qsTr("Не удалось загрузить данные")

    // As wide as the column it stands in; a card whose view has not been placed yet takes no
    // room.
    width: parent ? parent.width : 0
    visible: _slot.children.length > 0
    height: _slot.height + DpiSettings.scaling(32)
    radius: DpiSettings.scaling(8)
    color: Theme.colorBackgroundBasic

    Item {
        id: _slot

        // Under the failure's cover the view shows nothing of what it still holds.
        opacity: _root.isFailed && !_root.isLoading ? 0 : 1
        x: DpiSettings.scaling(16)
        y: DpiSettings.scaling(16)
        width: _root.width - DpiSettings.scaling(32)
        height: childrenRect.height
    }

    LoadFailedCover {
        radius: _root.radius
        color: _root.color
        text: _root.failedText
        visible: _root.isFailed && !_root.isLoading
    }

    // Takes no input: what lies under the cover stays usable.
    Rectangle {
        objectName: "loadingCover"
        anchors.fill: parent
        radius: _root.radius
        color: "#99000000"
        visible: _root.isLoading

        KPWaiter {
            anchors.centerIn: parent
            width: DpiSettings.scaling(32)
            height: DpiSettings.scaling(32)
        }
    }
}

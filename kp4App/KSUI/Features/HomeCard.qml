import QtQuick
import "../Shared"
import "../UIKit"

// The frame of a home-page card: a rounded plate 16 around its one view, dimmed with a
// spinner while the card's data for the choice on screen load, the view hidden meanwhile (no
// earlier choice's figures, no zeros, no "no data" under the spinner). A card whose data could
// not be read takes no room: the page's one failure note says what failed (so a failure never
// reads as "no data", and is told once). The view goes in as the card's child with
// `width: parent.width`; the card takes the view's height plus 32.
Rectangle {
    id: _root

    default property alias content: _slot.data
    property bool isLoading: false
    property bool isFailed: false
    readonly property bool isShown: !isFailed || isLoading

    // As wide as the column it stands in; a card whose view has not been placed yet takes no
    // room.
    width: parent ? parent.width : 0
    visible: _slot.children.length > 0 && isShown
    height: _slot.height + DpiSettings.scaling(32)
    radius: DpiSettings.scaling(8)
    color: Theme.colorBackgroundBasic

    Item {
        id: _slot

        objectName: "cardContent"
        opacity: _root.isLoading || _root.isFailed ? 0 : 1
        x: DpiSettings.scaling(16)
        y: DpiSettings.scaling(16)
        width: _root.width - DpiSettings.scaling(32)
        height: childrenRect.height
    }

    LoadingCover {
        radius: _root.radius
        visible: _root.isLoading
    }
}

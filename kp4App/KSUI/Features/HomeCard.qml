import QtQuick
import "../Shared"
import "../UIKit"

// A card of the home page: its one view 16 inside a rounded rectangle, and while `loading`
// a dimming cover with a spinner. The cover takes no input, so the view's buttons stay
// usable under it.
Rectangle {
    id: _root

    default property alias content: _slot.data
    property bool loading: false
    readonly property int inset: DpiSettings.scaling(16)
    readonly property int contentWidth: width - 2 * inset

    height: _slot.childrenRect.height + 2 * inset
    radius: DpiSettings.scaling(8)
    color: Theme.colorBackgroundBasic

    Item {
        id: _slot

        x: _root.inset
        y: _root.inset
        width: _root.contentWidth
        height: childrenRect.height
    }

    Rectangle {
        id: _cover

        anchors.fill: parent
        visible: _root.loading
        radius: _root.radius
        color: "#99000000"

        KPWaiter {
            anchors.centerIn: parent
            width: DpiSettings.scaling(32)
            height: DpiSettings.scaling(32)
            visible: _cover.visible
        }
    }
}

import QtQuick
import kp4App

// A home-page card around one view, with the loading layer the home page puts over it.
Rectangle {
    id: _card

    default property alias content: _slot.data
    property bool isLoading: false

    width: parent.width
    height: _slot.childrenRect.height + 32
    radius: 8
    color: Theme.colorBackgroundBasic

    Item {
        id: _slot

        x: 16
        y: 16
        width: parent.width - 32
    }

    Rectangle {
        anchors.fill: parent
        radius: _card.radius
        color: "#99000000"
        visible: _card.isLoading

        KPWaiter {
            anchors.centerIn: parent
            width: 32
            height: 32
        }
    }
}

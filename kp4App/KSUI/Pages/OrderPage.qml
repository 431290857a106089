import QtQuick
import "../Shared"
import "../UIKit"

// Stand-in until the screen itself is built: the window already wires what it offers.
Rectangle {
    id: _root

    property var orderData: ({})

    signal backClicked
    signal clientInfoClicked(int id)

    function populateDetailes(orderData) {
        _root.orderData = orderData
    }

    color: Theme.colorBackgroundMain
}

import QtQuick
import "../Shared"
import "../UIKit"

// Stand-in until the screen itself is built: the window already wires what it offers.
Rectangle {
    id: _root

    signal applyClicked
    signal closeClicked

    function resetPeriod() {
    }

    color: Theme.colorBackgroundMain
}

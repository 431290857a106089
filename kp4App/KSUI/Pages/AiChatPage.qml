import QtQuick
import "../Shared"
import "../UIKit"

// Stand-in until the screen itself is built: the window already wires what it offers.
Rectangle {
    id: _root

    signal conversationsClicked
    signal reportsClicked

    color: Theme.colorBackgroundMain
}

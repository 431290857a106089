import QtQuick
import "../Shared"
import "../UIKit"

// Stand-in until the screen itself is built: the window already wires what it offers.
Rectangle {
    id: _root

    signal backClicked
    signal logout
    signal selectAccounts

    color: Theme.colorBackgroundMain
}

import QtQuick
import "../Shared"
import "../UIKit"

// Stand-in until the screen itself is built: the window already wires what it offers.
Rectangle {
    id: _root

    property bool showHeader: false
    property bool showTotal: false

    signal backClicked

    color: Theme.colorBackgroundMain
}

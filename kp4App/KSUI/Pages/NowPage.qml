import QtQuick
import "../Shared"
import "../UIKit"

// Stand-in until the screen itself is built: the window already wires what it offers.
Rectangle {
    id: _root

    signal preperedPeriodClicked(date start, date end, string periodName)
    signal selectAllBusinessClicked
    signal selectPeriodClicked
    signal selectPointsClicked
    signal showAllClientsClicked
    signal showAllWaitersClicked

    color: Theme.colorBackgroundMain
}

import QtQuick
import "../Shared"
import "../UIKit"

// Stand-in until the screen itself is built: the window already wires what it offers.
Rectangle {
    id: _root

    signal openAllFiltersClicked
    signal selectPointsClicked
    signal selectAllBusinessClicked
    signal selectPeriodClicked
    signal preperedPeriodClicked(date start, date end, string periodName)
    signal selectOrderStatusesClicked
    signal resetOrderStatusesClicked
    signal selectOrderSourceTypesClicked
    signal resetOrderSourceTypesClicked
    signal clientInfoClicked(int clientId)

    color: Theme.colorBackgroundMain
}

import QtQuick
import "../Shared"
import "../UIKit"

// Stand-in until the screen itself is built: the window already wires what it offers.
Rectangle {
    id: _root

    property string clientName: ""
    property int totalMoney: 0
    property int bonuses: 0
    property string phoneNumber: ""
    property string email: ""
    property string cardNumber: ""
    property date birthDate
    property string gender: ""
    property int discount: 0
    property string clientStatus: ""

    signal backClicked

    color: Theme.colorBackgroundMain
}

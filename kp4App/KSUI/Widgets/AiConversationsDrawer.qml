import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"

// Stand-in until the screen itself is built: the window already wires what it offers.
Drawer {
    id: _root

    property var conversationsModel
    property string currentConversationId: ""

    signal conversationClicked(string conversationId)
    signal deleteClicked(string conversationId)
    signal newConversationClicked

    edge: Qt.BottomEdge
    dragMargin: 0
    height: DpiSettings.scaling(400)

    background: Rectangle {
        color: Theme.colorBackgroundPrimary
        radius: DpiSettings.scaling(12)
    }
}

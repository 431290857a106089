import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"

// A row of two lines in a pick list (a point of sale: name over address; a guest: name over
// phone), and its tick. The whole row takes the tap; the check box only shows what the model
// holds.
PickRow {
    id: _root

    property string mainText: ""
    property string secondaryText: ""
    property real mainPixelSize: DpiSettings.scaling(14)
    property real secondaryPixelSize: DpiSettings.scaling(12)
    // Room kept clear for the check box at the right end.
    property real textRightInset: DpiSettings.scaling(40)

    signal pointClicked

    height: DpiSettings.scaling(50)
    checkBoxName: "pointCheck"
    // The box of a 50-unit check control set 30 from the right end, inside its padding of 6.
    checkBoxX: width - DpiSettings.scaling(30) + 6
    onRowClicked: pointClicked()

    Column {
        width: _root.width - _root.textRightInset
        spacing: DpiSettings.scaling(3)

        Label {
            objectName: "pointName"
            width: parent.width
            height: DpiSettings.scaling(25)
            text: _root.mainText
            textFormat: Text.PlainText
            color: Theme.colorTextPrimary
            font.pixelSize: _root.mainPixelSize
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }

        Label {
            objectName: "pointSecondary"
            width: parent.width
            height: DpiSettings.scaling(15)
            text: _root.secondaryText
            textFormat: Text.PlainText
            color: Theme.colorTextSecondary
            font.pixelSize: _root.secondaryPixelSize
            verticalAlignment: Text.AlignTop
            elide: Text.ElideRight
        }
    }
}

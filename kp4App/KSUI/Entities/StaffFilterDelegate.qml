import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"

// A staff member in the staff pick list: the full name on one line, shortened before the
// check box, and the tick.
PickRow {
    id: _root

    property string name: ""

    height: DpiSettings.scaling(36)
    checkBoxX: width - DpiSettings.scaling(28)

    Label {
        objectName: "staffName"
        x: DpiSettings.scaling(8)
        width: _root.width - DpiSettings.scaling(48)
        height: _root.height
        text: _root.name
        textFormat: Text.PlainText
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
        color: Theme.colorTextPrimary
        font.pixelSize: DpiSettings.fontScaling(16)
    }
}

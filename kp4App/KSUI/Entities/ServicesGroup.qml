pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"

// A titled group of menu rows. Each tap reports the record's own "index", so rows can be
// hidden or reordered without changing what a tap means.
Column {
    id: _group

    required property var model
    required property string name

    signal clicked(int index)

    spacing: DpiSettings.scaling(12)

    Label {
        objectName: "groupTitle"
        width: _group.width
        height: DpiSettings.scaling(20)
        text: _group.name
        textFormat: Text.PlainText
        color: Theme.colorTextPrimary
        font.pixelSize: DpiSettings.scaling(16)
        font.weight: Font.Medium
        verticalAlignment: Text.AlignVCenter
    }

    Column {
        width: _group.width
        spacing: DpiSettings.scaling(8)

        Repeater {
            id: _repeater

            model: _group.model

            ServiceDelegate {
                id: _service

                required property var modelData

                width: _group.width
                iconColor: modelData.iconColor ?? Theme.colorIconPrimary
                iconSource: modelData.iconSource ?? ""
                text: modelData.text ?? ""
                notificationsCount: modelData.notificationsCount ? modelData.notificationsCount : 0
                visible: modelData.visible === undefined || modelData.visible === null ? true : modelData.visible
                onClicked: _group.clicked(modelData.index)
            }
        }
    }
}

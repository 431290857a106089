import QtQuick
import QtQuick.Controls
import "../Shared"
import "../UIKit"
import "../Entities"

// The services tab: one group of entries. The page only reports which entry was chosen; the
// main page and the window open it. The notifications entry is built but kept hidden.
Page {
    id: _page

    property var optionsModel: [
        { "index": 1, "visible": false, "iconSource": "qrc:/icons/services/notification-white.svg", "iconColor": Theme.colorGreen, "notificationsCount": 7, "text": qsTr("Уведомления") },
        { "index": 2, "visible": true, "iconSource": "qrc:/icons/services/settings-white.svg", "iconColor": Theme.colorGreen, "text": qsTr("Настройки") },
        { "index": 3, "visible": true, "iconSource": "qrc:/icons/services/person-white.svg", "iconColor": Theme.colorGreen, "text": qsTr("Аккаунт") }
    ]

    signal optionClicked(int index)

    background: Rectangle {
        color: Theme.colorBackgroundMain
    }

    Column {
        x: DpiSettings.scaling(8)
        width: _page.width - DpiSettings.scaling(16)
        height: _page.height
        spacing: DpiSettings.scaling(16)

        ServicesGroup {
            width: parent.width
            model: _page.optionsModel
            name: qsTr("Дополнительно")
            onClicked: index => _page.optionClicked(index)
        }
    }
}

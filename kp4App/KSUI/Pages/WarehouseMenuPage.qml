pragma ComponentBehavior: Bound
import QtQuick
import "../Shared"
import "../UIKit"
import "../Entities"
import "../Widgets"

// The warehouse menu: remains and write-offs. It only tells the window which row was tapped.
Rectangle {
    id: _page

    property var menuModel: [
        {
            "iconSource": "qrc:/icons/box-white.svg",
            "text": qsTr("Остатки")
        },
        {
            "iconSource": "qrc:/icons/consumption-arrow-white.svg",
            "text": qsTr("Списания")
        }
    ]

    signal backClicked
    signal remainsClicked
    signal writeOffsClicked

    color: Theme.colorBackgroundMain

    Header {
        id: _header

        width: _page.width
        height: DpiSettings.scaling(48)
        pageName: qsTr("Склад")
        onBackClicked: _page.backClicked()
    }

    Column {
        id: _menu

        x: DpiSettings.scaling(8)
        y: _header.height + DpiSettings.scaling(12)
        width: _page.width - DpiSettings.scaling(16)
        spacing: DpiSettings.scaling(12)

        Repeater {
            model: _page.menuModel

            ServiceDelegate {
                required property int index
                required property var modelData

                width: _menu.width
                iconSource: modelData.iconSource
                text: modelData.text
                iconColor: Theme.colorIconPrimary
                onClicked: {
                    if (index === 0)
                        _page.remainsClicked()
                    else if (index === 1)
                        _page.writeOffsClicked()
                }
            }
        }
    }
}

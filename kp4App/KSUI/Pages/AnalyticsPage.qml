pragma ComponentBehavior: Bound
import QtQuick
import "../Shared"
import "../UIKit"
import "../Entities"

// The reports tab: a column of report cards. It only tells the window which one was tapped.
Rectangle {
    id: _page

    property var menuModel: [
        {
            "iconSource": "qrc:/icons/boxes-gray.svg",
            "title": qsTr("Склад"),
            "subtitle": qsTr("Остатки, списания")
        }
    ]

    signal warehouseClicked

    color: Theme.colorBackgroundMain

    Flickable {
        id: _scroller

        x: DpiSettings.scaling(8)
        width: _page.width - DpiSettings.scaling(16)
        height: _page.height - DpiSettings.scaling(16)
        clip: true
        contentHeight: _column.height
        interactive: contentHeight > height

        Column {
            id: _column

            width: _scroller.width
            spacing: DpiSettings.scaling(12)

            Repeater {
                model: _page.menuModel

                AnalyticsMenuDelegate {
                    required property int index
                    required property var modelData

                    width: _column.width
                    iconSource: modelData.iconSource
                    title: modelData.title
                    subtitle: modelData.subtitle
                    onClicked: {
                        if (index === 0)
                            _page.warehouseClicked()
                    }
                }
            }
        }
    }
}

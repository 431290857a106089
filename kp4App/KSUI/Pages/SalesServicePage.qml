pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import kp4Lib
import "../Shared"
import "../UIKit"
import "../Entities"
import "../Widgets"

// What the chosen points sold in the chosen period or shifts, one goods row per item, and the
// total at the bottom. The page only shows what the sales query left in the state object; the
// window runs the query before it pushes the page.
Rectangle {
    id: _root

    signal backClicked

    color: Theme.colorBackgroundPrimary

    Header {
        width: _root.width
        pageName: qsTr("Продажи")
        onBackClicked: _root.backClicked()
    }

    OrderGoodsHeader {
        id: _goodsHeader

        y: DpiSettings.scaling(102)
        width: _root.width
        height: DpiSettings.scaling(36)
        isForOrdersPage: false
    }

    ListView {
        id: _list

        objectName: "salesList"
        y: _goodsHeader.y + _goodsHeader.height
        width: _root.width
        height: Math.max(0, _root.height - DpiSettings.scaling(200))
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: AppCore.env.selectedSells // qmllint disable type

        ScrollBar.vertical: ScrollBar {
            policy: _list.contentHeight > _list.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }

        delegate: ReceiptDelegate {
            required property var modelData

            width: ListView.view.width
            name: typeof modelData.menu_name === "string" ? modelData.menu_name : ""
            cost: Number(modelData.price) || 0
            count: Number(modelData.quantity) || 0
            totalAmount: Number(modelData.total) || 0
        }
    }

    Item {
        y: _root.height - height
        width: _root.width
        height: DpiSettings.scaling(52)

        Label {
            x: DpiSettings.scaling(16)
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Итого")
            textFormat: Text.PlainText
            color: Theme.colorTextPrimary
            font.pixelSize: DpiSettings.scaling(16)
            font.weight: Font.DemiBold
        }

        Label {
            objectName: "salesTotal"
            anchors.right: parent.right
            anchors.rightMargin: DpiSettings.scaling(16)
            anchors.verticalCenter: parent.verticalCenter
            text: Utils.formatMoney(AppCore.env.totalSelectedSells)
            textFormat: Text.PlainText
            color: Theme.colorTextPrimary
            font.pixelSize: DpiSettings.scaling(16)
            font.weight: Font.DemiBold
        }
    }
}

import QtQuick
import QtQuick.Controls
import kp4Lib
import "../Shared"
import "../UIKit"
import "../Entities"
import "../Features"
import "../Widgets"

// The account's write-offs with a search, the warehouse chips and the total of the cards
// shown. Every activation reloads them. A load that failed says so, in place of the empty
// list when nothing could be read and above the total when the list stopped short.
Rectangle {
    id: _page

    property bool isInitialLoading: false
    readonly property bool isLoading: isInitialLoading || AppCore.env.writeOffModel.isLoading
    // The failure of the last load: the sign-in or first page (from the callback) or a later
    // page (from the model).
    property string loadFailure: ""
    readonly property string failureText: loadFailure !== "" ? loadFailure : AppCore.env.writeOffModel.loadError
    readonly property bool hasRows: _writeOffsView.count > 0

    signal backClicked

    function loadWriteOffs() {
        isInitialLoading = true
        loadFailure = ""
        AppCore.getWriteOffs(error => {
            // Overtaken by a newer load, which ends the wait; no callback at all comes for an
            // account that has gone.
            if (error === undefined)
                return
            _page.isInitialLoading = false
            _page.loadFailure = error ? String(error) : ""
        })
    }

    function selectWarehouse(warehouseId) {
        AppCore.env.filterWriteOffModel.filterByWarehouseId(warehouseId)
    }

    color: Theme.colorBackgroundPrimary

    StackView.onActivated: loadWriteOffs()

    Header {
        id: _header

        width: _page.width
        height: DpiSettings.scaling(48)
        pageName: qsTr("Списания")
        onBackClicked: _page.backClicked()
    }

    Column {
        id: _filtersColumn

        x: DpiSettings.scaling(8)
        y: _header.height + DpiSettings.scaling(8)
        width: _page.width - DpiSettings.scaling(16)
        spacing: DpiSettings.scaling(12)

        KPTextInput {
            id: _search

            objectName: "writeOffSearch"
            width: _filtersColumn.width
            size: "s"
            fieldHeight: DpiSettings.scaling(40)
            placeholderText: qsTr("Поиск")
            beforeIcon: Theme.isDark ? "qrc:/icons/magnifier-white.svg" : "qrc:/icons/magnifier-gray.svg"
            onTextChanged: AppCore.env.filterWriteOffModel.searchText = text
            // The shared view starts from what this field shows and ends with the page.
            Component.onCompleted: AppCore.env.filterWriteOffModel.searchText = text
            Component.onDestruction: AppCore.env.filterWriteOffModel.searchText = ""
        }

        WarehouseChips {
            id: _wareHousesView

            objectName: "warehouseChips"
            width: _filtersColumn.width
            // Nothing of the previous account's load stays: its failure or its wait.
            onAccountReplaced: {
                _page.isInitialLoading = false
                _page.loadFailure = ""
            }
            onWarehouseClicked: (index, warehouseId) => _page.selectWarehouse(warehouseId)
        }
    }

    ListView {
        id: _writeOffsView

        objectName: "writeOffsView"
        x: DpiSettings.scaling(8)
        y: _filtersColumn.y + _filtersColumn.height + DpiSettings.scaling(12)
        width: _page.width - DpiSettings.scaling(16)
        height: _incomplete.y - y - DpiSettings.scaling(8)
        spacing: DpiSettings.scaling(8)
        clip: true
        model: AppCore.env.filterWriteOffModel
        opacity: _page.isLoading && _page.hasRows ? 0.35 : 1
        delegate: WriteOffDelegate {
            required property real amountRole
            required property string commentRole
            required property string createdByNameRole
            required property var dateRole
            required property var itemsRole
            required property string reasonNameRole
            required property string warehouseNameRole

            width: ListView.view.width
            amount: amountRole
            comment: commentRole
            createdByName: createdByNameRole
            date: dateRole
            items: itemsRole
            reasonName: reasonNameRole
            warehouseName: warehouseNameRole
            currency: AppCore.env.currency
        }
        onContentYChanged: {
            if (contentHeight - contentY - height < DpiSettings.scaling(200))
                AppCore.env.writeOffModel.loadNextPage()
        }

        Behavior on opacity {
            NumberAnimation {
                duration: 150
            }
        }
    }

    Label {
        objectName: "writeOffsEmpty"
        anchors.centerIn: _writeOffsView
        visible: !_page.isLoading && !_page.hasRows && _page.failureText === ""
        text: qsTr("Списаний за период нет")
        textFormat: Text.PlainText
        color: Theme.colorTextSecondary
        font.pixelSize: DpiSettings.scaling(14)
    }

    Column {
        objectName: "writeOffsFailed"
        anchors.centerIn: _writeOffsView
        width: _writeOffsView.width - DpiSettings.scaling(32)
        spacing: DpiSettings.scaling(6)
        visible: !_page.isLoading && !_page.hasRows && _page.failureText !== ""

        Label {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: qsTr("Не удалось загрузить списания")
            textFormat: Text.PlainText
            color: Theme.colorTextPrimary
            font.pixelSize: DpiSettings.scaling(14)
        }

        Label {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: _page.failureText
            textFormat: Text.PlainText
            color: Theme.colorTextSecondary
            font.pixelSize: DpiSettings.scaling(13)
        }
    }

    KPWaiter {
        anchors.centerIn: _writeOffsView
        width: DpiSettings.scaling(40)
        height: DpiSettings.scaling(40)
        visible: _page.isLoading && !_page.hasRows
    }

    Label {
        id: _incomplete

        objectName: "writeOffsIncomplete"
        x: DpiSettings.scaling(16)
        y: _totalBar.y - height
        width: _page.width - DpiSettings.scaling(32)
        height: visible ? DpiSettings.scaling(28) : 0
        visible: !_page.isLoading && _page.hasRows && _page.failureText !== ""
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        text: qsTr("Загружены не все списания: список неполный")
        textFormat: Text.PlainText
        color: Theme.colorRed
        font.pixelSize: DpiSettings.scaling(13)
    }

    TotalBar {
        id: _totalBar

        objectName: "writeOffsTotal"
        y: _page.height - height
        width: _page.width
        currency: AppCore.env.currency
        value: AppCore.env.filterWriteOffModel.totalAmount
        isLoading: _page.isLoading
        isFailed: !_page.isLoading && !_page.hasRows && _page.failureText !== ""
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import kp4Lib
import "../Shared"
import "../UIKit"

// The warehouse chips of the remains and write-offs pages: "Все" first, then each warehouse.
// Whenever the list is filled or replaced (a refresh, another account) the chip of the chosen
// warehouse is clicked again, or "Все" when that warehouse is no longer listed, so a page
// never goes on showing a warehouse that is gone or a total read for another account. The
// chosen chip is one of the kept inputs of the window's pages: the reset of the account scope
// (KeptInputs) puts it back on "Все".
ListView {
    id: _root

    readonly property int idRole: 257
    property int selectedWareHouseId: 0
    property bool autoSelected: false
    // The account the chosen chip belongs to.
    property string _account: ""
    readonly property bool keptInputsAtRest: selectedWareHouseId === 0 && currentIndex <= 0

    // A tap, or the reselection after the list changed.
    signal warehouseClicked(int index, int warehouseId)
    // Another account signed in: the page drops what it showed of the previous one.
    signal accountReplaced

    // What the window's reset of the kept inputs asks: "Все" clicked, the row at its start.
    function restKeptInputs() {
        selectedWareHouseId = 0
        reselect()
        positionViewAtBeginning()
    }

    function accountOf(env) {
        return env.domain + "\n" + env.username
    }

    function warehouseIdAt(index) {
        return model.data(model.index(index, 0), idRole)
    }

    function indexOfWarehouse(warehouseId) {
        for (let row = 0; row < count; ++row) {
            if (warehouseIdAt(row) === warehouseId)
                return row
        }
        return -1
    }

    function click(index) {
        currentIndex = index
        selectedWareHouseId = index < 0 ? 0 : warehouseIdAt(index)
        warehouseClicked(index, selectedWareHouseId)
    }

    function reselect() {
        if (count === 0) {
            click(-1)
            return
        }
        autoSelected = true
        click(Math.max(0, indexOfWarehouse(selectedWareHouseId)))
    }

    height: DpiSettings.scaling(40)
    orientation: ListView.Horizontal
    spacing: DpiSettings.scaling(2)
    clip: true
    currentIndex: 0
    model: AppCore.env.filterWarehouseModel
    delegate: KPChip {
        required property int index
        required property string nameRole

        height: DpiSettings.scaling(40)
        statusName: nameRole
        onClicked: _root.click(index)
    }
    onCountChanged: _reselectLater.restart()
    Component.onCompleted: _account = accountOf(AppCore.env)

    Connections {
        target: AppCore.env

        function onChanged() {
            const account = _root.accountOf(AppCore.env)
            if (account === _root._account)
                return
            _root._account = account
            _root.accountReplaced()
        }
    }

    Connections {
        target: _root.model

        function onModelReset() {
            _reselectLater.restart()
        }
    }

    // Once the change has been handled, and once for a burst of them.
    Timer {
        id: _reselectLater

        interval: 0
        onTriggered: _root.reselect()
    }
}

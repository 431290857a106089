import QtQuick
import QtQuick.Controls
import kp4Lib
import "../Shared"
import "../UIKit"
import "../Entities"
import "../Features"
import "../Widgets"

// The goods of one category, in the warehouse chosen on the remains page (0: every
// warehouse), read page by page while the list is scrolled or not filled, with the value of
// the category's remains at the bottom. The page narrows and orders the shared remains view; an answer is
// used only while it belongs to this page and to the switch state it shows.
Rectangle {
    id: _page

    property string category: ""
    property var selectedCategoryId
    property var selectedWarehouseId
    property bool withTransactionsOnly: true
    property bool showCriticalOnly: false
    property real categoryTotalAmount: 0
    property real criticalTotalAmount: 0
    property real value: 0
    property bool isLoadingTotal: false
    property bool isTotalFailed: false
    property bool isLoadingGoods: false
    property string goodsError: ""
    property int byNameFilerIndex: 0
    property var byNameFilerModel: [0, 1, 2]
    property int byQtyFilterIndex: 0
    property var byQtyFilterModel: [0, 1, 2]

    // What the answers in flight are checked against. A plain script object, so a callback
    // that comes after the page is gone reads it without touching the page.
    readonly property var _requests: ({
            "alive": true,
            "goods": 0,
            "total": 0
        })

    signal backClicked

    function loadGoods() {
        const requests = _requests
        const asked = ++requests.goods
        const withTransactions = withTransactionsOnly
        isLoadingGoods = true
        goodsError = ""
        AppCore.getRemainings(withTransactions, selectedCategoryId, selectedWarehouseId, error => {
            // Overtaken: the newer read's own answer ends the wait.
            if (error === undefined || !requests.alive || asked !== requests.goods || withTransactions !== _page.withTransactionsOnly)
                return
            _page.goodsLoaded(error)
        })
    }

    function goodsLoaded(error) {
        isLoadingGoods = false
        if (error) {
            goodsError = String(error)
            // No total is asked for goods that could not be read: the line must not read 0.
            ++_requests.total
            isLoadingTotal = false
            isTotalFailed = true
            return
        }
        AppCore.env.filterRemainsModel.filterByCategoryId(selectedCategoryId)
        refreshCategoryTotal()
    }

    function refreshCategoryTotal() {
        const requests = _requests
        const asked = ++requests.total
        const withTransactions = withTransactionsOnly
        isLoadingTotal = true
        AppCore.getCategoryTotal(selectedCategoryId, selectedWarehouseId, withTransactions, (total, critical, error) => {
            // Overtaken (no arguments at all): the newer total's own answer ends the wait.
            if ((total === undefined && error === undefined) || !requests.alive || asked !== requests.total || withTransactions !== _page.withTransactionsOnly)
                return
            _page.totalLoaded(total, critical, error)
        })
    }

    function totalLoaded(total, critical, error) {
        isLoadingTotal = false
        isTotalFailed = !!error
        if (error)
            return
        categoryTotalAmount = total
        criticalTotalAmount = critical
        value = showCriticalOnly ? critical : total
    }

    // The shared view may still carry another page's search, filter and orderings, and
    // another category: it is brought to this page's state before anything is shown or asked.
    function start() {
        const view = AppCore.env.filterRemainsModel
        view.filterByWarehouseId(selectedWarehouseId)
        view.filterByCategoryId(selectedCategoryId)
        view.filterByName("")
        view.filterByCriticalQuantity(false)
        view.sortByQuantity(false, 0)
        view.sortByRemainsName(false, 0)
        _goodsView.currentIndex = 0
        loadGoods()
    }

    function setWithTransactionsOnly(checked) {
        withTransactionsOnly = checked
        loadGoods()
    }

    function setShowCriticalOnly(checked) {
        showCriticalOnly = checked
        value = checked ? criticalTotalAmount : categoryTotalAmount
        AppCore.env.filterRemainsModel.filterByCriticalQuantity(checked)
    }

    // none → ascending → descending → none
    function nextOrdering(index, states) {
        const next = index + 1
        return next >= 3 ? { "index": 0, "on": false, "param": 0 } : { "index": next, "on": true, "param": states[next] }
    }

    function cycleNameOrdering() {
        const step = nextOrdering(byNameFilerIndex, byNameFilerModel)
        byNameFilerIndex = step.index
        AppCore.env.filterRemainsModel.sortByRemainsName(step.on, step.param)
    }

    function cycleQuantityOrdering() {
        const step = nextOrdering(byQtyFilterIndex, byQtyFilterModel)
        byQtyFilterIndex = step.index
        AppCore.env.filterRemainsModel.sortByQuantity(step.on, step.param)
    }

    color: Theme.colorBackgroundPrimary

    Component.onCompleted: start()
    Component.onDestruction: _requests.alive = false

    Header {
        id: _header

        width: _page.width
        height: DpiSettings.scaling(48)
        pageName: _page.category
        onBackClicked: _page.backClicked()
    }

    KPTextInput {
        id: _search

        objectName: "goodsSearch"
        x: DpiSettings.scaling(8)
        y: DpiSettings.scaling(60)
        width: _page.width - DpiSettings.scaling(16)
        size: "s"
        fieldHeight: DpiSettings.scaling(40)
        placeholderText: qsTr("Поиск по товарам")
        beforeIcon: Theme.isDark ? "qrc:/icons/magnifier-white.svg" : "qrc:/icons/magnifier-gray.svg"
        onTextChanged: AppCore.env.filterRemainsModel.searchText = text
        // The shared view starts from what this field shows and ends with the page.
        Component.onCompleted: AppCore.env.filterRemainsModel.searchText = text
        Component.onDestruction: AppCore.env.filterRemainsModel.searchText = ""
    }

    Column {
        x: DpiSettings.scaling(8)
        y: DpiSettings.scaling(112)
        width: _page.width - DpiSettings.scaling(16)
        spacing: DpiSettings.scaling(12)

        KPSwitch {
            id: _hasTransactionsSwitch

            objectName: "withTransactionsSwitch"
            text: qsTr("Только с движениями")
            checked: true
            onClicked: _page.setWithTransactionsOnly(checked)
        }

        KPSwitch {
            id: _criticalOnlySwitch

            objectName: "criticalOnlySwitch"
            text: qsTr("Показать только критические остатки")
            checked: false
            onClicked: _page.setShowCriticalOnly(checked)
        }
    }

    GoodsHeader {
        id: _goodsHeader

        y: DpiSettings.scaling(188)
        width: _page.width
        height: DpiSettings.scaling(36)
        currency: AppCore.env.currency
        onNameClicked: _page.cycleNameOrdering()
        onAmountClicked: _page.cycleQuantityOrdering()
    }

    ListView {
        id: _goodsView

        objectName: "goodsView"
        y: _goodsHeader.y + _goodsHeader.height
        width: _page.width
        height: _page.height - DpiSettings.scaling(290) - _goodsEnd.height
        clip: true
        model: AppCore.env.filterRemainsModel
        highlightRangeMode: ListView.StrictlyEnforceRange
        opacity: _page.isLoadingGoods && count > 0 ? 0.35 : 1
        delegate: PositionDelegate {
            required property string nameRole
            required property real quantityRole
            required property int priceRole
            required property bool isCriticalRole
            required property string measurementRole

            width: ListView.view.width
            height: DpiSettings.scaling(44)
            name: nameRole
            amount: quantityRole
            measure: measurementRole
            isRunningOut: isCriticalRole
            // Rounded by the core's one money rule, as the totals are.
            price: AppCore.env.remainsModel.lineValue(priceRole, quantityRole)
        }

        Behavior on opacity {
            NumberAnimation {
                duration: 150
            }
        }
    }

    // Further pages while the goods shown do not fill the list, as when the search or the
    // critical switch keeps few of the rows read so far; none for a listing still starting.
    PagesToFill {
        view: _goodsView
        rows: AppCore.env.filterRemainsModel
        listEnd: AppCore.env.remainsModel.listEnd
        readNext: AppCore.env.remainsModel.loadNextPage
        distance: DpiSettings.scaling(200)
        enabled: !_page.isLoadingGoods && _page.goodsError === ""
    }

    // A later page read or failed, told where the list stops.
    ListEndNote {
        id: _goodsEnd

        objectName: "goodsListEnd"
        y: _goodsView.y + _goodsView.height
        width: _goodsView.width
        listEnd: AppCore.env.remainsModel.listEnd
    }

    Label {
        objectName: "goodsError"
        anchors.centerIn: _goodsView
        width: _goodsView.width - DpiSettings.scaling(32)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        visible: _page.goodsError !== ""
        text: qsTr("Не удалось загрузить товары")
        textFormat: Text.PlainText
        color: Theme.colorTextSecondary
        font.pixelSize: DpiSettings.scaling(14)
    }

    TotalBar {
        objectName: "goodsTotal"
        y: _page.height - height
        width: _page.width
        currency: AppCore.env.currency
        value: _page.value
        isLoading: _page.isLoadingTotal
        isFailed: _page.isTotalFailed
    }
}

import QtQuick
import QtQuick.Controls
import kp4Lib
import "../Shared"
import "../UIKit"
import "../Shared/periodpresets.js" as Presets

// The sections of the order filters screen. Chips of the presets and the fixed lists go to the
// chip model at once, as pending chips; the amount range stays here until the screen applies
// it; the choices that need a page of their own are asked for by the five signals.
Column {
    id: _content

    property var paymentStatusModel
    property var orderSourceTypesModel
    property var paymentMethodModel
    // The present moment, read at each tap of a preset.
    property var currentTime: function () {
        return new Date()
    }

    readonly property bool _amountRangeKnown: AppCore.env.ordersAmountRangeInitialized && AppCore.env.ordersAmountMax > 0
    readonly property real orderAmountSliderMin: _amountRangeKnown ? Math.floor(AppCore.env.ordersAmountMin / 100) : 0
    readonly property real orderAmountSliderMax: _amountRangeKnown ? Math.ceil(AppCore.env.ordersAmountMax / 100) : 20000
    readonly property real orderAmountMinDefault: _amountRange.sliderFrom
    readonly property real orderAmountMaxDefault: _amountRange.sliderTo
    readonly property real orderAmountFrom: _amountRange.fromValue
    readonly property real orderAmountTo: _amountRange.toValue
    readonly property bool hasOrderAmountFilter: orderAmountFrom !== orderAmountMinDefault || orderAmountTo !== orderAmountMaxDefault
    // The limits to apply. The bounds come from the first orders only, so a handle left on its
    // bound limits nothing on its side: later orders beyond it still show. An open side is the
    // widest whole number the core takes.
    readonly property real appliedAmountFrom: orderAmountFrom !== orderAmountMinDefault ? orderAmountFrom : -2147483648
    readonly property real appliedAmountTo: orderAmountTo !== orderAmountMaxDefault ? orderAmountTo : 2147483647
    readonly property bool hasAnyPendingFilter: AppCore.selectedFiltersModel.count > 0 || hasOrderAmountFilter || _amountRange.hasPendingEdit

    readonly property var _presets: [
        { "title": qsTr("Вчера"), "days": Presets.yesterday },
        { "title": qsTr("Завтра"), "days": Presets.tomorrow },
        { "title": qsTr("7 дней"), "days": Presets.week },
        { "title": qsTr("30 дней"), "days": Presets.month }
    ]

    // The applied amount filter the field last showed.
    property string _shownAmount: ""

    signal showFilterPointsClicked
    signal showFilterPeriodClicked
    signal showFilterShiftsClicked
    signal showFilterUsersClicked
    signal showFilterClientsClicked

    // What the window's reset of the kept inputs asks (KeptInputs): the amount field shows the
    // filter that applies, with nothing typed or dragged and not applied.
    readonly property bool keptInputsAtRest: !_amountRange.hasPendingEdit && (AppCore.env.orderAmountFilterEnabled || !hasOrderAmountFilter)

    function restKeptInputs() {
        showAppliedAmount()
    }

    function resetOrderAmount() {
        _amountRange.resetToDefaults()
    }

    // The field shows the amount filter that applies: whenever what applies changes (from this
    // screen, a notification's shift, a change of account) and whenever the bounds move. An
    // edit not applied yet stays over other changes of the selection.
    function showAppliedAmount() {
        const env = AppCore.env
        _shownAmount = _appliedAmountKey()
        if (env.orderAmountFilterEnabled)
            _amountRange.showRange(env.orderAmountFilterMin / 100, env.orderAmountFilterMax / 100)
        else
            _amountRange.resetToDefaults()
    }

    function _appliedAmountKey() {
        const env = AppCore.env
        return String(env.orderAmountFilterEnabled) + ":" + env.orderAmountFilterMin + ":" + env.orderAmountFilterMax
    }

    // An amount still being typed counts as typed to the end.
    function commitAmountEdit() {
        _amountRange.commitEdit()
    }

    // Both days from one reading of the clock, at the tap: a screen left open over midnight
    // still names the days its title says.
    function presetChip(preset) {
        const now = currentTime() // qmllint disable
        return {
            "type": "period",
            "title": preset.title,
            "data": {
                "start": Utils.formatDateToIso(Utils.dateAtMidnight(preset.days[0], now)),
                "end": Utils.formatDateToIso(Utils.dateAtMidnight(preset.days[1], now)),
                // The days from today: applied, they are today's, however long the chip waits.
                "days": preset.days
            }
        }
    }

    function chipIcon(key) {
        switch (key) {
        case "self":
            return Theme.isDark ? "qrc:/icons/cafe-white.svg" : "qrc:/icons/cafe-gray.svg"
        case "delivery":
            return Theme.isDark ? "qrc:/icons/fastdelivery-white.svg" : "qrc:/icons/fastdelivery-gray.svg"
        case "pickup":
            return Theme.isDark ? "qrc:/icons/pickup-white.svg" : "qrc:/icons/pickup-gray.svg"
        case "cashless":
            return "qrc:/icons/payments/card-pay.svg"
        case "cash":
            return "qrc:/icons/payments/wallet-pay.svg"
        case "bonus":
            return "qrc:/icons/payments/bonus-pay.svg"
        }
        return ""
    }

    width: parent ? parent.width : 0
    spacing: DpiSettings.scaling(20)

    // After the field's own reset to its new bounds.
    onOrderAmountSliderMinChanged: _showApplied.restart()
    onOrderAmountSliderMaxChanged: _showApplied.restart()
    Component.onCompleted: _showApplied.restart()

    Timer {
        id: _showApplied

        interval: 0
        onTriggered: _content.showAppliedAmount()
    }

    Connections {
        function onSelectionChanged() {
            if (_content._appliedAmountKey() !== _content._shownAmount)
                _content.showAppliedAmount()
        }

        target: AppCore.env
    }

    component SectionLabel: Label {
        height: DpiSettings.scaling(20)
        verticalAlignment: Text.AlignVCenter
        textFormat: Text.PlainText
        color: Theme.colorTextPrimary
        font.pixelSize: DpiSettings.fontScaling(14)
        font.weight: Font.Normal
    }

    // From the left edge of the screen to its right one, whatever the section's inset.
    component SectionDivider: Item {
        id: _divider

        property real fullWidth: 0

        width: fullWidth - DpiSettings.scaling(32)
        height: 1

        Rectangle {
            x: -DpiSettings.scaling(16)
            width: _divider.fullWidth
            height: 1
            color: Theme.colorStrokeDark
        }
    }

    // A section of chips, one per row of a fixed list; a tap turns its pending chip on or off.
    component ListSection: Column {
        id: _section

        property string title: ""
        property var model
        property var chipOf: function (index) {
            return {}
        }
        property var iconOf: function (key) {
            return ""
        }
        property real fullWidth: 0

        x: DpiSettings.scaling(16)
        width: fullWidth - DpiSettings.scaling(32)
        spacing: DpiSettings.scaling(12)

        SectionLabel {
            text: _section.title
        }

        Flow {
            width: _section.width
            spacing: DpiSettings.scaling(8)

            Repeater {
                model: _section.model

                KPFilterChip {
                    required property int index
                    required property bool isSelectedRole
                    required property string titleRole
                    required property string keyRole

                    text: titleRole
                    isSelected: isSelectedRole
                    iconSource: _section.iconOf(keyRole) // qmllint disable unqualified
                    _backgroundColor: Theme.colorBackgroundSecondary
                    onClicked: AppCore.selectedFiltersModel.toggleFilter(_section.chipOf(index)) // qmllint disable unqualified
                }
            }
        }

        SectionDivider {
            fullWidth: _section.fullWidth
        }
    }

    KPFilterNavRow {
        objectName: "pointsRow"
        width: _content.width
        title: qsTr("Точки")
        onClicked: _content.showFilterPointsClicked()
    }

    Column {
        id: _periodSection

        x: DpiSettings.scaling(16)
        width: _content.width - DpiSettings.scaling(32)
        spacing: DpiSettings.scaling(12)

        SectionLabel {
            text: qsTr("Период")
        }

        Flow {
            id: _periodFlow

            objectName: "periodFlow"
            width: _periodSection.width
            spacing: DpiSettings.scaling(8)

            Repeater {
                model: _content._presets

                KPFilterChip {
                    required property var modelData

                    objectName: "preset-" + modelData.title
                    text: modelData.title
                    isSelected: AppCore.selectedFiltersModel.pendingPeriodTitle === modelData.title
                    _backgroundColor: Theme.colorBackgroundSecondary
                    onClicked: AppCore.selectedFiltersModel.togglePeriodFilter(_content.presetChip(modelData)) // qmllint disable unqualified
                }
            }

            KPFilterChip {
                objectName: "customPeriodChip"
                text: qsTr("Задать свой")
                isAction: true
                _backgroundColor: Theme.colorBackgroundSecondary
                onClicked: _content.showFilterPeriodClicked()
            }

            KPFilterChip {
                objectName: "shiftsChip"
                text: qsTr("Смены")
                isAction: true
                _backgroundColor: Theme.colorBackgroundSecondary
                onClicked: _content.showFilterShiftsClicked()
            }
        }
    }

    ListSection {
        fullWidth: _content.width
        objectName: "paymentStatusSection"
        title: qsTr("Статус оплаты")
        model: _content.paymentStatusModel
        chipOf: index => _content.paymentStatusModel.statusToFilterSelection(index)
    }

    ListSection {
        fullWidth: _content.width
        objectName: "orderTypeSection"
        title: qsTr("Тип заказа")
        model: _content.orderSourceTypesModel
        iconOf: key => _content.chipIcon(key)
        chipOf: index => _content.orderSourceTypesModel.sourceTypeToFilterSelection(index)
    }

    Column {
        id: _amountSection

        x: DpiSettings.scaling(16)
        width: _content.width - DpiSettings.scaling(32)
        spacing: DpiSettings.scaling(12)

        SectionLabel {
            text: qsTr("Сумма заказа")
        }

        KPAmountRangeField {
            id: _amountRange

            objectName: "amountRange"
            width: _amountSection.width
            minValue: _content.orderAmountSliderMin
            maxValue: _content.orderAmountSliderMax
            sliderFrom: minValue
            sliderTo: maxValue
        }

        SectionDivider {
            fullWidth: _content.width
        }
    }

    ListSection {
        fullWidth: _content.width
        objectName: "paymentMethodSection"
        title: qsTr("Способ оплаты")
        model: _content.paymentMethodModel
        iconOf: key => _content.chipIcon(key)
        chipOf: index => _content.paymentMethodModel.methodToFilterSelection(index)
    }

    Column {
        x: 0
        width: _content.width
        spacing: DpiSettings.scaling(8)

        KPFilterNavRow {
            objectName: "usersRow"
            width: _content.width
            title: qsTr("Официант")
            onClicked: _content.showFilterUsersClicked()
        }

        KPFilterNavRow {
            objectName: "clientsRow"
            width: _content.width
            title: qsTr("Гость")
            onClicked: _content.showFilterClientsClicked()
        }
    }
}

import QtQuick
import QtQuick.Controls
import "../Shared"

// An amount range in whole roubles: "От" and "До" boxes over a two-handle slider, kept in step.
// A typed amount is checked (clamped, swapped, rewritten) only when its edit ends, by Enter or
// by leaving the box; until then a whole amount within the bounds moves its handle and nothing
// rewrites the box under the user's fingers. Dragged amounts are whole roubles as well, so what
// a box shows is what the owner reads from `fromValue` and `toValue`. The bounds are whole.
Column {
    id: _root

    property real minValue: 0
    property real maxValue: 20000
    property real sliderFrom: 450
    property real sliderTo: 14500
    readonly property real fromValue: Math.round(_rangeSlider.first.value)
    readonly property real toValue: Math.round(_rangeSlider.second.value)
    property bool _ready: false
    property bool _syncing: false
    // A box holds typed text that has not been checked yet.
    property bool _editPending: false
    readonly property bool hasPendingEdit: _editPending

    signal rangeChanged(real from, real to)

    function formatAmount(rubles) {
        const whole = Math.round(Number(rubles))
        if (!isFinite(whole))
            return "0"
        let digits = String(Math.abs(whole))
        let grouped = ""
        while (digits.length > 3) {
            grouped = " " + digits.slice(-3) + grouped
            digits = digits.slice(0, -3)
        }
        return (whole < 0 ? "-" : "") + digits + grouped
    }

    function parseAmount(text) {
        const compact = String(text).replace(/\s/g, "").replace(",", ".")
        const value = parseFloat(compact)
        return isNaN(value) ? 0 : Math.round(value)
    }

    function resetToDefaults() {
        _show(sliderFrom, sliderTo)
    }

    // Shows a range set from outside (kept within the bounds), with no edit pending.
    function showRange(from, to) {
        _show(_clamp(Math.min(from, to)), _clamp(Math.max(from, to)))
    }

    function _show(from, to) {
        _syncing = true
        // The slider's bounds first, so that the new values are not clamped to the old ones.
        _rangeSlider.from = minValue
        _rangeSlider.to = maxValue
        _rangeSlider.setValues(from, to)
        _fromInput.text = formatAmount(from)
        _toInput.text = formatAmount(to)
        _editPending = false
        _syncing = false
        rangeChanged(from, to)
    }

    // Checks the typed text now, as the end of an edit does; nothing when no edit is pending.
    function commitEdit() {
        if (_ready && _editPending)
            _syncFromInput()
    }

    function _clamp(value) {
        return Math.min(maxValue, Math.max(minValue, value))
    }

    // The amount that moves a handle while its box is being typed in: digits only (spaces
    // allowed) and within the bounds; anything else waits for the end of the edit.
    function _typedWholeAmount(text) {
        const compact = String(text).replace(/\s/g, "")
        if (!/^\d+$/.test(compact))
            return NaN
        const value = Number(compact)
        return value >= minValue && value <= maxValue ? value : NaN
    }

    function _onTyped(isFirst) {
        if (!_ready || _syncing)
            return
        _editPending = true
        const value = _typedWholeAmount(isFirst ? _fromInput.text : _toInput.text)
        // Past the other handle the amount waits for the end of the edit, which swaps the two.
        if (isNaN(value) || (isFirst ? value > toValue : value < fromValue))
            return
        _syncing = true
        if (isFirst)
            _rangeSlider.first.value = value
        else
            _rangeSlider.second.value = value
        _syncing = false
        rangeChanged(fromValue, toValue)
    }

    function _syncFromInput() {
        let from = _clamp(parseAmount(_fromInput.text))
        let to = _clamp(parseAmount(_toInput.text))
        if (from > to) {
            const swapped = from
            from = to
            to = swapped
        }
        _syncing = true
        _rangeSlider.setValues(from, to)
        _fromInput.text = formatAmount(from)
        _toInput.text = formatAmount(to)
        _editPending = false
        _syncing = false
        rangeChanged(from, to)
    }

    // A drag shows whole roubles at once; on release the handles settle on them too.
    function _syncFromSlider(settle) {
        _syncing = true
        if (settle)
            _rangeSlider.setValues(fromValue, toValue)
        _fromInput.text = formatAmount(fromValue)
        _toInput.text = formatAmount(toValue)
        _editPending = false
        _syncing = false
        rangeChanged(fromValue, toValue)
    }

    function _boundsChanged() {
        if (_ready)
            resetToDefaults()
    }

    width: parent ? parent.width : 0
    spacing: DpiSettings.scaling(12)

    onMinValueChanged: _boundsChanged()
    onMaxValueChanged: _boundsChanged()
    onSliderFromChanged: _boundsChanged()
    onSliderToChanged: _boundsChanged()
    Component.onCompleted: resetToDefaults()

    Timer {
        interval: 0
        running: true
        onTriggered: _root._ready = true
    }

    Item {
        id: _inputsRow

        readonly property real gap: DpiSettings.scaling(8)
        readonly property real boxWidth: (width - gap) / 2

        width: _root.width
        height: DpiSettings.scaling(62)

        KPAmountInputBox {
            id: _fromInput

            objectName: "fromInput"
            width: _inputsRow.boxWidth
            label: qsTr("От")
            onTextEdited: _root._onTyped(true)
            onEditingFinished: _root.commitEdit()
        }

        KPAmountInputBox {
            id: _toInput

            objectName: "toInput"
            x: _inputsRow.boxWidth + _inputsRow.gap
            width: _inputsRow.boxWidth
            label: qsTr("До")
            onTextEdited: _root._onTyped(false)
            onEditingFinished: _root.commitEdit()
        }
    }

    Item {
        width: _root.width
        height: DpiSettings.scaling(36)

        RangeSlider {
            id: _rangeSlider

            readonly property real handleSize: DpiSettings.scaling(20)

            objectName: "rangeSlider"
            anchors.fill: parent
            stepSize: 50
            first.onMoved: {
                if (_root._ready && !_root._syncing)
                    _root._syncFromSlider(false)
            }
            second.onMoved: {
                if (_root._ready && !_root._syncing)
                    _root._syncFromSlider(false)
            }
            first.onPressedChanged: {
                if (_root._ready && !_root._syncing && !_rangeSlider.first.pressed)
                    _root._syncFromSlider(true)
            }
            second.onPressedChanged: {
                if (_root._ready && !_root._syncing && !_rangeSlider.second.pressed)
                    _root._syncFromSlider(true)
            }

            background: Item {
                x: _rangeSlider.leftPadding
                y: _rangeSlider.topPadding + (_rangeSlider.availableHeight - height) / 2
                width: _rangeSlider.availableWidth
                height: DpiSettings.scaling(4)

                Rectangle {
                    anchors.fill: parent
                    radius: height / 2
                    color: Theme.colorStrokeDark
                }

                Rectangle {
                    objectName: "chosenTrack"
                    x: _rangeSlider.first.visualPosition * parent.width
                    width: Math.max(0, _rangeSlider.second.visualPosition * parent.width - x)
                    height: parent.height
                    radius: height / 2
                    color: Theme.colorBrand
                }
            }

            first.handle: Rectangle {
                objectName: "firstHandle"
                x: _rangeSlider.leftPadding + _rangeSlider.first.visualPosition * (_rangeSlider.availableWidth - width)
                y: _rangeSlider.topPadding + (_rangeSlider.availableHeight - height) / 2
                width: _rangeSlider.handleSize
                height: width
                radius: width / 2
                color: Theme.colorBrand
            }

            second.handle: Rectangle {
                objectName: "secondHandle"
                x: _rangeSlider.leftPadding + _rangeSlider.second.visualPosition * (_rangeSlider.availableWidth - width)
                y: _rangeSlider.topPadding + (_rangeSlider.availableHeight - height) / 2
                width: _rangeSlider.handleSize
                height: width
                radius: width / 2
                color: Theme.colorBrand
            }
        }
    }
}

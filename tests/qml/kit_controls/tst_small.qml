import QtQuick
import QtTest
import kp4Test
import kp4App

TestCase {
    id: _case

    name: "SmallControls"
    width: 375
    height: 812
    when: windowShown
    visible: true

    Component {
        id: _dot

        KPNotifyDot {}
    }

    Component {
        id: _switch

        KPSwitch {
            x: 10
            y: 10
        }
    }

    Component {
        id: _checkBox

        KPCheckBox {
            text: "Бар"
        }
    }

    Component {
        id: _divider

        KPDivider {
            width: 100
        }
    }

    Component {
        id: _kpBadge

        KPBadge {}
    }

    Component {
        id: _badge

        Badge {}
    }

    function cleanup() {
        Theme.theme = "dark"
    }

    function test_notifyDot_data() {
        return [
            { tag: "zero", type: "label", points: 0, visible: false, text: "" },
            { tag: "negative", type: "label", points: -1, visible: false, text: "" },
            { tag: "one", type: "label", points: 1, visible: true, text: "1" },
            { tag: "99", type: "label", points: 99, visible: true, text: "99" },
            { tag: "100", type: "label", points: 100, visible: true, text: "99+" },
            { tag: "many", type: "", points: 1234, visible: true, text: "99+" },
            { tag: "dot", type: "dot", points: 7, visible: true, text: "" },
            { tag: "hidden dot", type: "dot", points: 0, visible: false, text: "" }
        ]
    }

    function test_notifyDot(data) {
        const dot = createTemporaryObject(_dot, _case, { type: data.type, points: data.points })
        tryCompare(dot, "status", Loader.Ready, Waits.hang)
        compare(dot.visible, data.visible)
        if (data.type === "dot") {
            compare(String(dot.item.source), "qrc:/icons/notification-dot-red-balck.svg")
            compare(dot.width, 10)
        } else if (data.visible) {
            compare(dot.item.text, data.text)
        }
    }

    function test_notifyDotSwitchesForm() {
        const dot = createTemporaryObject(_dot, _case, { points: 150 })
        tryCompare(dot, "status", Loader.Ready, Waits.hang)
        compare(dot.item.text, "99+")
        dot.type = "dot"
        tryCompare(dot, "status", Loader.Ready, Waits.hang)
        verify(dot.item.source !== undefined)
        dot.type = "label"
        tryCompare(dot, "status", Loader.Ready, Waits.hang)
        compare(dot.item.text, "99+")
    }

    function test_notifyPillMeasures() {
        const dot = createTemporaryObject(_dot, _case, { points: 5 })
        tryCompare(dot, "status", Loader.Ready, Waits.hang)
        const label = dot.item
        compare(label.background.width, label.contentWidth + 10)
        compare(label.background.height, label.contentHeight + 2)
        compare(dot.width, label.contentWidth + 5)
        compare(dot.height, label.contentHeight + 6)
    }

    function test_switchKnobGap_data() {
        return [
            { tag: "default", width: 36, height: 20, knob: 16 },
            { tag: "settings row", width: 44, height: 24, knob: 20 }
        ]
    }

    function test_switchKnobGap(data) {
        const control = createTemporaryObject(_switch, _case, { radius: data.knob, text: "" })
        control.width = data.width
        control.height = data.height
        const track = control.indicator
        const knob = track.children[0]
        compare(track.width, data.width)
        compare(track.height, data.height)
        compare(knob.x, 2)
        compare(knob.y, (data.height - data.knob) / 2)
        compare(String(track.color), "#9da4ae")
        mouseClick(control, 10, data.height / 2)
        verify(control.checked)
        compare(String(track.color), "#64cc64")
        tryCompare(knob, "x", data.width - data.knob - 2, Waits.hang)
    }

    function test_switchText() {
        const control = createTemporaryObject(_switch, _case)
        compare(control.text, "Switch")
        compare(control.contentItem.leftPadding, control.width + 8)
    }

    function test_checkBox_data() {
        return [
            { tag: "unchecked", checked: false, error: false, fill: "#00000000", border: "#ffffff", mark: false },
            { tag: "unchecked error", checked: false, error: true, fill: "#00000000", border: "#ffffff", mark: false },
            { tag: "checked", checked: true, error: false, fill: "#009cf3", border: "#009cf3", mark: true },
            { tag: "checked error", checked: true, error: true, fill: "#ec4d74", border: "#ec4d74", mark: true }
        ]
    }

    function test_checkBox(data) {
        const box = createTemporaryObject(_checkBox, _case, { checked: data.checked, isError: data.error })
        compare(String(box.indicator.color), data.fill)
        compare(String(box.indicator.border.color), data.border)
        compare(box.indicator.border.width, 1.5)
        compare(box.indicator.children[0].visible, data.mark)
        compare(box.labelItem.text, "Бар")
    }

    function test_checkBoxKeepsItsBoxWhenLarge() {
        const box = createTemporaryObject(_checkBox, _case, { width: 50, height: 50 })
        compare(box.indicator.width, 20)
        compare(box.indicator.height, 20)
        compare(box.indicator.y, 15)
        compare(box.indicator.x, box.leftPadding)
    }

    function test_dividerLine() {
        const divider = createTemporaryObject(_divider, _case)
        compare(divider.height, 1)
        divider.height = 10
        const line = divider.children[0]
        compare(line.y, 4.5)
        compare(line.height, 1)
        compare(line.width, 100)
        compare(String(line.color), "#404040")
    }

    function test_kpBadgeSizes_data() {
        return [
            { tag: "l", size: "l", height: 32, margin: 12, icon: 16, pixel: 14, spacing: 6 },
            { tag: "m", size: "m", height: 24, margin: 12, icon: 12, pixel: 12, spacing: 4 },
            { tag: "s", size: "s", height: 16, margin: 8, icon: 12, pixel: 10, spacing: 4 },
            { tag: "xs", size: "xs", height: 12, margin: 8, icon: 12, pixel: 10, spacing: 4 },
            { tag: "unknown", size: "huge", height: 0, margin: 24, icon: 24, pixel: 18, spacing: 12 }
        ]
    }

    function test_kpBadgeSizes(data) {
        const badge = createTemporaryObject(_kpBadge, _case, { size: data.size, text: "" })
        compare(badge.height, data.height)
        compare(badge.radius, data.height / 2)
        compare(badge.margin, data.margin)
        compare(badge.iconSize, data.icon)
        compare(badge.pixelSize, data.pixel)
        compare(badge.spacing, data.spacing)
        compare(badge.width, 2 * data.margin)
    }

    function test_kpBadgeViewIsSize() {
        const badge = createTemporaryObject(_kpBadge, _case)
        badge.view = "m"
        compare(badge.size, "m")
        compare(badge.height, 24)
    }

    function test_kpBadgeTypes_data() {
        return [
            { tag: "secondary", type: "secondary", dark: "#64cc64", light: "#64cc64" },
            { tag: "attention", type: "attention", dark: "#ec4d74", light: "#ec4d74" },
            { tag: "warning", type: "warning", dark: "#f36e0e", light: "#f36e0e" },
            { tag: "system", type: "system", dark: "#1d1d1d", light: "#efefef" },
            { tag: "info", type: "info", dark: "#404040", light: "#ebedf4" },
            { tag: "default", type: "default", dark: "#9da4ae", light: "#9da4ae" },
            { tag: "unknown", type: "", dark: "#009cf3", light: "#009cf3" }
        ]
    }

    function test_kpBadgeTypes(data) {
        const badge = createTemporaryObject(_kpBadge, _case, { type: data.type })
        compare(String(badge.color), data.dark)
        Theme.theme = "light"
        compare(String(badge.color), data.light)
    }

    function test_kpBadgeWidthWithIcon() {
        const badge = createTemporaryObject(_kpBadge, _case, { size: "s", text: "Открыта" })
        const plain = badge.width
        badge.beforeIcon = "qrc:/icons/clock-begin-white.svg"
        tryCompare(badge, "width", plain + 12 + 4, Waits.hang)
    }

    function test_badge() {
        const badge = createTemporaryObject(_badge, _case)
        compare(badge.width, 8)
        compare(String(badge.background.color), "#00000000")
        badge.text = "-15%"
        compare(badge.width, badge.contentWidth + 8)
        badge.width = 10
        compare(badge.width, 10)
        compare(badge.text, "-15%")
    }
}

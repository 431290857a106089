import QtQuick
import QtTest
import kp4Test
import kp4App

TestCase {
    id: _case

    name: "Buttons"
    width: 375
    height: 812
    when: windowShown
    visible: true

    Component {
        id: _textButton

        TextButton {
            text: "Применить"
        }
    }

    Component {
        id: _imageButton

        ImageButton {
            source: "qrc:/icons/sets-white.svg"
        }
    }

    Component {
        id: _spy

        SignalSpy {}
    }

    function spyOn(target, signalName) {
        return createTemporaryObject(_spy, _case, { target: target, signalName: signalName })
    }

    function cleanup() {
        Theme.theme = "dark"
    }

    function test_textButtonSizes_data() {
        return [
            { tag: "l", size: "l", height: 56, iconSize: 24, margin: 24, pixelSize: 18, spacing: 12 },
            { tag: "m", size: "m", height: 48, iconSize: 20, margin: 20, pixelSize: 16, spacing: 12 },
            { tag: "s", size: "s", height: 40, iconSize: 18, margin: 16, pixelSize: 14, spacing: 8 },
            { tag: "xs", size: "xs", height: 32, iconSize: 16, margin: 12, pixelSize: 12, spacing: 8 }
        ]
    }

    function test_textButtonSizes(data) {
        const button = createTemporaryObject(_textButton, _case, { size: data.size, height: 99, pixelSize: 40 })
        compare(button.height, data.height)
        compare(button.iconSize, data.iconSize)
        compare(button.margin, data.margin)
        compare(button.pixelSize, data.pixelSize)
        compare(button.spacing, data.spacing)
        compare(button.radius, 12)
    }

    function test_unknownSizeKeepsCallerValues() {
        const button = createTemporaryObject(_textButton, _case, { size: "sx", height: 32, pixelSize: 12 })
        compare(button.height, 32)
        compare(button.pixelSize, 12)
        compare(button.iconSize, 24)
        compare(button.margin, 24)
        compare(button.spacing, 12)
    }

    function test_widthFollowsContent() {
        const button = createTemporaryObject(_textButton, _case, { size: "m" })
        const plain = button.width
        verify(plain > 2 * button.margin)
        button.beforeIcon = "qrc:/icons/plus-blue.svg"
        tryCompare(button, "width", plain + button.iconSize + button.spacing, Waits.hang)
        compare(button.contentWidth, button.width)
    }

    // The tinted copies of a button's icons, made only for the icons it shows.
    function tintedIcons(button) {
        const found = []
        const walk = item => {
            if (item.hasOwnProperty("tint") && !item.hasOwnProperty("side"))
                found.push(item)
            for (let i = 0; i < item.children.length; ++i)
                walk(item.children[i])
        }
        walk(button)
        return found
    }

    function test_iconsAreTintedOnlyWhenShown() {
        const button = createTemporaryObject(_textButton, _case, { type: "stroke" })
        compare(tintedIcons(button).length, 0)
        button.afterIcon = "qrc:/icons/plus-blue.svg"
        const icons = tintedIcons(button)
        compare(icons.length, 1)
        compare(String(icons[0].source), "qrc:/icons/plus-blue.svg")
        compare(String(icons[0].tint), "#009cf3")
        button.enabled = false
        compare(String(icons[0].tint), String(button.disabledTextColor))
        button.afterIcon = ""
        tryVerify(() => tintedIcons(button).length === 0, Waits.hang)
    }

    function test_typeColours_data() {
        return [
            { tag: "primary", type: "primary", normal: "#009cf3", text: "#ffffff", border: 0 },
            { tag: "secondary", type: "secondary", normal: "#64cc64", text: "#ffffff", border: 0 },
            { tag: "stroke", type: "stroke", normal: "#00000000", text: "#009cf3", border: 1 },
            { tag: "attention-stroke", type: "attention-stroke", normal: "#00000000", text: "#ec4d74", border: 1 },
            { tag: "system", type: "system", normal: "#252525", text: "#ffffff", border: 0 },
            { tag: "unknown", type: "", normal: "#009cf3", text: "#ffffff", border: 0 }
        ]
    }

    function test_typeColours(data) {
        const button = createTemporaryObject(_textButton, _case, { type: data.type })
        compare(String(button.color), data.normal)
        compare(String(button._textColor), data.text)
        compare(button.border.width, data.border)
    }

    function test_unknownTypeUsesPrimaryTextToken() {
        const button = createTemporaryObject(_textButton, _case, { type: "neon" })
        Theme.theme = "light"
        compare(String(button._textColor), "#404040")
        compare(String(button.color), "#009cf3")
    }

    function test_leavingStrokeDropsTheBorder() {
        const button = createTemporaryObject(_textButton, _case, { type: "stroke" })
        compare(button.border.width, 1)
        button.type = "primary"
        compare(button.border.width, 0)
    }

    function test_pressAndDragOut() {
        const button = createTemporaryObject(_textButton, _case, { x: 20, y: 20 })
        const clicked = spyOn(button, "clicked")
        mousePress(button, 10, 10)
        compare(String(button.color), "#0579ba")
        mouseMove(button, button.width + 40, 10)
        compare(String(button.color), "#009cf3")
        mouseRelease(button, button.width + 40, 10)
        compare(clicked.count, 0)
        mouseClick(button)
        compare(clicked.count, 1)
        verify(button.activeFocus)
    }

    function test_disabledTextButton() {
        const button = createTemporaryObject(_textButton, _case, { enabled: false, type: "ghost" })
        const clicked = spyOn(button, "clicked")
        compare(String(button.color), "#ebedf4")
        mousePress(button)
        compare(String(button.color), "#ebedf4")
        mouseRelease(button)
        compare(clicked.count, 0)
        verify(!button.activeFocus)
    }

    function test_tabMovesFocusWithoutAFocusLook() {
        const first = createTemporaryObject(_textButton, _case, { x: 10, y: 10 })
        const second = createTemporaryObject(_textButton, _case, { x: 10, y: 80 })
        const clicked = spyOn(second, "clicked")
        first.forceActiveFocus()
        const colour = String(second.color)
        keyClick(Qt.Key_Tab)
        verify(second.activeFocus)
        compare(String(second.color), colour)
        keyClick(Qt.Key_Space)
        keyClick(Qt.Key_Return)
        compare(clicked.count, 0)
    }

    function test_themeRecoloursButton() {
        const button = createTemporaryObject(_textButton, _case, { type: "system" })
        compare(String(button.color), "#252525")
        Theme.theme = "light"
        compare(String(button.color), "#f2f2f2")
        compare(String(button._textColor), "#404040")
    }

    function test_imageButtonSizes_data() {
        return [
            { tag: "xl", size: "xl", side: 64, icon: 24 },
            { tag: "l", size: "l", side: 56, icon: 0 },
            { tag: "m", size: "m", side: 48, icon: 0 },
            { tag: "s", size: "s", side: 40, icon: 20 },
            { tag: "xs", size: "xs", side: 32, icon: 20 },
            { tag: "xxs", size: "xxs", side: 28, icon: 16 }
        ]
    }

    function test_imageButtonSizes(data) {
        const button = createTemporaryObject(_imageButton, _case, { size: data.size })
        compare(button.width, data.side)
        compare(button.height, data.side)
        compare(button.imageWidth, data.icon)
        compare(button.radius, 8)
    }

    function test_imageButtonSizeOverridesCallerIcon() {
        const button = createTemporaryObject(_imageButton, _case, { size: "s", imageWidth: 16, imageHeight: 16 })
        compare(button.imageWidth, 20)
        button.size = "m"
        compare(button.imageWidth, 16)
    }

    function test_imageButtonTypes_data() {
        return [
            { tag: "none", type: "", normal: "#1d1d1d", pressed: "#252525" },
            { tag: "primary", type: "primary", normal: "#1d1d1d", pressed: "#252525" },
            { tag: "brand", type: "brand", normal: "#009cf3", pressed: "#1d1d1d" },
            { tag: "clear", type: "clear", normal: "#00000000", pressed: "#00000000" }
        ]
    }

    function test_imageButtonTypes(data) {
        const button = createTemporaryObject(_imageButton, _case, { type: data.type, x: 10, y: 10 })
        compare(String(button.color), data.normal)
        mousePress(button)
        compare(String(button.color), data.pressed)
        mouseRelease(button)
    }

    function test_imageButtonClickAndDisabled() {
        const button = createTemporaryObject(_imageButton, _case, { size: "s" })
        const clicked = spyOn(button, "clicked")
        mouseClick(button, 5, 6)
        compare(clicked.count, 1)
        compare(clicked.signalArguments[0][0].x, 5)
        button.enabled = false
        compare(String(button.color), "#404040")
        mouseClick(button)
        compare(clicked.count, 1)
    }

    function test_imageButtonDot_data() {
        return [
            { tag: "none", points: 0, shown: false },
            { tag: "negative", points: -3, shown: false },
            { tag: "one", points: 1, shown: true },
            { tag: "many", points: 500, shown: true }
        ]
    }

    function test_imageButtonDot(data) {
        const button = createTemporaryObject(_imageButton, _case, { size: "s", points: data.points })
        const icon = button.children[0]
        const marker = icon.children[0]
        compare(marker.visible, data.shown)
        compare(marker.x, icon.width - 7)
        compare(marker.y, -10)
    }
}

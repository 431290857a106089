import QtQuick
import QtQuick.Controls
import QtTest
import kp4Test
import kp4App

TestCase {
    id: _case

    name: "Inputs"
    width: 375
    height: 812
    when: windowShown
    visible: true

    Component {
        id: _input

        KPTextInput {
            x: 10
            y: 40
        }
    }

    Component {
        id: _cursor

        KPCursor {}
    }

    Component {
        id: _spy

        SignalSpy {}
    }

    function spyOn(target, signalName) {
        return createTemporaryObject(_spy, _case, { target: target, signalName: signalName })
    }

    function fieldBorder(input) {
        return input.textField.background.border
    }

    function test_emptyMeansBlank_data() {
        return [
            { tag: "empty", text: "", empty: true },
            { tag: "spaces", text: "   ", empty: true },
            { tag: "word", text: " кафе ", empty: false }
        ]
    }

    function test_emptyMeansBlank(data) {
        const input = createTemporaryObject(_input, _case, { text: data.text })
        compare(input.isEmpty, data.empty)
    }

    function test_headerOfBlanksTakesNoRoom() {
        const input = createTemporaryObject(_input, _case, { headerText: "   " })
        compare(input.headerLabel.height, 0)
        input.headerText = "Домен"
        compare(input.headerLabel.height, 24)
    }

    function test_errorStates_data() {
        return [
            { tag: "error, unfocused", error: true, focused: false, border: 1, colour: "#ec4d74", caret: false },
            { tag: "error, focused", error: true, focused: true, border: 1, colour: "#ec4d74", caret: true },
            { tag: "plain, focused", error: false, focused: true, border: 1, colour: "#009cf3", caret: true },
            { tag: "plain, unfocused", error: false, focused: false, border: 0, colour: "", caret: false }
        ]
    }

    function test_errorStates(data) {
        const input = createTemporaryObject(_input, _case, { isError: data.error, footerText: "Обязательное поле" })
        if (data.focused)
            input.textField.forceActiveFocus()
        compare(fieldBorder(input).width, data.border)
        if (data.colour !== "")
            compare(String(fieldBorder(input).color), data.colour)
        compare(input.textField.cursorVisible, data.caret)
        const footer = input.children[2]
        compare(footer.height, data.error ? 16 : 0)
        compare(footer.visible, true)
    }

    function test_footerStaysFlatWithoutError() {
        const input = createTemporaryObject(_input, _case, { footerText: "Ошибка", isError: false })
        compare(input.children[2].height, 0)
        input.footerText = ""
        input.isError = true
        compare(input.children[2].visible, false)
    }

    function test_resetEmptiesTheField() {
        const input = createTemporaryObject(_input, _case, { text: "demo" })
        const changed = spyOn(input, "textChanged")
        input.reset()
        compare(input.text, "")
        compare(changed.count, 1)
        input.reset()
        compare(changed.count, 1)
    }

    function test_typingChangesText() {
        const input = createTemporaryObject(_input, _case)
        const changed = spyOn(input, "textChanged")
        input.textField.forceActiveFocus()
        keyClick(Qt.Key_A)
        keyClick(Qt.Key_B)
        compare(input.text, "ab")
        compare(changed.count, 2)
    }

    function test_sizes_data() {
        return [
            { tag: "l", size: "l", height: 56, padding: 16, icon: 24, text: 18 },
            { tag: "m", size: "m", height: 48, padding: 12, icon: 20, text: 16 },
            { tag: "s", size: "s", height: 40, padding: 12, icon: 18, text: 14 },
            { tag: "xs", size: "xs", height: 32, padding: 8, icon: 16, text: 12 }
        ]
    }

    function test_sizes(data) {
        const input = createTemporaryObject(_input, _case, { size: data.size })
        compare(input.height, data.height)
        compare(input.iconPadding, data.padding)
        compare(input.iconSize, data.icon)
        compare(input.textSize, data.text)
        compare(input.textField.height, 56)
        compare(input.textField.font.pixelSize, data.text)
    }

    function test_afterTextReplacesTheIcon() {
        const input = createTemporaryObject(_input, _case, { afterIcon: "qrc:/icons/cross-gray.svg", afterText: "₽", size: "s", fieldHeight: 40 })
        const clicked = spyOn(input, "afterIconClicked")
        compare(input.textField.rightPadding, 52)
        const slotX = input.width - input.iconSize - input.iconPadding + input.iconSize / 2
        mouseClick(input, slotX, 20)
        compare(clicked.count, 0)
        input.afterText = ""
        mouseClick(input, slotX, 20)
        compare(clicked.count, 1)
    }

    function test_iconPaddings() {
        const input = createTemporaryObject(_input, _case)
        compare(input.textField.leftPadding, 16)
        compare(input.textField.rightPadding, 16)
        input.beforeIcon = "qrc:/icons/magnifier-gray.svg"
        compare(input.textField.leftPadding, 52)
        const clicked = spyOn(input, "beforeIconClicked")
        mouseClick(input, 16 + 12, 28)
        compare(clicked.count, 1)
    }

    function test_passwordHints() {
        const input = createTemporaryObject(_input, _case, { echoMode: TextInput.Password })
        const hints = input.textField.inputMethodHints
        verify(hints & Qt.ImhSensitiveData)
        verify(hints & Qt.ImhNoPredictiveText)
        input.echoMode = TextInput.Normal
        compare(input.textField.inputMethodHints & Qt.ImhSensitiveData, 0)
    }

    function test_caretBlinksOnlyWhileFocused() {
        const cursor = createTemporaryObject(_cursor, _case)
        compare(cursor.width, 1)
        compare(cursor.height, 12)
        verify(!cursor.visible)
        cursor.cursorVisible = true
        verify(cursor.visible)
        tryVerify(() => !cursor.visible, Waits.hang)
        tryVerify(() => cursor.visible, Waits.hang)
        cursor.cursorVisible = false
        verify(!cursor.visible)
        cursor.cursorVisible = true
        verify(cursor.visible)
        cursor.isError = true
        compare(String(cursor.color), "#ec4d74")
    }
}

import QtQuick
import QtTest
import kp4App
import kp4Test

TestCase {
    id: _case

    name: "Dialogs"
    width: 375
    height: 812
    when: windowShown
    visible: true

    Component {
        id: _errorDialog

        ErrorDialog {}
    }

    Component {
        id: _loadingDialog

        LoadingDialog {}
    }

    Component {
        id: _waiter

        KPWaiter {
            width: 60
            height: 60
        }
    }

    Component {
        id: _bareWaiter

        KPWaiter {}
    }

    Component {
        id: _holder

        Item {
            property alias waiter: _inner

            KPWaiter {
                id: _inner

                width: 40
                height: 40
            }
        }
    }

    Component {
        id: _spy

        SignalSpy {}
    }

    function cleanup() {
        Theme.theme = "dark"
    }

    function openDialog(component, properties) {
        const dialog = createTemporaryObject(component, _case, properties)
        dialog.open()
        tryCompare(dialog, "opened", true, Waits.hang)
        return dialog
    }

    function test_errorDialogLines_data() {
        return [
            { tag: "both", text: "Ошибка", body: "Нет сети", title: true, message: true },
            { tag: "title only", text: "Ошибка", body: "", title: true, message: false },
            { tag: "blank body", text: "Ошибка", body: "   ", title: true, message: false },
            { tag: "both blank", text: " ", body: "", title: false, message: false }
        ]
    }

    function test_errorDialogLines(data) {
        const dialog = openDialog(_errorDialog, { text: data.text, body: data.body })
        const column = dialog.contentItem.children[0]
        compare(column.children[0].visible, data.title)
        compare(column.children[1].visible, data.message)
        if (!data.title && !data.message)
            compare(dialog.height, 32)
        compare(dialog.x, 8)
        compare(dialog.y, 8)
        compare(dialog.width, _case.width - 16)
    }

    function _luminance(color) {
        const channel = value => value <= 0.03928 ? value / 12.92 : Math.pow((value + 0.055) / 1.055, 2.4)
        return 0.2126 * channel(color.r) + 0.7152 * channel(color.g) + 0.0722 * channel(color.b)
    }

    function _contrast(first, second) {
        const a = _luminance(first), b = _luminance(second)
        return (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05)
    }

    function test_errorDialogBodyReadable_data() {
        return [{ tag: "dark", theme: "dark" }, { tag: "light", theme: "light" }]
    }

    // The message is what the person has to read: it stands out from the card in each theme.
    function test_errorDialogBodyReadable(data) {
        Theme.theme = data.theme
        const dialog = openDialog(_errorDialog, { text: "Ошибка", body: "Файл слишком большой" })
        const body = dialog.contentItem.children[0].children[1]
        verify(body.visible)
        const ratio = _contrast(body.color, dialog.color)
        verify(ratio >= 2.5, "contrast " + ratio.toFixed(2))
    }

    function test_errorDialogShowsServerTextPlainly() {
        const dialog = openDialog(_errorDialog, { text: "Ошибка", body: "x" })
        const body = dialog.contentItem.children[0].children[1]
        const plainWidth = body.contentWidth
        dialog.body = "<b>x</b>"
        verify(body.contentWidth > plainWidth)
    }

    function test_errorDialogWrapsLongBody() {
        const dialog = openDialog(_errorDialog, { text: "Ошибка", body: "короткий" })
        const shortHeight = dialog.height
        dialog.body = "очень длинное сообщение сервера ".repeat(12)
        tryVerify(() => dialog.height > shortHeight + 40, Waits.hang)
    }

    function test_errorDialogClosesOnEscapeAndCross() {
        const dialog = openDialog(_errorDialog, { text: "Ошибка" })
        keyClick(Qt.Key_Escape)
        tryCompare(dialog, "visible", false, Waits.hang)
        dialog.open()
        tryCompare(dialog, "opened", true, Waits.hang)
        const cross = dialog.contentItem.children[1]
        compare(String(cross.source), "qrc:/icons/cross-white.svg")
        mouseClick(cross)
        tryCompare(dialog, "visible", false, Waits.hang)
    }

    function test_errorDialogBlocksTheScreen() {
        const dialog = openDialog(_errorDialog, { text: "Ошибка", overlayEnabled: false })
        mouseClick(_case, 100, 600)
        tryCompare(dialog, "visible", false, Waits.hang)
    }

    function test_loadingDialogIgnoresEscapeAndOutsidePresses() {
        const dialog = openDialog(_loadingDialog, {})
        keyClick(Qt.Key_Escape)
        mouseClick(_case, 20, 20)
        mouseClick(_case, 200, 790)
        // A close would have started its exit at once, or by a later tick of the clock.
        verify(AnimationClock.waitForTicks(2))
        verify(dialog.visible)
        verify(dialog.opened)
        dialog.close()
        tryCompare(dialog, "visible", false, Waits.hang)
    }

    function test_loadingDialogLayout() {
        const dialog = openDialog(_loadingDialog, {})
        compare(dialog.width, _case.width)
        compare(dialog.x, 0)
        compare(dialog.y, _case.height / 2 - dialog.height / 2)
        compare(dialog.contentItem.children[1].text, "Загружаем данные...")
        dialog.close()
    }

    function test_waiterAnimatesOnlyWhileVisible() {
        const waiter = createTemporaryObject(_waiter, _case)
        const animation = waiter.resources[0]
        verify(animation.running)
        tryVerify(() => waiter.angle > 20, Waits.hang)
        waiter.visible = false
        verify(!animation.running)
        const stopped = waiter.angle
        verify(AnimationClock.waitForTicks(3))
        compare(waiter.angle, stopped)
        waiter.visible = true
        verify(animation.running)
        verify(waiter.angle < 60, "restarts from 0, got " + waiter.angle)
    }

    function test_waiterStopsWithItsParent() {
        const holder = createTemporaryObject(_holder, _case)
        const animation = holder.waiter.resources[0]
        verify(animation.running)
        holder.visible = false
        verify(!animation.running)
        holder.visible = true
        verify(animation.running)
    }

    function test_waiterDefaultSizeAndColours() {
        const waiter = createTemporaryObject(_bareWaiter, _case)
        compare(waiter.width, 120)
        compare(waiter.height, 120)
        compare(String(waiter.firstArcColor), "#0579ba")
        compare(String(waiter.secondArcColor), "#009cf3")
        compare(String(waiter.thirdArcColor), "#8cd6ff")
    }
}

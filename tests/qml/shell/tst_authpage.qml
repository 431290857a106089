import QtQuick
import QtQuick.Controls
import QtTest
import kp4App
import kp4Lib
import kp4Test
import "../../../tools/appshots/windowparts.js" as Parts

TestCase {
    id: _case

    name: "AuthPage"
    width: 375
    height: 812
    when: windowShown
    visible: true

    Component {
        id: _page

        AuthPage {
            width: _case.width
            height: _case.height
        }
    }

    function inputs(page) {
        const found = []
        const walk = item => {
            if (item.hasOwnProperty("footerText") && item.hasOwnProperty("beforeIcon"))
                found.push(item)
            for (let i = 0; i < item.children.length; ++i)
                walk(item.children[i])
        }
        walk(page)
        return { domain: found[0], login: found[1], password: found[2] }
    }

    function findText(item, text) {
        if (item.text === text && item.visible)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = findText(item.children[i], text)
            if (found)
                return found
        }
        return null
    }

    function init() {
        AppCore.env.domain = ""
        AppCore.env.username = ""
        AppCore.env.password = ""
    }

    function cleanup() {
        init()
    }

    function test_validate_data() {
        return [
            { tag: "all filled", domain: "demo", login: "owner@example.com", password: "secret", failing: [] },
            { tag: "all empty", domain: "", login: "", password: "", failing: ["domain", "login", "password"] },
            { tag: "blank domain, empty password", domain: "  ", login: "owner@example.com", password: "", failing: ["domain", "password"] },
            { tag: "blank login", domain: "demo", login: " \t", password: "secret", failing: ["login"] },
            { tag: "blank password", domain: "demo", login: "owner", password: "   ", failing: ["password"] }
        ]
    }

    function test_validate(data) {
        const page = createTemporaryObject(_page, _case)
        const fields = inputs(page)
        fields.domain.text = data.domain
        fields.login.text = data.login
        fields.password.text = data.password
        const errors = page.validate()
        compare(errors.length, data.failing.length)
        for (let i = 0; i < errors.length; ++i) {
            compare(errors[i].field, fields[data.failing[i]])
            compare(errors[i].message, "Обязательное поле")
        }
    }

    function test_signInWithMissingFieldsMarksThemAndSendsNothing() {
        const page = createTemporaryObject(_page, _case)
        const fields = inputs(page)
        fields.domain.text = "  "
        fields.login.text = "owner@example.com"
        page.signIn()
        verify(fields.domain.isError)
        compare(fields.domain.footerText, "Обязательное поле")
        verify(!fields.login.isError)
        verify(fields.password.isError)
        verify(!Parts.isOpened(Parts.loadingDialog(page)))
        verify(findText(page, "Обязательное поле") !== null)
        fields.domain.text = "demo"
        verify(!fields.domain.isError)
    }

    function test_fieldsShowTheStoredAccount() {
        AppCore.env.domain = "demo"
        AppCore.env.username = "owner@example.com"
        const page = createTemporaryObject(_page, _case)
        const fields = inputs(page)
        compare(fields.domain.text, "demo")
        compare(fields.login.text, "owner@example.com")
        compare(fields.password.text, "")
        // Without a stored password nothing signs in by itself.
        verify(!Parts.isOpened(Parts.loadingDialog(page)))
        AppCore.env.domain = ""
        compare(fields.domain.text, "")
    }

    function test_crossEmptiesAndDetachesTheField() {
        AppCore.env.domain = "demo"
        const page = createTemporaryObject(_page, _case)
        const fields = inputs(page)
        compare(fields.domain.afterIcon, "qrc:/icons/cross-gray.svg")
        fields.domain.afterIconClicked()
        compare(fields.domain.text, "")
        compare(fields.domain.afterIcon, "")
        AppCore.env.domain = "other"
        compare(fields.domain.text, "")
    }

    function test_eyeTogglesTypedPassword() {
        const page = createTemporaryObject(_page, _case)
        const password = inputs(page).password
        compare(password.afterIcon, "")
        password.textField.forceActiveFocus()
        keyClick(Qt.Key_Space)
        compare(password.afterIcon, "")
        keyClick("p")
        keyClick("w")
        compare(password.text, " pw")
        compare(password.echoMode, TextInput.Password)
        compare(password.afterIcon, "qrc:/icons/eye-open-gray.svg")
        password.afterIconClicked()
        compare(password.echoMode, TextInput.Normal)
        compare(password.afterIcon, "qrc:/icons/eye-close-gray.svg")
        password.afterIconClicked()
        compare(password.echoMode, TextInput.Password)
        compare(password.afterIcon, "qrc:/icons/eye-open-gray.svg")
    }

    function test_eyeNeverRevealsAStoredPassword() {
        AppCore.env.password = "stored secret"
        const page = createTemporaryObject(_page, _case)
        const password = inputs(page).password
        compare(password.text, "stored secret")
        compare(password.afterIcon, "")
        password.afterIconClicked()
        compare(password.echoMode, TextInput.Password)
        // Typing on top of the stored text still hides it; clearing the field and typing anew
        // may be shown.
        password.textField.forceActiveFocus()
        password.textField.cursorPosition = password.text.length
        keyClick(Qt.Key_A)
        compare(password.afterIcon, "")
        password.textField.selectAll()
        keyClick(Qt.Key_Backspace)
        keyClick("n")
        keyClick("e")
        keyClick("w")
        compare(password.text, "new")
        compare(password.afterIcon, "qrc:/icons/eye-open-gray.svg")
        password.afterIconClicked()
        compare(password.echoMode, TextInput.Normal)
        // A stored password arriving later hides the field again.
        AppCore.env.password = "stored again"
        compare(password.text, "stored again")
        compare(password.echoMode, TextInput.Password)
        compare(password.afterIcon, "")
    }

    function test_addDomainModeStartsEmpty() {
        AppCore.env.domain = "demo"
        AppCore.env.username = "owner@example.com"
        AppCore.env.password = "secret"
        const page = createTemporaryObject(_page, _case, { additionalDomen: true })
        const fields = inputs(page)
        compare(fields.domain.text, "")
        compare(fields.login.text, "")
        compare(fields.password.text, "")
        verify(!Parts.isOpened(Parts.loadingDialog(page)))
        verify(findText(page, "Добавить домен") !== null)
        AppCore.env.password = "other"
        compare(fields.password.text, "")
    }

    function test_headerBackLeavesAddDomainMode() {
        const page = createTemporaryObject(_page, _case, { additionalDomen: true })
        const back = createTemporaryObject(_spyComponent, _case, { target: page, signalName: "backClicked" })
        const header = findText(page, "Добавить домен").parent.parent
        header.backClicked()
        compare(back.count, 1)
        verify(!page.additionalDomen)
        verify(findText(page, "Добавить домен") === null)
    }

    Component {
        id: _spyComponent

        SignalSpy {}
    }

    function hasHeader(item) {
        if (item.hasOwnProperty("pageName"))
            return true
        for (let i = 0; i < item.children.length; ++i) {
            if (hasHeader(item.children[i]))
                return true
        }
        return false
    }

    function effects(item) {
        let count = item instanceof ShaderEffect || item instanceof ShaderEffectSource ? 1 : 0
        for (let i = 0; i < item.children.length; ++i)
            count += effects(item.children[i])
        return count
    }

    // The page is the first screen: it makes no shader effect and no header of the add-domain
    // form before it is drawn; the form for another domain has its header.
    function test_startMakesNoEffectsNorHeader() {
        const page = createTemporaryObject(_page, _case)
        compare(effects(page), 0)
        verify(!hasHeader(page))
        page.additionalDomen = true
        verify(hasHeader(page))
        verify(findText(page, "Добавить домен") !== null)
    }

    function test_footerShowsSupportAndVersion() {
        const page = createTemporaryObject(_page, _case)
        verify(findText(page, page.supportPhone) !== null)
        verify(findText(page, page.supportUrl) !== null)
        verify(findText(page, "Версия приложения " + AppCore.env.versionName + "-" + AppCore.env.versionCode) !== null)
    }

    function test_footerLinksGoThroughThePlatformOpener() {
        const page = createTemporaryObject(_page, _case)
        OpenedLinks.clear()
        mouseClick(findText(page, page.supportPhone))
        mouseClick(findText(page, page.supportUrl))
        compare(OpenedLinks.all(), ["tel:+78005553535", "https://korvelpos.ru"])
    }
}

import QtQuick
import QtQuick.Controls
import kp4Lib
import "../Shared"
import "../UIKit"
import "../Widgets"

// Sign-in with the account's domain, user name and password. The window's instance signs in
// by itself once at start when a complete account is stored, as soon as the stored passwords
// have come; instances made by the saved-accounts page add another domain, or sign in to a
// saved account whose password is not on this device (its domain and user filled, a note
// saying why), and never sign in by themselves.
Rectangle {
    id: _root

    property bool additionalDomen: false
    // A saved account to sign in to, in add-domain mode: the fields start with its domain and
    // user name, and `notice` says why the password is asked for.
    property string savedDomain: ""
    property string savedUsername: ""
    property string notice: ""
    // The account shown has no password on this device (no keychain, or the keychain lost it):
    // the note says so, on the window's page at start as on the saved account's page.
    property bool passwordNotStored: false
    readonly property string shownNotice: notice !== "" ? notice : passwordNotStored ? qsTr("Пароль этого аккаунта не сохранён на устройстве. Введите его, чтобы войти.") : ""
    property string appVersion: AppCore.env.versionName + "-" + AppCore.env.versionCode
    readonly property string supportPhone: SupportContacts.phone
    readonly property string supportUrl: SupportContacts.siteHost

    // A stored password may be shown only once the owner has typed the field's text anew:
    // the eye never reveals what came from the credential store.
    property bool _passwordTyped: false
    property bool _passwordFollowsStore: true
    // The automatic sign-in is still to come: the page is not complete yet, or the stored
    // passwords have not come. The owner's own sign-in makes it go.
    property bool _autoSignInPending: true
    property bool _completed: false
    readonly property string _storedPassword: AppCore.env.password

    signal signed
    signal changeDomen
    signal backClicked

    function validate() {
        const errors = []
        for (const field of [_domainInput, _loginInput, _passwordInput]) {
            if (field.text.trim() === "")
                errors.push({ "field": field, "message": qsTr("Обязательное поле") })
        }
        return errors
    }

    function signIn() {
        const errors = validate()
        for (const error of errors) {
            error.field.isError = true
            error.field.footerText = error.message
        }
        if (errors.length > 0)
            return
        // The fields show what is sent; the password goes exactly as typed, since blanks may
        // belong to it.
        _domainInput.text = _domainInput.text.trim()
        _loginInput.text = _loginInput.text.trim()
        _root._autoSignInPending = false
        _startAuth(_domainInput.text, _loginInput.text, _passwordInput.text, true)
    }

    function _startAuth(domain, username, password, typed) {
        _loadingDialog.open()
        AppCore.auth(domain, username, password, error => _finishAuth(error, typed))
    }

    function _finishAuth(error, typed) {
        _loadingDialog.close()
        if (error !== undefined && error !== null && error !== false && String(error) !== "") {
            _errorDialog.popup().tell(qsTr("Ошибка"), error)
            return
        }
        if (typed && _root.additionalDomen) {
            _root.additionalDomen = false
            _root.changeDomen()
        } else {
            // The account is stored now: the fields follow it again, so a sign-out empties them.
            _root.passwordNotStored = false
            _root._passwordFollowsStore = true
            _domainInput.text = Qt.binding(() => AppCore.env.domain)
            _loginInput.text = Qt.binding(() => AppCore.env.username)
            _root.signed()
        }
    }

    function _autoSignIn() {
        if (!_root._autoSignInPending || !_root._completed)
            return
        if (_root.additionalDomen) {
            _root._autoSignInPending = false
            _root._passwordFollowsStore = false
            _passwordInput.text = ""
            _loginInput.text = _root.savedUsername
            _domainInput.text = _root.savedDomain
            _root._passwordTyped = true
            if (_root.savedDomain !== "")
                _passwordInput.textField.forceActiveFocus()
            return
        }
        const env = AppCore.env
        // Before the passwords have come an empty one says nothing: it waits for them.
        if (!env.passwordsLoaded)
            return
        _root._autoSignInPending = false
        if (env.domain.length === 0 || env.username.length === 0)
            return
        if (env.password.length === 0) {
            _root.passwordNotStored = true
            return
        }
        _startAuth(env.domain, env.username, env.password, false)
    }

    // A keychain may wait for its own unlocking. Typing meanwhile takes over from it: the
    // stored passwords coming later neither sign in by themselves nor replace a typed password.
    function _typedBeforePasswords(field) {
        if (AppCore.env.passwordsLoaded)
            return
        _root._autoSignInPending = false
        if (field === _passwordInput)
            _root._passwordFollowsStore = false
    }

    function _showStoredPassword() {
        if (!_root._passwordFollowsStore)
            return
        if (_passwordInput.text !== _root._storedPassword) {
            _passwordInput.text = _root._storedPassword
            _passwordInput.echoMode = TextInput.Password
            _root._passwordTyped = _root._storedPassword === ""
        } else if (_root._storedPassword === "") {
            _root._passwordTyped = true
        }
    }

    on_StoredPasswordChanged: _showStoredPassword()
    color: Theme.colorBackgroundPrimary
    Component.onCompleted: {
        _showStoredPassword()
        _root._completed = true
        _autoSignIn()
    }

    Connections {
        target: AppCore.env
        enabled: _root._autoSignInPending

        function onPasswordsLoadedChanged() {
            _root._autoSignIn()
        }
    }

    Item {
        id: _content

        anchors.fill: parent

        // Only the form for another domain has a header. It is loaded by its URL, so the
        // window's own sign-in page, the one shown at start, loads none of its types.
        Loader {
            id: _header

            width: _content.width
            active: _root.additionalDomen
            source: "../Widgets/Header.qml"
            onLoaded: item.pageName = _root.savedDomain !== "" ? qsTr("Вход в аккаунт") : qsTr("Добавить домен")
        }

        Connections {
            target: _header.item
            ignoreUnknownSignals: true

            function onBackClicked() {
                _root.additionalDomen = false
                _root.backClicked()
            }
        }

        Column {
            x: DpiSettings.scaling(8)
            y: DpiSettings.scaling(68)
            width: _content.width - DpiSettings.scaling(16)
            spacing: DpiSettings.scaling(32)

            Image {
                anchors.horizontalCenter: parent.horizontalCenter
                width: DpiSettings.scaling(220)
                height: DpiSettings.scaling(28)
                sourceSize.width: width
                sourceSize.height: height
                source: Theme.isDark ? "qrc:/icons/kp-logo-light.svg" : "qrc:/icons/kp-logo-dark.svg"
            }

            Label {
                objectName: "signInNotice"
                width: parent.width
                visible: _root.shownNotice !== ""
                text: _root.shownNotice
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                color: Theme.colorTextSecondary
                font.pixelSize: DpiSettings.fontScaling(14)
            }

            Column {
                width: parent.width
                spacing: DpiSettings.scaling(20)

                KPTextInput {
                    id: _domainInput

                    width: parent.width
                    beforeIcon: "qrc:/icons/home-gray.svg"
                    placeholderText: qsTr("Домен")
                    text: AppCore.env.domain
                    afterIcon: isEmpty ? "" : "qrc:/icons/cross-gray.svg"
                    textField.inputMethodHints: Qt.ImhNoAutoUppercase
                    onTextEdited: _root._typedBeforePasswords(_domainInput)
                    onTextChanged: if (text.trim() !== "") isError = false
                    onAfterIconClicked: text = ""
                }

                KPTextInput {
                    id: _loginInput

                    width: parent.width
                    beforeIcon: "qrc:/icons/mail-gray.svg"
                    placeholderText: qsTr("Эл. почта")
                    text: AppCore.env.username
                    afterIcon: isEmpty ? "" : "qrc:/icons/cross-gray.svg"
                    textField.inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhEmailCharactersOnly
                    onTextEdited: _root._typedBeforePasswords(_loginInput)
                    onTextChanged: if (text.trim() !== "") isError = false
                    onAfterIconClicked: text = ""
                }

                KPTextInput {
                    id: _passwordInput

                    readonly property bool isShown: echoMode === TextInput.Normal

                    width: parent.width
                    beforeIcon: "qrc:/icons/lock-gray.svg"
                    placeholderText: qsTr("Пароль")
                    echoMode: TextInput.Password
                    afterIcon: isEmpty || !_root._passwordTyped ? "" : isShown ? "qrc:/icons/eye-close-gray.svg" : "qrc:/icons/eye-open-gray.svg"
                    textField.inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhHiddenText
                    onTextEdited: _root._typedBeforePasswords(_passwordInput)
                    onTextChanged: {
                        if (text === "")
                            _root._passwordTyped = true
                        if (text.trim() !== "")
                            isError = false
                    }
                    onAfterIconClicked: {
                        if (_root._passwordTyped)
                            echoMode = isShown ? TextInput.Password : TextInput.Normal
                    }
                }
            }

            TextButton {
                width: parent.width
                text: qsTr("Войти")
                type: "primary"
                size: "l"
                onClicked: _root.signIn()
            }
        }

        // The sign-in page carries no privacy link.
        ContactsFooter {
            bottomMargin: DpiSettings.scaling(50)
            optionText: ""
            appVersion: _root.appVersion
        }
    }

    LazyPopup {
        id: _loadingDialog

        source: "../UIKit/LoadingDialog.qml"
        onLoaded: item.backgroundItem = _content
    }

    LazyPopup {
        id: _errorDialog

        source: "../UIKit/ErrorDialog.qml"
        onLoaded: {
            item.text = qsTr("Ошибка")
            item.y = DpiSettings.scaling(44)
        }
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import kp4Lib
import "../Shared"
import "../UIKit"
import "../Widgets"
import "../Entities"

// The accounts saved on this device, the signed-in one checked. A tap signs in to an account
// with its stored credentials; one whose password is not on this device (no keychain, or the
// keychain lost it), or whose stored password the server turns down, gets a sign-in page with
// its domain and user filled, which switches to it once the owner has typed the password.
// "Добавить домен" hands the window a fresh sign-in page. Both pages are destroyed again once
// they have left the window's stack.
Page {
    id: _page

    readonly property var accountsModel: AppCore.env.accountsArray // qmllint disable type
    readonly property string appVersion: AppCore.env.versionName + "-" + AppCore.env.versionCode
    readonly property string currentDomain: AppCore.env.domain
    readonly property string optionText: SupportContacts.privacyText
    readonly property string supportPhone: SupportContacts.phone
    readonly property string supportUrl: SupportContacts.siteHost

    signal accountClicked
    signal addDomen(var page)
    signal backClicked
    signal changeDomen

    function signIn(account) {
        const saved = {
            "domain": String(account.domain || ""),
            "username": String(account.username || ""),
            "password": String(account.password || "")
        }
        if (saved.password === "") {
            _page._askForPassword(saved, { "passwordNotStored": true })
            return
        }
        _loadingDialog.open()
        AppCore.auth(saved.domain, saved.username, saved.password, (error, refused) => _page._finishSignIn(saved, error, refused))
    }

    // `why` sets the page's note: its `passwordNotStored` or its `notice`.
    function _askForPassword(saved, why) {
        _page.addDomen(_addDomainPage.createObject(_page, Object.assign({
            "additionalDomen": true,
            "savedDomain": saved.domain,
            "savedUsername": saved.username
        }, why)))
    }

    // A stored password the server turns down is asked for again; any other failure is told.
    function _finishSignIn(saved, error, refused) {
        _loadingDialog.close()
        if (typeof error === "string" && error !== "") {
            if (refused === true) {
                _page._askForPassword(saved, { "notice": qsTr("Сохранённый пароль не принят сервером. Введите новый, чтобы войти.") })
                return
            }
            _errorDialog.tell(qsTr("Не удалось войти в аккаунт"), error)
            return
        }
        _page.accountClicked()
    }

    function addDomain() {
        const page = _addDomainPage.createObject(_page, { "additionalDomen": true })
        _page.addDomen(page)
        return page
    }

    background: Rectangle {
        color: Theme.colorBackgroundPrimary
    }

    Component {
        id: _addDomainPage

        AuthPage {
            visible: false
            StackView.onRemoved: destroy()
            onBackClicked: _page.backClicked()
            onChangeDomen: _page.changeDomen()
        }
    }

    Item {
        id: _content

        anchors.fill: parent

        Header {
            width: _content.width
            pageName: qsTr("Сменить аккаунт")
            onBackClicked: _page.backClicked()
        }

        ListView {
            id: _accountsView

            x: DpiSettings.scaling(8)
            y: DpiSettings.scaling(68)
            width: _content.width - DpiSettings.scaling(16)
            height: Math.max(0, _addDomainButton.y - y - DpiSettings.scaling(24))
            bottomMargin: DpiSettings.scaling(8)
            spacing: 0
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            highlightRangeMode: ListView.StrictlyEnforceRange
            model: _page.accountsModel

            ScrollBar.vertical: ScrollBar {
                width: DpiSettings.scaling(4)
                policy: _accountsView.contentHeight > _accountsView.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
                contentItem: Rectangle {
                    radius: width / 2
                    color: Theme.colorTextSecondary
                }
            }

            delegate: AccountDelegate {
                id: _accountDelegate

                required property var modelData
                readonly property bool current: modelData.domain === _page.currentDomain

                width: _accountsView.width
                accountName: modelData.domain
                accountMail: modelData.username
                isCurrent: current
                visibleImage: current
                onAccountClicked: _page.signIn(modelData)
            }
        }

        TextButton {
            id: _addDomainButton

            anchors.horizontalCenter: parent.horizontalCenter
            y: _supportFooter.y - height - DpiSettings.scaling(40)
            width: _content.width - DpiSettings.scaling(16)
            text: qsTr("Добавить домен")
            type: "stroke"
            size: "m"
            beforeIcon: "qrc:/icons/plus-blue.svg"
            onClicked: _page.addDomain()
        }

        ContactsFooter {
            id: _supportFooter

            bottomMargin: DpiSettings.scaling(50)
            appVersion: _page.appVersion
            optionText: _page.optionText
        }
    }

    LoadingDialog {
        id: _loadingDialog

        backgroundItem: _content
    }

    ErrorDialog {
        id: _errorDialog

        text: qsTr("Не удалось войти в аккаунт")
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import kp4Lib
import "../Shared"
import "../UIKit"
import "../Widgets"
import "../Entities"
import "../Features"

// The signed-in account with its subscription and balance. It signs out, or removes the
// account from this device; when that leaves nobody signed in, the window returns to the
// sign-in page on `logout`.
Page {
    id: _page

    readonly property string appVersion: AppCore.env.versionName + "-" + AppCore.env.versionCode
    readonly property string currency: AppCore.env.currency
    readonly property string currentDomain: AppCore.env.domain
    readonly property string currentUsername: AppCore.env.username
    readonly property var domenConfig: AppCore.env.domenConfig // qmllint disable type
    // The sign-in could not read the configuration: no subscription or balance to show.
    readonly property bool domenConfigFailed: AppCore.env.domenConfigFailed
    readonly property string optionText: SupportContacts.privacyText
    readonly property string supportPhone: SupportContacts.phone
    readonly property string supportUrl: SupportContacts.siteHost
    // The window leaves this page on `logout`: what the dialog shows then goes on in the
    // window's own dialog.
    readonly property alias errorDialog: _errorDialog

    signal backClicked
    signal logout
    signal selectAccounts

    // The configuration comes from the server: only a text or a number is shown as the date.
    function paidToDateText(config) {
        const value = config ? config.paid_to_date : undefined
        if (typeof value === "string" || typeof value === "number")
            return String(value)
        return qsTr("Неизвестно")
    }

    function showsBalance(config) {
        return !!config && config.is_show_balance === true
    }

    function amountText(value, label) {
        return Utils.formatMoneyWith(value === undefined || value === null ? 0 : value, label)
    }

    function isErrorText(value) {
        return typeof value === "string" && value !== ""
    }

    function removeAccount() {
        _loadingDialog.open()
        AppCore.removeAccount(result => _page._finishRemoval(result))
    }

    // A refused sign-in to the next saved account leaves nobody signed in: that ends the
    // session here as well, and the owner signs in again from the sign-in page.
    function _finishRemoval(result) {
        _loadingDialog.close()
        if (isErrorText(result))
            _showError(qsTr("Не удалось войти в аккаунт"), result)
        if (AppCore.env.domain !== "")
            return
        if (isErrorText(result))
            AppCore.logout()
        _page.logout()
    }

    function signOut() {
        _loadingDialog.open()
        AppCore.logoutWithPushCleanup(error => {
            // Overtaken by a newer sign-out, whose own answer ends the wait.
            if (error === undefined)
                return
            _loadingDialog.close()
            if (_page.isErrorText(error)) {
                _page._showError(qsTr("Не удалось выйти"), error)
                return
            }
            _page.logout()
        })
    }

    function _showError(title, body) {
        _errorDialog.tell(title, body)
    }

    component AccountCaption: Label {
        width: _contentColumn.width
        textFormat: Text.PlainText
        color: Theme.colorTextSecondary
        font.pixelSize: DpiSettings.scaling(14)
        font.weight: Font.Normal
    }

    component AccountValue: Label {
        width: _contentColumn.width
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.colorTextPrimary
        font.pixelSize: DpiSettings.scaling(16)
        font.weight: Font.Medium
    }

    // A configuration whose last read failed is read again as the page opens.
    Component.onCompleted: AppCore.readDomainConfigAgain()

    background: Rectangle {
        color: Theme.colorBackgroundPrimary
    }

    Item {
        id: _content

        anchors.fill: parent

        Header {
            width: _content.width
            pageName: qsTr("Аккаунт")
            onBackClicked: _page.backClicked()
        }

        Column {
            id: _contentColumn

            x: DpiSettings.scaling(8)
            y: DpiSettings.scaling(68)
            width: _content.width - DpiSettings.scaling(16)
            spacing: DpiSettings.scaling(20)

            Column {
                width: parent.width

                AccountDelegate {
                    objectName: "accountRow"
                    width: parent.width
                    accountName: _page.currentDomain
                    accountMail: _page.currentUsername
                    isCurrent: false
                    visibleImage: true
                    onAccountClicked: _page.selectAccounts()
                }

                Column {
                    width: parent.width
                    spacing: DpiSettings.scaling(4)

                    Item {
                        width: 1
                        height: DpiSettings.scaling(16) - parent.spacing
                    }

                    AccountCaption {
                        text: qsTr("Подписка активна до:")
                    }

                    AccountValue {
                        objectName: "paidToDate"
                        visible: !_page.domenConfigFailed
                        text: _page.paidToDateText(_page.domenConfig)
                    }

                    LoadFailedNote {
                        objectName: "domenConfigFailedNote"
                        width: parent.width
                        horizontalAlignment: Text.AlignLeft
                        failed: _page.domenConfigFailed
                    }

                    Item {
                        width: 1
                        height: DpiSettings.scaling(16) - parent.spacing
                    }
                }

                Column {
                    objectName: "balanceBlock"
                    width: parent.width
                    spacing: DpiSettings.scaling(4)
                    visible: !_page.domenConfigFailed && _page.showsBalance(_page.domenConfig)

                    AccountCaption {
                        text: qsTr("Баланс:")
                    }

                    AccountValue {
                        objectName: "balanceLine"
                        text: _page.amountText(_page.domenConfig.balance, _page.currency)
                    }

                    AccountValue {
                        objectName: "bonusLine"
                        text: _page.amountText(_page.domenConfig.bonus, qsTr("бонусов"))
                    }
                }
            }

            KPDivider {
                width: parent.width
            }

            Column {
                width: parent.width
                spacing: DpiSettings.scaling(16)

                TextButton {
                    width: parent.width
                    text: qsTr("Удалить аккаунт")
                    type: "attention"
                    size: "m"
                    beforeIcon: "qrc:/icons/delete-white.svg"
                    onClicked: _page.removeAccount()
                }

                TextButton {
                    width: parent.width
                    text: qsTr("Выйти из аккаунта")
                    type: "attention-stroke"
                    size: "m"
                    beforeIcon: "qrc:/icons/logout-red.svg"
                    onClicked: _page.signOut()
                }
            }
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
    }
}

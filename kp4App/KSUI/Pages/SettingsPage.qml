pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import kp4Lib
import "../Shared"
import "../UIKit"
import "../Widgets"
import "../Entities"

// The theme, the display switches kept on this device, and the three notification switches
// kept on the server. A server row shows what the server last said, except while a change of
// its own is on its way: then it keeps the position the owner gave it.
Page {
    id: _page

    property string appVersion: AppCore.env.versionName + "-" + AppCore.env.versionCode
    property string optionText: SupportContacts.privacyText
    readonly property string supportPhone: SupportContacts.phone
    readonly property string supportUrl: SupportContacts.siteHost
    property bool visibleThema: true
    property bool visibleLikeFoLike: false
    property bool visibleNotification: false

    // Why the last read of the server's switches failed; empty once a read succeeds.
    property string readError: ""
    // Per key, the newest change on its way: { "enabled", "serial" }.
    property var _pending: ({})
    property int _changeSerial: 0

    signal backClicked

    function loadPushSettings() {
        AppCore.loadPushSettings(error => {
            // Overtaken by a change of a switch: the read's error stays as it was.
            if (error === undefined)
                return
            _page.readError = error ? String(error) : ""
        })
    }

    function pushSettingEnabled(key) {
        const value = AppCore.env.pushConfig[key] // qmllint disable type
        if (value === undefined || value === null)
            return true
        return String(value) !== "0"
    }

    function rowEnabled(key) {
        return _pending.hasOwnProperty(key) ? _pending[key].enabled : pushSettingEnabled(key)
    }

    function savePushSetting(key, enabled) {
        const serial = ++_changeSerial
        _pending[key] = { "enabled": enabled, "serial": serial }
        AppCore.setPushSetting(key, enabled, error => _page._finishChange(key, serial, error))
    }

    function _finishChange(key, serial, error) {
        // Overtaken by a newer tap of the switch, whose own answer ends the change.
        if (error === undefined)
            return
        const newest = _pending.hasOwnProperty(key) && _pending[key].serial === serial
        if (newest)
            delete _pending[key]
        _syncServerRows()
        if (!error)
            return
        _changeErrorDialog.tell(qsTr("Не удалось изменить настройку"), error)
        loadPushSettings()
    }

    function _syncServerRows() {
        for (const row of [_openCloseSwitch, _criticalSwitch, _transactionSwitch])
            row.checked = rowEnabled(row.key)
    }

    function _saveLocal(name, value) {
        AppCore.env[name] = value
        AppCore.env.saveSettings()
    }

    component ServerRow: SettingDelegate {
        required property string key

        width: _page.width
        onClicked: isOn => _page.savePushSetting(key, isOn)
    }

    component LocalRow: SettingDelegate {
        required property string setting

        width: _page.width
        checked: AppCore.env[setting]
        onClicked: isOn => _page._saveLocal(setting, isOn)
    }

    Component.onCompleted: _syncServerRows()

    Connections {
        target: AppCore.env

        function onChanged() {
            _page._syncServerRows()
        }
    }

    background: Rectangle {
        color: Theme.colorBackgroundPrimary
    }

    Item {
        id: _content

        anchors.fill: parent

        Header {
            width: _content.width
            pageName: qsTr("Настройки")
            onBackClicked: _page.backClicked()
        }

        Column {
            y: DpiSettings.scaling(68)
            width: _content.width
            spacing: DpiSettings.scaling(16)

            Column {
                width: parent.width

                SettingDelegate {
                    objectName: "themeRow"
                    width: parent.width
                    visible: _page.visibleThema
                    text: qsTr("Включить светлую тему")
                    checked: AppCore.env.theme === "light"
                    onClicked: isOn => {
                        AppCore.env.theme = isOn ? "light" : "dark"
                        AppCore.env.saveSettings()
                    }
                }

                LocalRow {
                    id: _likeForLikeRow

                    visible: _page.visibleLikeFoLike
                    setting: "likeForLike"
                    text: qsTr("Сравнение Like-for-Like")
                    comment: qsTr("Сравнение выручки и прибыли с аналогичным днём прошлой недели")
                    onShowCommentClicked: {
                        _errorDialog.text = comment
                        _errorDialog.open()
                    }
                }
            }

            Rectangle {
                width: parent.width
                height: 1
                color: Theme.colorStrokeDark
            }

            Label {
                x: DpiSettings.scaling(8)
                width: _content.width - DpiSettings.scaling(16)
                text: qsTr("Уведомления")
                textFormat: Text.PlainText
                color: Theme.colorTextSecondary
                font.pixelSize: DpiSettings.scaling(14)
            }

            Label {
                objectName: "readErrorLabel"
                x: DpiSettings.scaling(8)
                width: _content.width - DpiSettings.scaling(16)
                visible: _page.readError !== ""
                text: qsTr("Не удалось загрузить настройки уведомлений: %1").arg(_page.readError)
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                color: Theme.colorRed
                font.pixelSize: DpiSettings.scaling(14)
            }

            // Unknown server state is not shown as a row of switches that are all on, nor as the
            // previous account's: the rows wait for the current account's answer.
            Column {
                objectName: "serverRows"
                width: parent.width
                visible: AppCore.env.pushConfigLoaded && _page.readError === ""

                ServerRow {
                    id: _openCloseSwitch

                    key: "openCloseChangeNotice"
                    text: qsTr("Открытие и закрытие смен")
                }

                ServerRow {
                    id: _criticalSwitch

                    key: "criticalPersonalNotice"
                    text: qsTr("Критические изменения заказа")
                }

                ServerRow {
                    id: _transactionSwitch

                    key: "transactionStorageNotice"
                    text: qsTr("Кассовые операции")
                }
            }

            LocalRow {
                id: _notificationsSwitch

                visible: _page.visibleNotification
                setting: "showNotifications"
                text: qsTr("Показывать уведомления")
            }

            Column {
                objectName: "categoryGroup"
                width: parent.width
                spacing: DpiSettings.scaling(12)
                visible: _notificationsSwitch.checked

                Label {
                    x: DpiSettings.scaling(8)
                    width: _content.width - DpiSettings.scaling(16)
                    text: qsTr("Категории уведомлений")
                    textFormat: Text.PlainText
                    color: Theme.colorTextPrimary
                    font.pixelSize: DpiSettings.scaling(14)
                    font.weight: Font.Normal
                }

                Column {
                    width: parent.width

                    LocalRow {
                        setting: "showTransactions"
                        text: qsTr("Транзакции")
                    }

                    LocalRow {
                        setting: "showRefunds"
                        text: qsTr("Возврат заказа")
                    }

                    LocalRow {
                        setting: "showRemovedPositions"
                        text: qsTr("Удаление позиций в заказе")
                    }

                    LocalRow {
                        setting: "showOpeningClosing"
                        text: qsTr("Открытия/закрытия смен")
                    }
                }
            }
        }

        ContactsFooter {
            id: _supportFooter

            bottomMargin: DpiSettings.scaling(76)
            appVersion: _page.appVersion
            optionText: _page.optionText
        }
    }

    ErrorDialog {
        id: _errorDialog

        y: DpiSettings.scaling(44)
        color: Theme.colorBrand
        overlayEnabled: true
    }

    ErrorDialog {
        id: _changeErrorDialog

        y: DpiSettings.scaling(44)
        text: qsTr("Не удалось изменить настройку")
    }
}

import QtQuick
import QtQuick.Controls
import QtTest
import kp4App
import kp4Lib
import kp4Test

// The settings page against the real core, signed in to the fake owner API.
TestCase {
    id: _case

    name: "SettingsPage"
    width: 375
    height: 812
    when: windowShown
    visible: true

    readonly property string configPath: "/nolva/v1/system/user/nolva-config"
    readonly property var keys: ["openCloseChangeNotice", "criticalPersonalNotice", "transactionStorageNotice"]
    readonly property var texts: ["Открытие и закрытие смен", "Критические изменения заказа", "Кассовые операции"]

    Component {
        id: _page

        SettingsPage {
            width: _case.width
            height: _case.height
        }
    }

    function findItem(item, test) {
        if (test(item))
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = findItem(item.children[i], test)
            if (found)
                return found
        }
        return null
    }

    function row(page, text) {
        return findItem(page, item => item.text === text && item.hasOwnProperty("comment"))
    }

    function switchOf(settingRow) {
        return findItem(settingRow, item => item.hasOwnProperty("borderRadius"))
    }

    function serverStates(page) {
        return texts.map(text => row(page, text).checked)
    }

    function toggle(settingRow) {
        mouseClick(switchOf(settingRow))
    }

    function changeErrorDialog(page) {
        for (let i = 0; i < page.contentData.length; ++i) {
            const item = page.contentData[i]
            if (item.hasOwnProperty("body") && item.text === "Не удалось изменить настройку")
                return item
        }
        return null
    }

    // Stores the fake's switches as the server holds them and reads them into the page.
    function serverHolds(page, values) {
        for (let i = 0; i < keys.length; ++i)
            setOnServer(keys[i], values[i])
        let done = false
        AppCore.loadPushSettings(() => done = true)
        tryVerify(() => done, Waits.hang)
    }

    function setOnServer(key, enabled) {
        let result = null
        AppCore.setPushSetting(key, enabled, error => result = error)
        tryVerify(() => result !== null, Waits.hang)
        compare(result, false)
    }

    // Any other change of AppEnv, as a figures refresh makes one.
    function otherEnvChange() {
        AppCore.env.likeForLike = !AppCore.env.likeForLike
        AppCore.env.likeForLike = !AppCore.env.likeForLike
    }

    function signIn() {
        let result = null
        AppCore.auth("cafe", "owner@cafe.test", "secret", error => result = error === undefined ? "ok" : error)
        tryVerify(() => result !== null, Waits.hang)
        compare(result, "ok")
        verify(FakeOwnerApi.waitForIdle())
    }

    // Signed in, with the account's switches read once as the page's opening reads them: the
    // rows show only once they have come.
    function initTestCase() {
        signIn()
        let done = false
        AppCore.loadPushSettings(() => done = true)
        tryVerify(() => done, Waits.hang)
        verify(AppCore.env.pushConfigLoaded)
    }

    function cleanupTestCase() {
        AppCore.logout()
    }

    function cleanup() {
        FakeOwnerApi.clearFaults()
        verify(FakeOwnerApi.waitForIdle())
        AppCore.env.pushConfig = {}
        AppCore.env.theme = "dark"
        AppCore.env.showNotifications = false
    }

    function test_readingASwitch_data() {
        return [
            { tag: "empty config", config: {}, expected: true },
            { tag: "text 0", config: { "openCloseChangeNotice": "0" }, expected: false },
            { tag: "text 1", config: { "openCloseChangeNotice": "1" }, expected: true },
            { tag: "number 0", config: { "openCloseChangeNotice": 0 }, expected: false },
            { tag: "number 1", config: { "openCloseChangeNotice": 1 }, expected: true },
            { tag: "false", config: { "openCloseChangeNotice": false }, expected: true },
            { tag: "null", config: { "openCloseChangeNotice": null }, expected: true },
            { tag: "missing key", config: { "criticalPersonalNotice": "0" }, expected: true }
        ]
    }

    function test_readingASwitch(data) {
        const page = createTemporaryObject(_page, _case)
        AppCore.env.pushConfig = data.config
        compare(page.pushSettingEnabled("openCloseChangeNotice"), data.expected)
        compare(row(page, texts[0]).checked, data.expected)
    }

    function test_rowsShowTheServersValues() {
        const page = createTemporaryObject(_page, _case)
        serverHolds(page, [false, true, false])
        compare(serverStates(page), [false, true, false])
        serverHolds(page, [true, false, true])
        compare(serverStates(page), [true, false, true])
    }

    function test_aChangeIsSentAndKept() {
        const page = createTemporaryObject(_page, _case)
        serverHolds(page, [true, true, true])
        FakeOwnerApi.clearRequests()
        const cash = row(page, "Кассовые операции")
        toggle(cash)
        tryVerify(() => AppCore.env.pushConfig["transactionStorageNotice"] === "0", Waits.hang)
        compare(FakeOwnerApi.requestCount(configPath), 1)
        otherEnvChange()
        compare(serverStates(page), [true, true, false])
        // A fresh read shows what the server stored.
        page.loadPushSettings()
        verify(FakeOwnerApi.waitForIdle())
        compare(serverStates(page), [true, true, false])
    }

    function test_failedChange_data() {
        return [
            { tag: "reload succeeds", reloadFails: false },
            { tag: "reload fails", reloadFails: true }
        ]
    }

    function test_failedChange(data) {
        const page = createTemporaryObject(_page, _case)
        serverHolds(page, [true, false, true])
        FakeOwnerApi.fail("PUT", configPath, 500)
        FakeOwnerApi.hold("GET", configPath, data.reloadFails ? 500 : 200)
        const critical = row(page, "Критические изменения заказа")
        toggle(critical)
        compare(critical.checked, true)
        const dialog = changeErrorDialog(page)
        tryVerify(() => dialog.opened, Waits.hang)
        compare(dialog.body, "Внутренняя ошибка сервера")
        // Back at the stored value at once, before the reload has answered.
        compare(critical.checked, false)
        tryVerify(() => FakeOwnerApi.heldCount("GET", configPath) === 1, Waits.hang)
        compare(FakeOwnerApi.release("GET", configPath), 1)
        verify(FakeOwnerApi.waitForIdle())
        compare(page.readError !== "", data.reloadFails)
        const serverRows = findItem(page, item => item.objectName === "serverRows")
        const readError = findItem(page, item => item.objectName === "readErrorLabel")
        compare(serverRows.visible, !data.reloadFails)
        compare(readError.visible, data.reloadFails)
        if (!data.reloadFails)
            compare(serverStates(page), [true, false, true])
        dialog.close()
    }

    function test_aChangeOnItsWayKeepsItsPosition() {
        const page = createTemporaryObject(_page, _case)
        serverHolds(page, [true, true, true])
        FakeOwnerApi.hold("PUT", configPath)
        const openClose = row(page, "Открытие и закрытие смен")
        toggle(openClose)
        tryVerify(() => FakeOwnerApi.heldCount("PUT", configPath) === 1, Waits.hang)
        otherEnvChange()
        compare(serverStates(page), [false, true, true])
        // Another key's answer arriving meanwhile moves only its own row.
        const config = Object.assign({}, AppCore.env.pushConfig)
        config["criticalPersonalNotice"] = "0"
        AppCore.env.pushConfig = config
        compare(serverStates(page), [false, false, true])
        compare(FakeOwnerApi.release("PUT", configPath), 1)
        tryVerify(() => AppCore.env.pushConfig["openCloseChangeNotice"] === "0", Waits.hang)
        otherEnvChange()
        compare(serverStates(page), [false, false, true])
    }

    function test_rowsFollowAppEnvAfterAToggle() {
        const page = createTemporaryObject(_page, _case)
        serverHolds(page, [true, true, true])
        const cash = row(page, "Кассовые операции")
        toggle(cash)
        tryVerify(() => AppCore.env.pushConfig["transactionStorageNotice"] === "0", Waits.hang)
        AppCore.env.pushConfig = { "transactionStorageNotice": "1" }
        compare(cash.checked, true)

        const theme = row(page, "Включить светлую тему")
        toggle(theme)
        compare(AppCore.env.theme, "light")
        compare(theme.checked, true)
        AppCore.env.theme = "dark"
        compare(theme.checked, false)
    }

    // After a sign-in nothing is known of the account's switches until its answer comes.
    function test_rowsWaitForTheAccountsAnswer() {
        AppCore.logout()
        signIn()
        verify(!AppCore.env.pushConfigLoaded)
        const page = createTemporaryObject(_page, _case)
        const serverRows = findItem(page, item => item.objectName === "serverRows")
        verify(!serverRows.visible)
        FakeOwnerApi.hold("GET", configPath, 200)
        page.loadPushSettings()
        tryVerify(() => FakeOwnerApi.heldCount("GET", configPath) === 1, Waits.hang)
        verify(!serverRows.visible)
        compare(FakeOwnerApi.release("GET", configPath), 1)
        tryVerify(() => serverRows.visible, Waits.hang)
        verify(AppCore.env.pushConfigLoaded)
        compare(findItem(page, item => item.objectName === "readErrorLabel").visible, false)
    }

    function test_failedReadSaysSo() {
        const page = createTemporaryObject(_page, _case)
        AppCore.env.pushConfig = {}
        FakeOwnerApi.fail("GET", configPath, 500)
        page.loadPushSettings()
        const readError = findItem(page, item => item.objectName === "readErrorLabel")
        tryVerify(() => readError.visible, Waits.hang)
        verify(readError.text.indexOf("Внутренняя ошибка сервера") >= 0)
        verify(!findItem(page, item => item.objectName === "serverRows").visible)
        FakeOwnerApi.clearFaults()
        page.loadPushSettings()
        tryVerify(() => !readError.visible, Waits.hang)
        verify(findItem(page, item => item.objectName === "serverRows").visible)
    }

    // A read overtaken by a change of a switch calls back without data: the page keeps what the
    // last read that applied said, here its failure.
    function test_overtakenReadKeepsTheReadError() {
        const page = createTemporaryObject(_page, _case)
        AppCore.env.pushConfig = {}
        FakeOwnerApi.fail("GET", configPath, 500)
        page.loadPushSettings()
        const readError = findItem(page, item => item.objectName === "readErrorLabel")
        tryVerify(() => readError.visible, Waits.hang)
        FakeOwnerApi.clearFaults()
        FakeOwnerApi.hold("GET", configPath, 200)
        page.loadPushSettings()
        tryVerify(() => FakeOwnerApi.heldCount("GET", configPath) === 1, Waits.hang)
        FakeOwnerApi.stopHolding("GET", configPath)
        setOnServer(keys[0], true)
        compare(FakeOwnerApi.release("GET", configPath), 1)
        verify(FakeOwnerApi.waitForIdle())
        verify(readError.visible)
        compare(page.readError.indexOf("Внутренняя ошибка сервера") >= 0, true)
    }

    function test_hiddenRowsLeaveNoGap() {
        const page = createTemporaryObject(_page, _case)
        waitForRendering(page)
        const theme = row(page, "Включить светлую тему")
        compare(theme.mapToItem(page, 0, 0).y, 68)
        verify(!row(page, "Сравнение Like-for-Like").visible)
        verify(!row(page, "Показывать уведомления").visible)
        const title = findItem(page, item => item.text === "Уведомления")
        compare(title.mapToItem(page, 0, 0).y, 68 + 48 + 16 + 1 + 16)
        const first = row(page, texts[0])
        compare(first.mapToItem(page, 0, 0).y, title.mapToItem(page, 0, 0).y + title.height + 16)
    }

    // The group follows the stored display switch, not the row's visibility, and stands below
    // the server rows instead of over them.
    function test_categoryGroupSitsBelowTheServerRows() {
        const page = createTemporaryObject(_page, _case)
        const group = findItem(page, item => item.objectName === "categoryGroup")
        verify(!group.visible)
        AppCore.env.showNotifications = true
        verify(group.visible)
        waitForRendering(page)
        const last = row(page, texts[2])
        verify(group.mapToItem(page, 0, 0).y >= last.mapToItem(page, 0, 0).y + last.height)
        compare(row(page, "Транзакции").checked, AppCore.env.showTransactions)
    }

    function test_versionLine() {
        const page = createTemporaryObject(_page, _case)
        compare(page.appVersion, AppCore.env.versionName + "-" + AppCore.env.versionCode)
        verify(findItem(page, item => item.text === "Версия приложения " + page.appVersion) !== null)
    }
}

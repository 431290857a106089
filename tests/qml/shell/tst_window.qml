import QtQuick
import QtQuick.Controls
import QtTest
import kp4Test
import kp4App
import kp4Lib

TestCase {
    id: _case

    name: "Window"
    when: windowShown

    Component {
        id: _main

        Main {}
    }

    // One window for the tests of pure functions: a whole window is costly to build.
    property var _shared: null
    // Null again once the page it holds is destroyed.
    property Item _watched: null

    function sharedWindow() {
        if (!_shared)
            _shared = _main.createObject(_case)
        return _shared
    }

    function cleanupTestCase() {
        if (_shared)
            _shared.destroy()
    }

    function test_startsOnTheSignInPage() {
        const window = createTemporaryObject(_main, _case)
        verify(window.pendingPushPayload === null)
        compare(window.width, 375)
        compare(window.height, 812)
        compare(window.title, "Korvelpos Nolva")
        compare(window.font.family, "Onest")
    }

    function test_dayRange_data() {
        const yesterday = new Date(2024, 2, 4, 0, 0, 0, 0)
        const now = new Date(2024, 2, 5, 14, 37, 12, 345)
        return [
            { tag: "yesterday handed twice", start: yesterday, end: yesterday, from: new Date(2024, 2, 4), to: new Date(2024, 2, 4, 23, 59, 59, 999) },
            { tag: "now twice", start: now, end: now, from: new Date(2024, 2, 5), to: new Date(2024, 2, 5, 23, 59, 59, 999) },
            { tag: "seven days", start: new Date(2024, 1, 27), end: new Date(2024, 2, 5), from: new Date(2024, 1, 27), to: new Date(2024, 2, 5, 23, 59, 59, 999) }
        ]
    }

    function test_dayRange(data) {
        const window = sharedWindow()
        const startCopy = new Date(data.start)
        compare(window.dayStart(data.start).getTime(), data.from.getTime())
        compare(window.dayEnd(data.end).getTime(), data.to.getTime())
        compare(data.start.getTime(), startCopy.getTime())
    }

    function test_customPeriodName_data() {
        return [
            { tag: "week", start: new Date(2024, 2, 1, 10), end: new Date(2024, 2, 7), name: "01.03.24-07.03.24" },
            { tag: "one day", start: new Date(2024, 2, 5), end: new Date(2024, 2, 5, 23), name: "05.03.24-05.03.24" }
        ]
    }

    function test_customPeriodName(data) {
        const window = sharedWindow()
        compare(window.customPeriodName(data.start, data.end), data.name)
    }

    function test_genderText_data() {
        return [
            { tag: "male", known: true, male: true, text: "мужской" },
            { tag: "female", known: true, male: false, text: "женский" },
            { tag: "unknown", known: false, male: false, text: "" }
        ]
    }

    function test_genderText(data) {
        const window = sharedWindow()
        compare(window.genderText({ isGenderKnown: data.known, isMale: data.male }), data.text)
    }

    function test_pushRoute_data() {
        return [
            { tag: "order in capitals with uuid", payload: { routeType: "  ORDER ", uuid: " a-1 " }, route: { type: "order", uuid: "a-1" } },
            { tag: "routeUuid first", payload: { routeType: "shift", routeUuid: "s-1", uuid: "x" }, route: { type: "shift", uuid: "s-1" } },
            { tag: "empty routeUuid falls back", payload: { routeType: "shift", routeUuid: "", uuid: "x" }, route: { type: "shift", uuid: "x" } },
            { tag: "numbers become text", payload: { routeType: "order", routeUuid: 17 }, route: { type: "order", uuid: "17" } },
            { tag: "empty uuid", payload: { routeType: "order", routeUuid: "" }, route: null },
            { tag: "blank uuid", payload: { routeType: "order", routeUuid: "   " }, route: null },
            { tag: "no type", payload: { routeUuid: "a" }, route: null },
            { tag: "empty map", payload: ({}), route: null },
            { tag: "null", payload: null, route: null },
            { tag: "undefined", payload: undefined, route: null }
        ]
    }

    function test_pushRoute(data) {
        const window = sharedWindow()
        const route = window.pushRoute(data.payload)
        if (data.route === null) {
            compare(route, null)
        } else {
            compare(route.type, data.route.type)
            compare(route.uuid, data.route.uuid)
        }
    }

    function test_payloadWaitsOnTheSignInPage() {
        const window = createTemporaryObject(_main, _case)
        AppCore.pushPayloadOpened({ routeType: "order", routeUuid: "first" })
        AppCore.pushPayloadOpened({ routeType: "order", routeUuid: "second" })
        compare(window.pendingPushPayload.routeUuid, "second")
        window.processPendingPushIfNeeded()
        compare(window.pendingPushPayload.routeUuid, "second")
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

    function stackOf(window) {
        return findItem(window.contentItem, item => item.hasOwnProperty("depth") && typeof item.push === "function")
    }

    // The window starts with the sign-in page alone; the main page is made once and kept,
    // a pushed page goes when it is popped and a new one is made on the next push.
    function test_pagesAreMadeWhenNeeded() {
        const window = createTemporaryObject(_main, _case)
        const stack = stackOf(window)
        verify(stack.currentItem.hasOwnProperty("additionalDomen"))
        verify(findItem(window.contentItem, item => item.hasOwnProperty("navigationModel")) === null)
        window.openMainPage()
        const mainPage = stack.currentItem
        verify(mainPage.hasOwnProperty("navigationModel"))
        window.openClientPage()
        _watched = stack.currentItem
        verify(_watched.hasOwnProperty("clientStatus"))
        _watched.backClicked()
        compare(stack.depth, 1)
        tryVerify(() => _watched === null, Waits.hang, "the popped page was not destroyed")
        window.openClientPage()
        verify(stack.currentItem.hasOwnProperty("clientStatus"))
        stack.currentItem.backClicked()
        window.openAuthPage()
        window.openMainPage()
        compare(stack.currentItem, mainPage)
    }

    // Each page is loaded from the window's file of it on its first push: the page the owner
    // reaches is that page, with the window's handlers, and its back button leaves it.
    function test_pagesPushedFromTheirFiles_data() {
        return [
            { tag: "account", path: ["accountClicked"], marker: "selectAccounts" },
            { tag: "accounts", path: ["accountClicked", "selectAccounts"], marker: "changeDomen" },
            { tag: "settings", path: ["settingsClicked"], marker: "loadPushSettings" },
            { tag: "clients", path: ["showAllClientsClicked"], marker: "mode", value: "clients" },
            { tag: "waiters", path: ["showAllWaitersClicked"], marker: "mode", value: "waiters" },
            { tag: "warehouse", path: ["warehouseClicked"], marker: "remainsClicked" },
            { tag: "remains", path: ["warehouseClicked", "remainsClicked"], marker: "showTotal", value: true },
            { tag: "write-offs", path: ["warehouseClicked", "writeOffsClicked"], marker: "loadFailure" },
            { tag: "reports", path: ["aiReportsClicked"], marker: "pageName", value: "aiReportsPage" }
        ]
    }

    function test_pagesPushedFromTheirFiles(data) {
        const window = createTemporaryObject(_main, _case)
        const stack = stackOf(window)
        window.openMainPage()
        const mainPage = stack.currentItem
        for (const signalName of data.path)
            stack.currentItem[signalName]()
        compare(stack.depth, data.path.length + 1)
        const page = stack.currentItem
        verify(page.hasOwnProperty(data.marker), "not the page of " + data.path.join(" > "))
        if (data.value !== undefined)
            compare(page[data.marker], data.value)
        compare(page.pages, window.pages())
        if (page.hasOwnProperty("closeClicked"))
            page.closeClicked()
        else
            page.backClicked()
        compare(stack.depth, data.path.length)
        verify(stack.currentItem !== page)
        window.openMainPage()
        compare(stack.currentItem, mainPage)
    }

    function test_otherTypeShowsHomeTabOverPushedPages() {
        const window = createTemporaryObject(_main, _case)
        const stack = stackOf(window)
        window.openMainPage()
        const mainPage = stack.currentItem
        verify(mainPage.hasOwnProperty("navigationModel"))
        mainPage.openAgent()
        mainPage.aiReportsClicked()
        compare(stack.depth, 2)
        AppCore.pushPayloadOpened({ routeType: "promo", routeUuid: "p" })
        verify(window.pendingPushPayload === null)
        compare(stack.depth, 1)
        compare(stack.currentItem, mainPage)
        compare(mainPage.currentIndex, 0)
    }

    function test_ensureMainPageKeys_data() {
        return [
            { tag: "orders", key: "orders", index: 1 },
            { tag: "order", key: "order", index: 1 },
            { tag: "writeoffs", key: "writeoffs", index: 2 },
            { tag: "settings", key: "settings", index: 3 },
            { tag: "agent", key: "agent", index: 4 },
            { tag: "home", key: "home", index: 0 },
            { tag: "unknown", key: "zzz", index: 0 }
        ]
    }

    function test_ensureMainPageKeys(data) {
        const window = createTemporaryObject(_main, _case)
        const stack = stackOf(window)
        window.ensureMainPage(data.key)
        compare(stack.depth, 1)
        compare(stack.currentItem.currentIndex, data.index)
        compare(stack.currentItem.navigationIndex, data.index)
    }

    function test_signOutShowsSignInAndHomeLater() {
        const window = createTemporaryObject(_main, _case)
        const stack = stackOf(window)
        window.openMainPage()
        const mainPage = stack.currentItem
        mainPage.openServices()
        mainPage.accountClicked()
        compare(stack.depth, 2)
        stack.currentItem.logout()
        compare(stack.depth, 1)
        verify(stack.currentItem.hasOwnProperty("additionalDomen"))
        compare(mainPage.currentIndex, 3)
        tryCompare(mainPage, "currentIndex", 0, Waits.hang)
    }

    function test_clientPageFromTheOrderPage() {
        const window = createTemporaryObject(_main, _case)
        const stack = stackOf(window)
        window.openMainPage()
        window.pushIfNeeded(stack.currentItem) // already on top: nothing
        compare(stack.depth, 1)
        AppCore.client.firstname = ""
        AppCore.client.lastname = "Петрова"
        AppCore.client.isMale = false
        AppCore.client.isGenderKnown = true
        AppCore.client.dateBirthday = ""
        window.openClientPage()
        const clientPage = stack.currentItem
        compare(clientPage.clientName, "Петрова")
        compare(clientPage.gender, "женский")
        compare(clientPage.birthDate, null)
        clientPage.backClicked()
        // A card that says nothing of the gender shows none, not "женский".
        AppCore.client.isGenderKnown = false
        window.openClientPage()
        compare(stack.currentItem.gender, "")
        clientPage.backClicked()
        compare(stack.depth, 1)
    }
}

import QtQuick
import QtTest
import kp4App
import kp4Lib
import kp4Test

// The staff and guest pick lists read page by page from the fake owner API (60 of each, 25 to
// a page): scrolling near the end asks for one page at a time, nothing follows the last page,
// and a list that its rows do not fill, also under a search, asks on until they do.
TestCase {
    id: _case

    readonly property var kinds: [
        { tag: "staff", component: _users, model: AppCore.env.userModel, path: "/nolva/v1/users", key: "users", search: "filterByName", view: AppCore.env.filterUserModel },
        { tag: "guests", component: _clients, model: AppCore.env.clientModel, path: "/nolva/v1/marketing/clients", key: "clients", search: "filterByName", view: AppCore.env.filterClientModel }
    ]
    property bool signedIn: false

    name: "PagedPickLists"
    width: 375
    height: 812
    visible: true
    when: windowShown

    Component {
        id: _users

        UsersFilterPage {
            width: _case.width
            height: _case.height
        }
    }

    Component {
        id: _clients

        ClientsFilterPage {
            width: _case.width
            height: _case.height
        }
    }

    function initTestCase() {
        FakeOwnerApi.setPeopleCount(60, 60)
        AppCore.auth("cafe", "owner@cafe.test", "secret", error => {
            verify(!error, String(error))
            _case.signedIn = true
        })
        tryCompare(_case, "signedIn", true, Waits.hang)
        verify(FakeOwnerApi.waitForIdle(), "the first refresh did not settle")
    }

    function cleanupTestCase() {
        AppCore.logout()
    }

    function cleanup() {
        verify(FakeOwnerApi.waitForIdle(), "requests still in flight after the test")
        FakeOwnerApi.clearFaults()
        for (const kind of kinds)
            kind.view[kind.search]("")
    }

    // A new listing of three pages whose first page holds `rows` people, as a refresh leaves it.
    function startListing(kind, rows) {
        const people = []
        for (let i = 1; i <= rows; ++i)
            people.push({ "id": 1000 + i, "uuid": "first-" + i, "lastname": "Первая", "firstname": "Страница " + i, "patronymic": "", "phone_number": "" })
        const page = { "pagesCount": 3 }
        page[kind.key] = people
        kind.model.update(page)
        FakeOwnerApi.clearRequests()
    }

    function openPage(kind) {
        const page = createTemporaryObject(kind.component, _case)
        const list = findChild(page, "pickList")
        list.forceLayout()
        return { page: page, list: list }
    }

    function scrollToEnd(list) {
        list.forceLayout()
        list.contentY = list.originY + Math.max(0, list.contentHeight - list.height)
    }

    function test_laterPageFailure_data() {
        const rows = []
        for (const kind of kinds) {
            for (const form of FakeOwnerApi.pageFailureForms())
                rows.push(Object.assign({}, kind, { tag: kind.tag + ", " + form, form: form, list: kind.tag === "staff" ? "staff" : "clients" }))
        }
        return rows
    }

    // A later page that fails in any way is told once, where the list ends, with a way to ask
    // for it again; no scroll asks for it again meanwhile, and the try again continues the rows.
    function test_laterPageFailure(data) {
        startListing(data, 25)
        const shown = openPage(data)
        const end = findChild(shown.page, "pickListEnd")
        verify(!end.visible)
        FakeOwnerApi.failPageAs(data.form, data.path, 2)
        scrollToEnd(shown.list)
        if (data.form === "time-out") {
            tryVerify(() => FakeOwnerApi.heldCount("GET", data.path) === 1, Waits.hang)
            FakeOwnerApi.expireWaiting()
        }
        tryVerify(() => data.model.listEnd.failed, Waits.hang)
        verify(FakeOwnerApi.waitForIdle())
        compare(data.model.rowCount(), 25)
        verify(AppCore.env.listFailures[data.list])
        verify(end.visible)
        compare(findChild(end, "listEndFailed").text, "Не удалось загрузить данные")
        verify(!findChild(shown.page, "loadFailed").visible)
        // A dropped connection is tried again by the network layer: the read is one page still.
        const asked = FakeOwnerApi.pagesRequested(data.path).length
        verify(asked >= 1)
        for (let step = 0; step < 3; ++step) {
            shown.list.contentY -= 10
            scrollToEnd(shown.list)
        }
        verify(FakeOwnerApi.waitForIdle())
        compare(FakeOwnerApi.pagesRequested(data.path).length, asked)
        verify(Array.from(FakeOwnerApi.pagesRequested(data.path)).every(page => page === 2))

        FakeOwnerApi.clearFaults()
        verify(FakeOwnerApi.waitForIdle())
        scrollToEnd(shown.list)
        waitForRendering(shown.page)
        const retry = findChild(end, "listEndRetry")
        mouseClick(retry, retry.width / 2, retry.height / 2)
        tryVerify(() => data.model.rowCount() === 50, Waits.hang)
        verify(FakeOwnerApi.waitForIdle())
        compare(FakeOwnerApi.pagesRequested(data.path).length, asked + 1)
        verify(!data.model.listEnd.failed)
        verify(!AppCore.env.listFailures[data.list])
        verify(!end.visible)
    }

    function test_oneRequestAtATime_data() {
        return kinds
    }

    function test_oneRequestAtATime(data) {
        startListing(data, 25)
        const shown = openPage(data)
        verify(FakeOwnerApi.waitForIdle())
        compare(FakeOwnerApi.requestCount(data.path), 0, "a full list asked for more")
        FakeOwnerApi.hold("GET", data.path)
        scrollToEnd(shown.list)
        tryVerify(() => FakeOwnerApi.requestCount(data.path) === 1, Waits.hang)
        // Further scrolling at the end while the page is on its way asks for nothing more, nor
        // do the checks it defers to the next tick of the clock.
        for (let step = 0; step < 5; ++step) {
            shown.list.contentY -= 10
            scrollToEnd(shown.list)
        }
        verify(AnimationClock.waitForTicks(2))
        compare(FakeOwnerApi.requestCount(data.path), 1)
        compare(FakeOwnerApi.heldCount("GET", data.path), 1)
        FakeOwnerApi.clearFaults()
        tryVerify(() => data.model.rowCount() === 50, Waits.hang)
        verify(FakeOwnerApi.waitForIdle())
        compare(FakeOwnerApi.requestCount(data.path), 1)
    }

    function test_nothingAfterTheLastPage_data() {
        return kinds
    }

    function test_nothingAfterTheLastPage(data) {
        startListing(data, 25)
        const shown = openPage(data)
        for (let expected = 50; expected <= 60; expected += 10) {
            scrollToEnd(shown.list)
            tryVerify(() => data.model.rowCount() >= expected, Waits.hang, "rows " + data.model.rowCount())
        }
        compare(data.model.rowCount(), 60)
        verify(FakeOwnerApi.waitForIdle())
        FakeOwnerApi.clearRequests()
        for (let step = 0; step < 3; ++step) {
            shown.list.contentY -= 20
            scrollToEnd(shown.list)
        }
        verify(FakeOwnerApi.waitForIdle())
        compare(FakeOwnerApi.requestCount(data.path), 0)
    }

    // Too few rows to fill the list: shown, it asks for pages until they fill it.
    function test_shortListAsksForMore_data() {
        return kinds
    }

    function test_shortListAsksForMore(data) {
        startListing(data, 3)
        const shown = openPage(data)
        tryVerify(() => data.model.rowCount() >= 28, Waits.hang, "rows " + data.model.rowCount())
        verify(FakeOwnerApi.waitForIdle())
        // 28 rows fill the list: the third page waits for the scrolling.
        compare(FakeOwnerApi.requestCount(data.path), 1)
        verify(shown.list.contentHeight > shown.list.height)
    }

    // A search that hides every row: the list stays short, so every page is read.
    function test_searchedListAsksForMore_data() {
        return kinds
    }

    function test_searchedListAsksForMore(data) {
        startListing(data, 25)
        const shown = openPage(data)
        findChild(shown.page, "search").text = "нет такого имени"
        tryVerify(() => data.model.rowCount() === 60, Waits.hang, "rows " + data.model.rowCount())
        verify(FakeOwnerApi.waitForIdle())
        compare(FakeOwnerApi.requestCount(data.path), 2)
        compare(shown.list.count, 0)
    }

    // A hidden page asks for nothing, whatever its list holds.
    function test_hiddenPageWaits_data() {
        return kinds
    }

    function test_hiddenPageWaits(data) {
        const page = createTemporaryObject(data.component, _case, { visible: false })
        startListing(data, 3)
        verify(FakeOwnerApi.waitForIdle())
        compare(FakeOwnerApi.requestCount(data.path), 0)
        page.visible = true
        tryVerify(() => data.model.rowCount() >= 28, Waits.hang)
    }

    // Gives the fourth row of the third page a name no other row holds.
    function nameOnlyOnPageThree(kind) {
        const people = FakeOwnerApi.dataOf(kind.key)
        people[53].firstname = "Шафран"
        FakeOwnerApi.setList(kind.key, people)
        return "шафран"
    }

    function test_narrowedReadsOn_data() {
        const rows = []
        for (const kind of kinds) {
            for (const found of ["found", "none", "failure"])
                rows.push(Object.assign({}, kind, { tag: kind.tag + ", " + found, found: found }))
        }
        return rows
    }

    // A search that keeps no row of the first page reads pages 2 and 3 with no scrolling until
    // its matches show or the pages end, with a spinner at the list's end while a page is on
    // its way; a later page that fails is told there, and "Повторить" reads on.
    function test_narrowedReadsOn(data) {
        startListing(data, 25)
        const shown = openPage(data)
        const end = findChild(shown.page, "pickListEnd")
        verify(FakeOwnerApi.waitForIdle())
        compare(FakeOwnerApi.requestCount(data.path), 0)
        const name = data.found === "none" ? "нет такого имени" : nameOnlyOnPageThree(data)
        verify(name !== "", "no name only on the third page")
        FakeOwnerApi.hold("GET", data.path, data.found === "failure" ? 500 : 200)
        findChild(shown.page, "search").text = name
        tryVerify(() => FakeOwnerApi.heldCount("GET", data.path) === 1, Waits.hang, "page 2 was not asked for")
        compare(FakeOwnerApi.pagesRequested(data.path), [2])
        compare(shown.list.count, 0)
        verify(end.visible)
        verify(findChild(end, "listEndReading").visible)
        FakeOwnerApi.stopHolding("GET", data.path)
        verify(FakeOwnerApi.release("GET", data.path) === 1)
        if (data.found === "failure") {
            tryVerify(() => data.model.listEnd.failed, Waits.hang)
            verify(FakeOwnerApi.waitForIdle())
            compare(data.model.rowCount(), 25)
            compare(shown.list.count, 0)
            verify(findChild(end, "listEndFailed").visible)
            verify(!findChild(end, "listEndReading").visible)
            waitForRendering(shown.page)
            const retry = findChild(end, "listEndRetry")
            mouseClick(retry, retry.width / 2, retry.height / 2)
        }
        tryVerify(() => data.model.rowCount() === 60, Waits.hang, "rows " + data.model.rowCount())
        verify(FakeOwnerApi.waitForIdle())
        compare(FakeOwnerApi.pagesRequested(data.path), data.found === "failure" ? [2, 2, 3] : [2, 3])
        if (data.found === "none")
            compare(shown.list.count, 0)
        else
            compare(shown.list.count, 1)
        verify(!data.model.listEnd.failed)
        tryVerify(() => !end.visible, Waits.hang)
        FakeOwnerApi.setPeopleCount(60, 60)
    }
}

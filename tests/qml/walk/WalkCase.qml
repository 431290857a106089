import QtQuick
import QtQuick.Controls
import QtTest
import kp4App
import kp4Lib
import kp4Test
import "../../../tools/appshots/windowparts.js" as Parts

// A walk through the real window as a person takes it: taps on what shows and keys typed,
// against the fake owner API and the fake AI service. Each test opens its own window signed
// out and fails on any warning printed while it runs.
TestCase {
    id: _case

    readonly property var parts: Parts
    property var window: null
    property var stack: null

    when: windowShown

    Component {
        id: _main

        Main {}
    }

    function init() {
        AppCore.logout()
        FakeOwnerApi.clearFaults()
        FakeOwnerApi.clearRequests()
        failOnWarning(/.*/)
    }

    function cleanup() {
        FakeAiService.releaseEvents(1000)
        tryVerify(() => !AppCore.aiChat.busy, Waits.hang, "an assistant's run is still going")
        wait(0)
        verify(FakeOwnerApi.waitForIdle(), "requests still in flight after the test")
        FakeOwnerApi.clearFaults()
        FakeAiService.clearFaults()
        AppCore.env.filteredOrdersModel.filterBySearch("")
        if (AppCore.env.domain === "") {
            AppCore.selectedFiltersModel.clearAll()
        } else {
            AppCore.disableComparisonPeriod()
            // Every filter a test applied, not only the chips, goes back to none.
            AppCore.selectedFiltersModel.resetFilters()
            verify(FakeOwnerApi.waitForIdle(), "the reset of the filters did not settle")
            AppCore.selectedBusiness()
            verify(FakeOwnerApi.waitForIdle(), "the reset of the points did not settle")
            AppCore.selectedPeriod(dayStart(0), dayEnd(), "Сегодня")
            verify(FakeOwnerApi.waitForIdle(), "the reset of the period did not settle")
        }
        AppCore.logout()
        verify(FakeOwnerApi.waitForIdle(), "the sign-out did not settle")
    }

    function dayStart(daysBack) {
        const now = new Date()
        return new Date(now.getFullYear(), now.getMonth(), now.getDate() - daysBack)
    }

    function dayEnd() {
        const now = new Date()
        return new Date(now.getFullYear(), now.getMonth(), now.getDate(), 23, 59, 59, 999)
    }

    // "yyyy-MM-dd" of a day back from today, as the fake writes its times.
    function dayText(daysBack) {
        return Qt.formatDate(dayStart(daysBack), "yyyy-MM-dd")
    }

    // The window's root item: its pages and, above them, the drawers and popups.
    function windowRoot() {
        return window.contentItem.parent || window.contentItem
    }

    function named(item, objectName) {
        return Parts.findItem(item, candidate => candidate.objectName === objectName)
    }

    function shows(item) {
        for (let it = item; it; it = it.parent) {
            if (!it.visible || it.opacity === 0)
                return false
        }
        return true
    }

    // A visible text item showing exactly `text`, under `root`.
    function textItem(root, text) {
        return Parts.findItem(root, item => item.text === text && typeof item.font === "object" && shows(item))
    }

    // Every drawer and popup has gone from the window's overlay: a press on one still closing
    // would be its own.
    function waitForPopupsGone() {
        const popupsGone = () => Array.from(windowRoot().children).every(layer => layer === window.contentItem || Array.from(layer.children).every(item => !item.visible))
        tryVerify(popupsGone, Waits.hang, "a popup stays open")
    }

    // Whether another popup than the one `item` is in is shown (a drawer, a dialog, also while
    // it closes): it takes the taps meant for the window under it.
    function underAPopup(item) {
        const overlay = item.Overlay.overlay
        if (!overlay)
            return false
        for (let at = 0; at < overlay.children.length; ++at) {
            const child = overlay.children[at]
            let inside = false
            for (let up = item; up && !inside; up = up.parent)
                inside = up === child
            // A popup's own item; its dimmer is no popup of its own.
            if (child.visible && !inside && String(child).startsWith("QQuickPopupItem"))
                return true
        }
        return false
    }

    // Waits until the item stands still on screen (a tab or a page slides in), and no other popup
    // lies over it, then taps it.
    function tap(item, what) {
        verify(item, "nothing to tap: " + (what || ""))
        let last = ""
        tryVerify(() => {
            const p = item.mapToItem(null, 0, 0)
            const here = p.x + "," + p.y
            const still = here === last
            last = here
            return still && p.x >= 0 && p.x + item.width / 2 <= window.width && p.y >= 0 && p.y + item.height / 2 <= window.height && !underAPopup(item)
        }, Waits.hang, "not still on screen: " + (what || ""))
        mouseClick(item)
    }

    function tapText(root, text) {
        let found = null
        tryVerify(() => (found = textItem(root, text)) !== null, Waits.hang, "no \"" + text + "\" on screen")
        tap(found, text)
    }

    // Types `text` key by key into the field a tap has focused.
    function typeInto(field, text) {
        tap(field, "field")
        tryVerify(() => field.activeFocus || (field.textField && field.textField.activeFocus), Waits.hang, "the field took no focus")
        for (const ch of text)
            keyClick(ch)
    }

    function waitForTop(test, what) {
        tryVerify(() => !stack.busy && test(stack.currentItem), Waits.hang, what || "the page did not come up")
        return stack.currentItem
    }

    function openSignedOut() {
        window = createTemporaryObject(_main, _case)
        stack = Parts.stackOf(window)
        window.requestActivate()
        tryVerify(() => window.active, Waits.hang)
        verify(Parts.isAuthPage(stack.currentItem))
        return stack.currentItem
    }

    // The window opened and signed in on "cafe" by typing on the sign-in page.
    function signInByTyping() {
        return typeSignIn(openSignedOut(), "cafe", "owner@cafe.test", "secret")
    }

    // The credentials typed on the sign-in page `auth` that shows, and "Войти" tapped.
    function typeCredentials(auth, domain, login, password) {
        const fields = Parts.inputs(auth)
        typeInto(fields.domain, domain)
        typeInto(fields.login, login)
        typeInto(fields.password, password)
        compare(fields.domain.text, domain)
        compare(fields.login.text, login)
        tap(Parts.signInButton(auth), "Войти")
    }

    // Signed in by typing on the sign-in page `auth` that shows.
    function typeSignIn(auth, domain, login, password) {
        typeCredentials(auth, domain, login, password)
        const mainPage = waitForTop(item => Parts.isMainPage(item), "no main page after the sign-in")
        verify(FakeOwnerApi.waitForIdle(), "the first refresh did not settle")
        return mainPage
    }

    // A page of the services tab, opened by its title.
    function openService(mainPage, title) {
        openTab(mainPage, "Сервисы")
        tapText(mainPage, title)
        return waitForTop(item => item !== mainPage, "the " + title + " page did not open")
    }

    function accountRows(page) {
        const rows = []
        parts.findItem(page, item => {
            if (item.hasOwnProperty("accountMail") && item.hasOwnProperty("isCurrent") && shows(item))
                rows.push(item)
            return false
        })
        return rows
    }

    // Services, "Аккаунт", then the account row: the list of the accounts signed in here.
    function openAccounts(mainPage) {
        const page = openService(mainPage, "Аккаунт")
        tap(named(page, "accountRow"), "the account row")
        return waitForTop(item => item !== page && item.hasOwnProperty("changeDomen"), "the accounts page did not open")
    }

    // A tab chosen on the bottom bar by its title.
    function openTab(mainPage, title) {
        const bar = Parts.findItem(mainPage, item => item.hasOwnProperty("navigationClicked") || item.toString().indexOf("KPNavigationBar") === 0)
        tapText(bar || mainPage, title)
        const index = mainPage.navigationModel.findIndex(tab => tab.title === title)
        tryCompare(mainPage, "currentIndex", index, Waits.hang)
    }

    // The arrow of the page's top bar.
    function backArrow(page) {
        return Parts.findItem(page, item => item.hasOwnProperty("source") && String(item.source).indexOf("arrow-back") >= 0 && shows(item))
    }

    function back(page) {
        const before = stack.depth
        tap(backArrow(page), "back arrow")
        tryVerify(() => stack.depth === before - 1 && !stack.busy, Waits.hang, "back did not pop")
    }

    // A period chosen in the drawer of the page's period button.
    function choosePeriod(page, title) {
        const periodButton = named(page, "periodButton")
        tap(periodButton, "period button")
        const row = Parts.findItem(windowRoot(), item => item.hasOwnProperty("subtitle") && item.title === title && shows(item))
        tap(row, title)
        tryVerify(() => textItem(periodButton, title) !== null, Waits.hang, "the button does not show " + title)
        verify(FakeOwnerApi.waitForIdle(), "the refresh did not settle")
    }

    // A visible item of that name under `root`: pages of the main page share names.
    function shown(root, objectName) {
        return Parts.findItem(root, item => item.objectName === objectName && shows(item))
    }

    // The drawer's "Выбрать" (or "Сбросить") of the drawer that is open.
    function tapDrawerButton(text) {
        tapText(windowRoot(), text)
    }

    // Money as the app writes it: kopecks, whole roubles grouped by three (joined by plain
    // spaces), two decimals.
    function moneyText(amount) {
        const negative = amount < 0
        const absolute = Math.abs(amount)
        let whole = String(Math.floor(absolute / 100))
        let grouped = ""
        while (whole.length > 3) {
            grouped = " " + whole.slice(-3) + grouped
            whole = whole.slice(0, -3)
        }
        const cents = String(absolute % 100).padStart(2, "0")
        return (negative ? "-" : "") + whole + grouped + "," + cents
    }

    // What an order was paid in cash and cashless: the revenue's measure.
    function paidOf(order) {
        let paid = 0
        for (const receipt of order.receipts) {
            if (receipt.deleted_at !== null)
                continue
            for (const payment of receipt.receiptPayments) {
                const type = payment.paymentType.type
                if (payment.deleted_at === null && (type === "cash" || type === "cashless"))
                    paid += payment.amount
            }
        }
        return paid
    }

    // The fake's live orders created on the days back `from`..`to`.
    function liveOrdersOfDays(from, to) {
        const first = dayText(from)
        const last = dayText(to)
        return Array.from(FakeOwnerApi.dataOf("orders")).filter(o => {
            const day = o.created_at.substring(0, 10)
            return o.deleted_at === null && day >= first && day <= last
        })
    }

    function newestFirst(orders) {
        return orders.sort((a, b) => b.created_at.localeCompare(a.created_at))
    }

    // The fake's live (not deleted) orders created on days back..0.
    function liveOrders(daysBack) {
        const from = dayText(daysBack)
        return Array.from(FakeOwnerApi.dataOf("orders")).filter(o => o.deleted_at === null && o.created_at.substring(0, 10) >= from)
    }
}

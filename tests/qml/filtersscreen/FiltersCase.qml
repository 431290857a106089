import QtQuick
import QtQuick.Controls
import QtTest
import kp4App
import kp4Lib
import kp4Test
import "../../../tools/appshots/windowparts.js" as Parts

// The real window signed in on "cafe" against the fake owner API, kept for the whole case,
// with the orders of a week selected. Each test opens the order filters screen from the orders
// tab; afterwards every filter goes back to its default and the week is selected again.
TestCase {
    id: _case

    property var window: null
    property var stack: null
    property var page: null

    when: windowShown

    Component {
        id: _main

        Main {}
    }

    function dayStart(daysBack) {
        const now = new Date()
        return new Date(now.getFullYear(), now.getMonth(), now.getDate() - daysBack)
    }

    function dayEnd() {
        const now = new Date()
        return new Date(now.getFullYear(), now.getMonth(), now.getDate(), 23, 59, 59, 999)
    }

    function selectWeek() {
        AppCore.selectedPeriod(dayStart(6), dayEnd(), "7 дней")
        verify(FakeOwnerApi.waitForIdle(), "the orders refresh did not settle")
    }

    function initTestCase() {
        let answered = false
        let failure = ""
        AppCore.auth("cafe", "owner@cafe.test", "secret", error => {
            answered = true
            failure = error ? String(error) : ""
        })
        tryVerify(() => answered, Waits.hang)
        compare(failure, "")
        verify(FakeOwnerApi.waitForIdle(), "the first refresh did not settle")
        window = _main.createObject(_case)
        stack = Parts.stackOf(window)
        // The stored account signs in by itself when the window opens.
        tryVerify(() => Parts.isMainPage(stack.currentItem), Waits.hang)
        verify(FakeOwnerApi.waitForIdle(), "the window's sign-in did not settle")
        // The filters screen is made on first use and kept: the one the orders tab opens.
        page = window.ordersFiltersPage()
        verify(page.hasOwnProperty("resetPeriod") && page.hasOwnProperty("refreshFilterState"))
        selectWeek()
        // Keys go to the active window.
        window.requestActivate()
        tryVerify(() => window.active, Waits.hang)
    }

    function cleanupTestCase() {
        AppCore.selectedFiltersModel.resetFilters()
        verify(FakeOwnerApi.waitForIdle(), "the reset did not settle")
        window.destroy()
        wait(0)
        AppCore.logout()
        verify(FakeOwnerApi.waitForIdle(), "the sign-out did not settle")
    }

    // Each test starts on the screen with the real clock.
    function init() {
        page.currentTime = () => new Date()
        openFilters()
    }

    function cleanup() {
        page.currentTime = () => new Date()
        resetAll()
    }

    // Back to no chips and the week, with as few refreshes as the test left need for.
    function resetAll() {
        FakeOwnerApi.clearFaults()
        const inner = named(page, "filtersStack")
        while (inner.depth > 1)
            inner.pop(null, StackView.Immediate)
        if (stack.currentItem === page)
            stack.pop(null, StackView.Immediate)
        const env = AppCore.env
        const periodOrMore = env.selectedPeriodName !== "7 дней" || !env.isUsePeriodFilter || env.selectEntity !== "business"
                || env.selectedOrderStatusName !== "" || env.selectedSourceTypeName !== "" || env.selectedPaymentMethodName !== ""
        const chips = AppCore.selectedFiltersModel
        for (const type of ["period", "point", "shift", "user", "client", "paymentStatus", "paymentMethod", "orderSourceType"])
            chips.removeFiltersOfType(type, false)
        sections().resetOrderAmount()
        if (periodOrMore) {
            chips.resetFilters()
            verify(FakeOwnerApi.waitForIdle(), "the reset did not settle")
            selectWeek()
        } else if (env.orderAmountFilterEnabled) {
            AppCore.aplySelectedFilters(0, 0, false)
        }
        verify(FakeOwnerApi.waitForIdle(), "the reset did not settle")
        compare(chips.count, 0)
        compare(env.orderAmountFilterEnabled, false)
    }

    function named(item, objectName) {
        return Parts.findItem(item, candidate => candidate.objectName === objectName)
    }

    function sections() {
        return named(page, "sections")
    }

    function footerButton(name) {
        return named(named(named(page, "mainFilterPage"), "footer"), name)
    }

    // The close icon of a chip.
    function crossOf(chip) {
        return Parts.findItem(chip, item => item.source !== undefined && String(item.source).indexOf("close-white") >= 0)
    }

    function chipRow() {
        return named(page, "chipRow")
    }

    // The chips of the row, in order, each a KPFilterChip.
    function rowChips() {
        const found = []
        const row = chipRow()
        for (let i = 0; i < row.children.length; ++i) {
            if (row.children[i].hasOwnProperty("isAction"))
                found.push(row.children[i])
        }
        return found
    }

    function chipTitles() {
        const titles = []
        const model = AppCore.selectedFiltersModel
        for (let row = 0; row < model.count; ++row)
            titles.push(model.selectionJsonByRow(row).title)
        return titles
    }

    // A chip of a section, found by its text.
    function sectionChip(text) {
        return Parts.findItem(sections(), item => item.hasOwnProperty("isAction") && item.text === text)
    }

    // Scrolls the sections so that the item shows, then hands it back.
    function shown(item) {
        const view = named(page, "sectionsView")
        const top = item.mapToItem(view.contentItem, 0, 0).y
        view.contentY = Math.max(0, Math.min(top - 40, view.contentHeight - view.height))
        wait(0)
        return item
    }

    function openFilters() {
        window.ensureMainPage("orders")
        const button = Parts.findItem(stack.currentItem, item => item.objectName === "allFiltersButton")
        verify(button)
        // The tab slides in: tap once it stands still on screen.
        let lastX = NaN
        tryVerify(() => {
            const x = button.mapToItem(null, 0, 0).x
            const still = x === lastX
            lastX = x
            return still && x >= 0 && x + button.width <= window.width
        }, Waits.hang)
        mouseClick(button)
        tryVerify(() => stack.currentItem === page && !stack.busy, Waits.hang)
        named(page, "sectionsView").contentY = 0
    }

    function innerStack() {
        return named(page, "filtersStack")
    }

    function waitForSubPage(test) {
        tryVerify(() => innerStack().depth === 2 && !innerStack().busy && test(innerStack().currentItem), Waits.hang)
        return innerStack().currentItem
    }

    function waitForMainFilterPage() {
        tryVerify(() => innerStack().depth === 1 && !innerStack().busy, Waits.hang)
    }
}

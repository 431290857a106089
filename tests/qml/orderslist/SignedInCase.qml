import QtQuick
import QtTest
import kp4Lib
import kp4Test

// A test case signed in on "cafe" against the fake owner API for all its tests, with orders
// of several days selected: enough of them (ordersPerShift in each shift) to page through.
TestCase {
    id: _case

    readonly property string ordersPath: "/nolva/v1/orders"
    property int ordersPerShift: 3

    when: windowShown

    function _today(daysBack, endOfDay) {
        const now = new Date()
        return endOfDay ? new Date(now.getFullYear(), now.getMonth(), now.getDate(), 23, 59, 59, 999) : new Date(now.getFullYear(), now.getMonth(), now.getDate() - daysBack)
    }

    // Selecting the period again reloads page 1 of the orders, a new listing.
    function selectAllDays() {
        AppCore.selectedPeriod(_today(6, false), _today(0, true), "7 дней")
        verify(FakeOwnerApi.waitForIdle(), "the orders refresh did not settle")
    }

    function initTestCase() {
        FakeOwnerApi.useOrdersPerShift(ordersPerShift)
        let answered = false
        let failure = ""
        AppCore.auth("cafe", "owner@cafe.test", "secret", error => {
            answered = true
            failure = error ? String(error) : ""
        })
        tryVerify(() => answered, Waits.hang)
        compare(failure, "")
        verify(FakeOwnerApi.waitForIdle(), "the first refresh did not settle")
        selectAllDays()
    }

    function cleanupTestCase() {
        AppCore.env.filteredOrdersModel.filterBySearch("")
        AppCore.selectedPeriod(_today(0, false), _today(0, true), "Сегодня")
        verify(FakeOwnerApi.waitForIdle(), "the reset of the period did not settle")
        AppCore.logout()
        verify(FakeOwnerApi.waitForIdle(), "the sign-out did not settle")
        FakeOwnerApi.useOrdersPerShift(3)
    }

    function find(item, test) {
        if (!item)
            return null
        if (test(item))
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = find(item.children[i], test)
            if (found)
                return found
        }
        return null
    }

    function named(item, objectName) {
        return find(item, candidate => candidate.objectName === objectName)
    }
}

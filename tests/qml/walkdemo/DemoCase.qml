import QtQuick
import QtTest
import kp4Lib
import kp4Test
import "../walk"

// The demo as README tells it, on the demo services' own data: what each test of the walk
// shares, the data it runs on and how it signs in.
WalkCase {
    name: "WalkDemo"

    readonly property string orderLink: "kpnolva://order/"
    readonly property string shiftLink: "kpnolva://shift/"

    function initTestCase() {
        FakeOwnerApi.useDemoData()
    }

    function cleanupTestCase() {
        FakeOwnerApi.restoreData()
        FakeAiService.useDemoRuns(false)
    }

    function signInDemo(auth, domain) {
        return typeSignIn(auth, domain, "demo@example.net", "demo")
    }

    function revenueOfToday(domain) {
        return Array.from(FakeOwnerApi.dataOf("orders", domain)).filter(o => o.deleted_at === null && o.created_at.substring(0, 10) === dayText(0)).reduce((sum, o) => sum + paidOf(o), 0)
    }

    function orderPageOf(uuid) {
        return waitForTop(item => item.hasOwnProperty("receiptsModel") && item.orderUuid === uuid, "the order page of " + uuid + " did not come up")
    }
}

import QtQuick
import QtTest
import kp4Lib
import kp4Test

// A test case of the warehouse screens against the fake owner API: signed in on "cafe" before
// each test, the fake answering normally with its own data, nothing in flight after a test.
TestCase {
    id: _case

    readonly property string remainsPath: "/nolva/v1/warehouse/remainings"
    readonly property string writeOffsPath: "/spa/v1/warehouse/writeoffs"

    visible: true
    when: windowShown

    function signIn(domain, user, password) {
        let done = false
        let failure = ""
        AppCore.auth(domain, user, password, error => {
            done = true
            failure = error ? String(error) : ""
        })
        tryVerify(() => done, Waits.hang, "no answer to the sign-in")
        compare(failure, "")
        verify(FakeOwnerApi.waitForIdle(), "the refresh after the sign-in did not settle")
    }

    function signInCafe() {
        if (AppCore.env.domain !== "cafe")
            signIn("cafe", "owner@cafe.test", "secret")
    }

    function init() {
        signInCafe()
        FakeOwnerApi.clearRequests()
    }

    function cleanup() {
        verify(FakeOwnerApi.waitForIdle(), "requests still in flight after the test")
        FakeOwnerApi.clearFaults()
        FakeOwnerApi.restoreData()
        AppCore.env.filterRemainsModel.filterByWarehouseId(0)
        AppCore.env.filterWriteOffModel.filterByWarehouseId(0)
        AppCore.env.filterWriteOffModel.filterByName("")
        AppCore.env.filteredCategoryModel.filterByName("")
    }

    // One stock row as the owner API sends it.
    function remainsRow(id, warehouse, category, name, quantity, price, low, moved) {
        return {
            "id": id,
            "quantity": quantity,
            "price": price,
            "warehouse_id": warehouse,
            "is_low_quantity": !!low,
            "has_movements": moved === undefined ? true : moved,
            "nomenclature": {
                "id": 500 + id,
                "name": name,
                "category_id": category,
                "measurementUnit": { "short_name": "кг" }
            }
        }
    }

    // Holds the answers of path until its first request has arrived, then lets later ones
    // through at once: the first answer comes after the second, on releaseHeld(path).
    function holdFirstAnswer(path, ask) {
        FakeOwnerApi.hold("GET", path)
        ask()
        tryVerify(() => FakeOwnerApi.heldCount("GET", path) > 0, Waits.hang)
        FakeOwnerApi.stopHolding("GET", path)
    }

    function releaseHeld(path) {
        verify(FakeOwnerApi.release("GET", path) > 0, "nothing held at " + path)
    }

    // Taps a warehouse chip, scrolled into view first. The row makes its chips when it lays
    // out, which may come after its rows are counted: the tap waits for the chip to be there.
    function clickChip(chips, index) {
        tryVerify(() => {
            chips.positionViewAtIndex(index, ListView.Contain)
            return chips.itemAtIndex(index) !== null
        }, Waits.hang, "no chip at " + index)
        mouseClick(chips.itemAtIndex(index))
    }

    function clickWarehouse(chips, warehouseId) {
        const index = chips.indexOfWarehouse(warehouseId)
        verify(index > 0, "no chip of warehouse " + warehouseId)
        clickChip(chips, index)
    }

    function textOf(item, name) {
        const found = findChild(item, name)
        verify(found !== null, "no " + name)
        return found.text
    }
}

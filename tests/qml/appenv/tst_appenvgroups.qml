import QtQuick
import QtTest
import kp4Lib

// A write of one group of AppEnv re-evaluates the bindings on that group and no others.
TestCase {
    name: "AppEnvGroups"

    // Evaluations per binding; the object is changed in place, so reading it adds no
    // dependency that a count would wake.
    QtObject {
        id: _runs
        property var count: ({})
        function seen(key) {
            count[key] = (count[key] || 0) + 1
            return ""
        }
    }

    QtObject {
        id: _bound
        property var account: _runs.seen("account") + AppCore.env.username
        property var display: _runs.seen("display") + AppCore.env.showRefunds
        property var selection: _runs.seen("selection") + AppCore.env.selectedPeriodName
        property var figures: _runs.seen("figures") + AppCore.env.allOrdersCount
        property var loading: _runs.seen("loading") + AppCore.env.isLoadingTopDishes
        // On two groups: woken by either.
        property var mixed: _runs.seen("mixed") + AppCore.env.selectedShiftName + AppCore.env.isLoadingSummary
    }

    function runsOf(write) {
        const before = Object.assign({}, _runs.count)
        write()
        const after = {}
        for (const key in _runs.count) {
            const more = _runs.count[key] - (before[key] || 0)
            if (more > 0)
                after[key] = more
        }
        return after
    }

    function test_aWriteWakesOnlyItsGroup_data() {
        return [
            { tag: "username", name: "username", other: "boss@example.org", runs: { account: 1 } },
            { tag: "showRefunds", name: "showRefunds", other: true, runs: { display: 1 } },
            { tag: "selectedPeriodName", name: "selectedPeriodName", other: "Вчера",
              runs: { selection: 1, mixed: 1 } },
            { tag: "comparisonPeriodName", name: "comparisonPeriodName", other: "Неделя",
              runs: { selection: 1, mixed: 1 } },
            { tag: "allOrdersCount", name: "allOrdersCount", other: 12, runs: { figures: 1 } },
            { tag: "topDishes", name: "topDishes", other: [{ name: "Латте" }], runs: { figures: 1 } },
            { tag: "isLoadingTopDishes", name: "isLoadingTopDishes", other: false,
              runs: { loading: 1, mixed: 1 } },
            { tag: "summaryPointsFailed", name: "summaryPointsFailed", other: true,
              runs: { loading: 1, mixed: 1 } }
        ]
    }

    function test_aWriteWakesOnlyItsGroup(data) {
        const env = AppCore.env
        const held = env[data.name]
        compare(runsOf(() => { env[data.name] = data.other }), data.runs)
        compare(runsOf(() => { env[data.name] = held }), data.runs)
        // An equal value wakes nothing.
        compare(runsOf(() => { env[data.name] = held }), {})
    }

    function test_aNativeSelectionSlotWakesTheSelection() {
        const env = AppCore.env
        env.showPreviousPeriodAmounts = true
        compare(runsOf(() => AppCore.disableComparisonPeriod()), { selection: 1, mixed: 1 })
        verify(!env.showPreviousPeriodAmounts)
    }

    function test_valuesReachTheBindings() {
        const env = AppCore.env
        const held = env.allOrdersCount
        env.allOrdersCount = held + 5
        compare(_bound.figures, "" + (held + 5))
        env.allOrdersCount = held
        compare(_bound.figures, "" + held)
    }
}

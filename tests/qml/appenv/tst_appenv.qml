import QtQuick
import QtTest
import kp4Lib

TestCase {
    name: "AppEnvFromQml"

    SignalSpy {
        id: _changed
        target: AppCore.env
        signalName: "changed"
    }

    function init() {
        _changed.clear()
    }

    function test_writeOfAnEqualValueEmitsNothing_data() {
        return [
            { tag: "theme", name: "theme", other: "light" },
            { tag: "selectedPeriodName", name: "selectedPeriodName", other: "Вчера" },
            { tag: "showRefunds", name: "showRefunds", other: true },
            { tag: "allOrdersCount", name: "allOrdersCount", other: 12 }
        ]
    }

    function test_writeOfAnEqualValueEmitsNothing(data) {
        const env = AppCore.env
        const held = env[data.name]
        env[data.name] = held
        compare(_changed.count, 0)
        env[data.name] = data.other
        compare(_changed.count, 1)
        compare(env[data.name], data.other)
        env[data.name] = held
        compare(_changed.count, 2)
    }

    function test_figuresAndClientCardAreReachable() {
        compare(AppCore.env.business.revenue, 0)
        compare(AppCore.env.point.guests, 0)
        verify(AppCore.client !== null)
        compare(AppCore.client.id, 0)
        compare(AppCore.client.uuid, "")
        compare(AppCore.client, AppCore.client)
    }

    function test_fixedValuesCannotBeWritten() {
        let failed = false
        try {
            AppCore.env.currency = "$" // qmllint disable property
        } catch (e) {
            failed = true
        }
        verify(failed)
        compare(AppCore.env.currency, "₽")
        compare(_changed.count, 0)
    }
}

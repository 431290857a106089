import QtQuick
import kp4App
import kp4Lib

// The full staff ranking over sample lists, beside the previous week.
Item {
    id: _sample

    readonly property var _keys: ["revenueByWaiters", "previousRevenueByWaiters", "showPreviousPeriodAmounts", "comparisonPeriodName", "previousPeriodStart", "previousPeriodEnd", "selectEntity", "selectedPointsName"]
    property var _saved: ({})

    Component.onCompleted: {
        for (const key of _keys)
            _saved[key] = AppCore.env[key]
        const names = ["Анастасия Константинопольская-Преображенская", "Борис", "Вера", "Глеб", "Дарья", "Евгений", "Жанна"]
        AppCore.env.revenueByWaiters = names.map((name, i) => ({ name: name, revenue: 2450000 - i * 310000 }))
        AppCore.env.previousRevenueByWaiters = [{ name: "Борис", revenue: 2500000 }, { name: "Вера", revenue: 1000000 }]
        AppCore.env.previousPeriodStart = PeriodDays.day(2026, 12, 1)
        AppCore.env.previousPeriodEnd = PeriodDays.day(2026, 12, 7)
        AppCore.env.comparisonPeriodName = "Неделя"
        AppCore.env.showPreviousPeriodAmounts = true
        AppCore.env.selectEntity = "point"
        AppCore.env.selectedPointsName = "Бар на Невском"
    }
    Component.onDestruction: {
        for (const key of _keys)
            AppCore.env[key] = _saved[key]
    }

    RevenueByStaffPage {
        anchors.fill: parent
        mode: "waiters"
    }
}

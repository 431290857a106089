import QtQuick
import kp4Lib

// Points and shifts for the drawer pages, loaded into the application's own models so the
// drawers show them exactly as they show the account's.
QtObject {
    readonly property var points: [
        { "id": 1, "uuid": "p1", "name": "Центральная", "address": "ул. Мира, 12" },
        { "id": 2, "uuid": "p2", "name": "Вокзал", "address": "Привокзальная пл., 3" },
        { "id": 3, "uuid": "p3", "name": "Кофейня на набережной реки Фонтанки", "address": "наб. реки Фонтанки, 40, вход со двора" },
        { "id": 4, "uuid": "p4", "name": "Парк", "address": "ул. Лесная, 7" }
    ]
    readonly property var shifts: [
        { "uuid": "s41", "number": 41, "created_at": "2025-12-14 09:00:00", "closed_at": "", "point": { "uuid": "p1", "name": "Центральная" }, "revenueAndProfit": { "revenue": 4523050 } },
        { "uuid": "s40", "number": 40, "created_at": "2025-12-13 09:00:00", "closed_at": "2025-12-14 01:10:00", "point": { "uuid": "p3", "name": "Кофейня на набережной реки Фонтанки" }, "revenueAndProfit": { "revenue": 12340005 } },
        { "uuid": "s39", "number": 39, "created_at": "2025-12-12 09:00:00", "closed_at": "2025-12-12 23:05:00", "point": { "uuid": "p2", "name": "Вокзал" }, "revenueAndProfit": { "revenue": 98000 } }
    ]

    function load() {
        AppCore.env.pointModel.update({ "points": points })
        AppCore.env.pointModel.setPointSelected("p2", true)
        AppCore.env.shiftModel.update({ "shifts": shifts })
        AppCore.env.shiftModel.setShiftSelected("s40", true)
        AppCore.env.paymentStatusFilterModel.setIsSelectedByKeys(["isPaid", "isReturned"])
        AppCore.env.sourceTypeFilterModel.setIsSelectedByKeys(["delivery"])
    }

    Component.onCompleted: load()
}

import QtQuick
import kp4Lib

// Staff and guests for the pick list pages, loaded into the application's own models (one
// page each, so nothing further is asked for), with a name too long for its row.
DrawerSamples {
    readonly property var users: [
        { "id": 1, "lastname": "Иванова", "firstname": "Анна", "patronymic": "Сергеевна" },
        { "id": 2, "lastname": "Петров", "firstname": "Борис", "patronymic": "" },
        { "id": 3, "lastname": "Константинопольская-Преображенская", "firstname": "Александра", "patronymic": "Вячеславовна" },
        { "id": 4, "lastname": "Сидоров", "firstname": "Глеб", "patronymic": "Олегович" }
    ]
    readonly property var clients: [
        { "id": 1, "uuid": "c1", "lastname": "Смирнова", "firstname": "Дарья", "patronymic": "", "phone_number": "79211234567" },
        { "id": 2, "uuid": "c2", "lastname": "Кузнецов", "firstname": "Евгений", "patronymic": "Игоревич", "phone_number": "+7 (921) 765-43-21" },
        { "id": 3, "uuid": "c3", "lastname": "Ростиславская-Милославская", "firstname": "Елизавета", "patronymic": "Станиславовна", "phone_number": "" }
    ]

    Component.onCompleted: {
        AppCore.env.userModel.update({ "users": users, "pagesCount": 1 })
        AppCore.env.userModel.setUserSelected(3, true)
        AppCore.env.clientModel.update({ "clients": clients, "pagesCount": 1 })
        AppCore.env.clientModel.setClientSelected("c2", true)
    }
}

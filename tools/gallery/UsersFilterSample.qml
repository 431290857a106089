import QtQuick

PickListPage {
    list: "users"
}

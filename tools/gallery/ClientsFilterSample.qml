import QtQuick

PickListPage {
    list: "clients"
}

import QtQuick

PickListPage {
    list: "points"
}

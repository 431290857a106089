import QtQuick

PickListPage {
    list: "shifts"
}

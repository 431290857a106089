import QtQuick

OrderFilterDrawersPage {
    types: false
}

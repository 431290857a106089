import QtQuick

OrderFilterDrawersPage {
    types: true
}

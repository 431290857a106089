import QtQuick

PeriodDrawerPage {
    showShifts: true
}

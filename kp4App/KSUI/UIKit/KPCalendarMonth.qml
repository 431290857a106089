import QtQuick
import QtQuick.Controls
import kp4Lib
import "../Shared"

// One month of the range calendar: its title and the grid of its weeks from Monday, one week
// row of `weekRowHeight` each.
Column {
    id: _month

    property int year: 0
    property int month: 0
    required property var calendar
    property real spacing: 0
    readonly property int _leadingRows: PeriodDays.firstDayColumn(year, month + 1) === 0 ? 1 : 0

    objectName: "month-" + year + "-" + (month + 1)
    height: calendar.monthDelegateHeight(year, month)

    Label {
        objectName: "monthTitle"
        width: _month.width
        height: _month.calendar.monthTitleHeight
        text: qsTr("%1 %2").arg(Utils.getMonthName(_month.month)).arg(_month.year)
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: Theme.colorTextPrimary
        font.pixelSize: DpiSettings.scaling(16)
        font.bold: true
    }

    MonthGrid {
        id: _grid

        objectName: "monthGrid"
        width: _month.width
        height: _month.calendar.countWeeksInMonth(_month.year, _month.month) * _month.calendar.weekRowHeight
        spacing: _month.spacing
        // The grid always lays out six weeks, and a whole week of the month before when the
        // 1st is a Monday. Sized for six rows of one week height each, it is moved up past
        // such a week and shows exactly this month's rows; the others are clipped.
        padding: 0
        topPadding: -_month._leadingRows * _month.calendar.weekRowHeight
        bottomPadding: height - topPadding - 6 * _month.calendar.weekRowHeight + spacing
        clip: true
        month: _month.month
        year: _month.year
        locale: Qt.locale("ru_RU") // qmllint disable

        // The grid creates its days in a context of its own; the month's id resolves through
        // this document's context.
        delegate: KPCalendarDay {
            calendar: _month.calendar // qmllint disable unqualified
            gridMonth: _month.month // qmllint disable unqualified
            spacing: _grid.spacing // qmllint disable unqualified
        }
    }
}

import QtQuick
import "KSUI/Pages"

// The window's date picker: made on first use and kept, with the chosen range.
DatePickerPage {
    required property WindowPages pages

    onBackClicked: pages.stack.pop()
    onPeriodSelected: (start, end) => {
        pages.app.applyCustomPeriod(start, end)
        pages.stack.pop()
    }
}

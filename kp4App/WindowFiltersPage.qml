import QtQuick
import "KSUI/Pages"

// The window's order filters: made on first use and kept, with the pending filters.
FiltersPage {
    required property WindowPages pages

    onApplyClicked: pages.stack.pop()
    onCloseClicked: pages.stack.pop()
}

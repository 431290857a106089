import QtQuick
import "KSUI/Pages"

// The window's warehouse remains, pushed from the warehouse menu.
WarehousePage {
    required property WindowPages pages

    showHeader: true
    showTotal: true
    onBackClicked: pages.stack.pop()
}

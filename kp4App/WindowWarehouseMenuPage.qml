import QtQuick
import "KSUI/Pages"

// The window's warehouse menu, pushed from the analytics tab.
WarehouseMenuPage {
    required property WindowPages pages

    onBackClicked: pages.stack.pop()
    onRemainsClicked: pages.push("WindowWarehouseRemainsPage.qml")
    onWriteOffsClicked: pages.push("WindowWriteOffsPage.qml")
}

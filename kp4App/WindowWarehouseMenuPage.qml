import QtQuick
import "KSUI/Pages"

// The window's warehouse menu, pushed from the analytics tab. It and the two pages it leads to
// are kept for the run: the remains and the write-offs are found again as they were left (their
// searches, chips and the goods page left open), until the account goes.
WarehouseMenuPage {
    required property WindowPages pages

    onBackClicked: pages.stack.pop()
    onRemainsClicked: pages.pushKept("WindowWarehouseRemainsPage.qml")
    onWriteOffsClicked: pages.pushKept("WindowWriteOffsPage.qml")
}

import QtQuick
import "KSUI/Pages"

// The window's write-offs, pushed from the warehouse menu.
WriteOffsPage {
    required property WindowPages pages

    onBackClicked: pages.stack.pop()
}

import QtQuick
import "KSUI/Pages"

// The window's sales page, pushed once the sales have loaded.
SalesServicePage {
    required property WindowPages pages

    onBackClicked: pages.stack.pop()
}

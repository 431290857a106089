import QtQuick
import "KSUI/Pages"

// The window's notifications page, pushed once the transactions have loaded.
NotificationsServicePage {
    required property WindowPages pages

    onBackClicked: pages.stack.pop()
}

import QtQuick
import kp4Lib
import "KSUI/Pages"

// The window's settings page, pushed from the services tab.
SettingsPage {
    required property WindowPages pages

    appVersion: AppCore.env.versionName + "-" + AppCore.env.versionCode
    onBackClicked: pages.stack.pop()
}

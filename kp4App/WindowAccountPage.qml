import QtQuick
import "KSUI/Pages"
import "KSUI/Shared"

// The window's account page, pushed from the services tab.
AccountPage {
    required property WindowPages pages

    onBackClicked: pages.stack.pop()
    onLogout: {
        // The sign-in page replaces this page, which goes; a refused sign-in to the next
        // account stays on screen.
        if (errorDialog.opened) {
            const title = errorDialog.text
            const body = errorDialog.body
            ErrorTurns.forget(errorDialog)
            pages.app.showError(title, body)
        }
        pages.app._mainPage.logout()
        pages.app.openAuthPage()
    }
    onSelectAccounts: pages.push("WindowAccountsPage.qml")
}

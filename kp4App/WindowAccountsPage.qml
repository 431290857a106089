import QtQuick
import "KSUI/Pages"

// The window's saved accounts, pushed from the account page.
AccountsPage {
    required property WindowPages pages

    onAccountClicked: pages.app.openMainPage()
    onAddDomen: page => pages.stack.push(page)
    onBackClicked: pages.stack.pop()
    onChangeDomen: pages.app.openMainPage()
}
